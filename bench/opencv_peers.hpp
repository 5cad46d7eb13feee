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
  // The bright part above 0.5 at half size, four levels (a same-size dual-filter pass down of
  // the given offset, then three pyrDown), pyrUp back to the half size and a same-size
  // dual-filter pass up, the sum with a full-size copy of the picture at intensity 0.5.
  void Bloom(float offset);
  const std::uint8_t* result() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace bench_support
