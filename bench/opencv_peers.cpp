#include "opencv_peers.hpp"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace bench_support {

struct OpenCvPeers::State {
  cv::Mat original;
  cv::Mat picture;
  cv::Mat blurred;
  cv::Mat square;
  cv::Mat half;
  cv::Mat bright;
  std::vector<cv::Mat> levels = std::vector<cv::Mat>(4);
  cv::Mat glow;
  cv::Mat full;
};

OpenCvPeers::OpenCvPeers(const std::uint8_t* rgba, int width, int height)
    : state_(std::make_unique<State>()) {
  cv::setNumThreads(1);
  state_->original =
      cv::Mat(height, width, CV_8UC4, const_cast<std::uint8_t*>(rgba)).clone();  // NOLINT
  state_->original.copyTo(state_->picture);
  state_->square = cv::Mat(width, width, CV_8UC4);
}

OpenCvPeers::~OpenCvPeers() = default;

void OpenCvPeers::Gaussian() {
  State& s = *state_;
  cv::GaussianBlur(s.original, s.blurred, cv::Size(7, 7), 1.23, 1.23, cv::BORDER_REPLICATE);
  cv::resize(s.blurred, s.square, s.square.size(), 0, 0, cv::INTER_LINEAR);
}

void OpenCvPeers::ResetPicture() { state_->original.copyTo(state_->picture); }

void OpenCvPeers::Bloom() {
  State& s = *state_;
  const cv::Scalar threshold(0.5 * 255, 0.5 * 255, 0.5 * 255, 255);
  cv::resize(s.picture, s.half, cv::Size(s.picture.cols / 2, s.picture.rows / 2), 0, 0,
             cv::INTER_AREA);
  cv::subtract(s.half, threshold, s.bright);
  s.levels[0] = s.bright;
  for (std::size_t i = 1; i < s.levels.size(); ++i) cv::pyrDown(s.levels[i - 1], s.levels[i]);
  s.glow = s.levels.back();
  for (std::size_t i = s.levels.size() - 1; i > 0; --i) {
    cv::Mat up;
    cv::pyrUp(s.glow, up, s.levels[i - 1].size());
    s.glow = up;
  }
  cv::resize(s.glow, s.full, s.picture.size(), 0, 0, cv::INTER_LINEAR);
  cv::addWeighted(s.picture, 1.0, s.full, 0.5, 0.0, s.picture);
}

const std::uint8_t* OpenCvPeers::result() const { return state_->picture.data; }

}  // namespace bench_support
