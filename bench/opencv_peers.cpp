#include "opencv_peers.hpp"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace bench_support {

namespace {

// A row kernel of two reads d pixels either side of the centre, half the weight each, a read
// between two pixels split over both as the host's bilinear reads are.
cv::Mat ReadsEitherSide(float d) {
  const int half = static_cast<int>(std::ceil(d));
  cv::Mat kernel = cv::Mat::zeros(1, 2 * half + 1, CV_32F);
  const float whole = std::floor(d);
  const float share = d - whole;
  for (const int side : {-1, 1}) {
    const int near = half + side * static_cast<int>(whole);
    kernel.at<float>(0, near) += 0.5F * (1 - share);
    if (share > 0) kernel.at<float>(0, near + side) += 0.5F * share;
  }
  return kernel;
}

// The host's dual-filter passes at the same size, for the bloom's first level down and its last
// step up, where no pyrDown or pyrUp stands for them. Their four diagonal reads half the offset
// away are separable; the up pass's four reads along the axes are a sparse kernel, of which
// filter2D reads only the non-zero taps.
void DiagonalReads(const cv::Mat& in, cv::Mat& out, float h) {
  const cv::Mat pair = ReadsEitherSide(h);
  cv::sepFilter2D(in, out, -1, pair, pair, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
}

struct DualFilter {
  cv::Mat diagonal;
  cv::Mat axes;
};

void DualDown(const cv::Mat& in, cv::Mat& out, float offset, DualFilter& scratch) {
  DiagonalReads(in, scratch.diagonal, 0.5F * offset);
  cv::addWeighted(in, 0.5, scratch.diagonal, 0.5, 0.0, out);
}

void DualUp(const cv::Mat& in, cv::Mat& out, float offset, DualFilter& scratch) {
  DiagonalReads(in, scratch.diagonal, 0.5F * offset);
  const cv::Mat pair = ReadsEitherSide(offset);
  const int size = pair.cols;
  cv::Mat plus = cv::Mat::zeros(size, size, CV_32F);
  plus.row(size / 2) += 0.5 * pair;
  plus.col(size / 2) += 0.5 * pair.t();
  cv::filter2D(in, scratch.axes, -1, plus, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
  cv::addWeighted(scratch.diagonal, 2.0 / 3.0, scratch.axes, 1.0 / 3.0, 0.0, out);
}

}  // namespace

struct OpenCvPeers::State {
  cv::Mat original;
  cv::Mat picture;
  cv::Mat blurred;
  cv::Mat square;
  cv::Mat half;
  cv::Mat bright;
  std::vector<cv::Mat> levels = std::vector<cv::Mat>(4);
  cv::Mat glow;
  cv::Mat blurredGlow;
  DualFilter dual;
  cv::Mat full;
  cv::Mat finalCopy;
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

void OpenCvPeers::Bloom(float offset) {
  State& s = *state_;
  const cv::Scalar threshold(0.5 * 255, 0.5 * 255, 0.5 * 255, 255);
  cv::resize(s.picture, s.half, cv::Size(s.picture.cols / 2, s.picture.rows / 2), 0, 0,
             cv::INTER_AREA);
  cv::subtract(s.half, threshold, s.bright);
  DualDown(s.bright, s.levels[0], offset, s.dual);
  for (std::size_t i = 1; i < s.levels.size(); ++i) cv::pyrDown(s.levels[i - 1], s.levels[i]);
  s.glow = s.levels.back();
  for (std::size_t i = s.levels.size() - 1; i > 0; --i) {
    cv::Mat up;
    cv::pyrUp(s.glow, up, s.levels[i - 1].size());
    s.glow = up;
  }
  DualUp(s.glow, s.blurredGlow, offset, s.dual);
  cv::resize(s.blurredGlow, s.full, s.picture.size(), 0, 0, cv::INTER_LINEAR);
  // The host sums from a full-size copy of the picture into the picture itself.
  s.picture.copyTo(s.finalCopy);
  cv::addWeighted(s.finalCopy, 1.0, s.full, 0.5, 0.0, s.picture);
}

const std::uint8_t* OpenCvPeers::result() const { return state_->picture.data; }

}  // namespace bench_support
