#pragma once

#include <cstdint>
#include <memory>

namespace bench_support {

// The render effects' work done with OpenCV on one thread, for the effects' ratios. Kept apart
// from the host's headers: OpenCV declares names of its own that the host also defines.
class OpenCvPeers {
 public:
  // An RGBA picture of width × height, rows packed.
  OpenCvPeers(const std::uint8_t* rgba, int width, int height);
  ~OpenCvPeers();
  OpenCvPeers(const OpenCvPeers&) = delete;
  OpenCvPeers& operator=(const OpenCvPeers&) = delete;

  // A 7 × 7 Gaussian of sigma 1.23 (the host's seven taps) with the edges repeated, stretched
  // into a square of the picture's width.
  void Gaussian();
  // The picture back as it was, before each bloom (which works in place).
  void ResetPicture();
  // The bright part above 0.5 at half size, four pyrDown levels, pyrUp back to the half size,
  // the sum with the picture at full size at intensity 0.5.
  void Bloom();
  const std::uint8_t* result() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace bench_support
