#pragma once

#include "platform/engine/color.hpp"
#include "render/float_image.hpp"

#include <utility>
#include <vector>

namespace effects {

// The effects' image kernels. Each fills `out` (sized by the caller) from `in`; sampling is
// bilinear with the edge pixels repeated outside, positions are measured in pixels of `in`.
// The callers pass finite, bounded parameters.

// Dual Kawase down-sample: the centre (weight 4) and four diagonal taps at ±offset/2 pixels.
void KawaseDown(const FloatImage& in, FloatImage& out, float offset, engine::Color tint);
// Dual Kawase up-sample: four taps at ±offset pixels on the axes (weight 1) and four on the
// diagonals at ±offset/2 (weight 2).
void KawaseUp(const FloatImage& in, FloatImage& out, float offset, engine::Color tint);
// Each output pixel the mean of the input area it covers (four bilinear taps; at the same size
// the input itself), tinted.
void BoxDownsample(const FloatImage& in, FloatImage& out, engine::Color tint);
// A seven-tap Gaussian along one axis with taps `spacing` pixels apart (fractional spacing
// reads between pixels). The output has the input's size.
// Those taps at `spacing` pixels as whole-pixel offsets and weights (summing to 1).
std::vector<std::pair<int, float>> GaussianTaps(float spacing);
void GaussianVertical(const FloatImage& in, FloatImage& out, float spacing);
void GaussianHorizontal(const FloatImage& in, FloatImage& out, float spacing);
// Golden-angle bokeh: `taps` samples on a spiral of radius up to `radius` pixels of the output,
// each turned from the last by the rotation (cos, sin, -sin, cos).
void GoldenBokeh(const FloatImage& in, FloatImage& out, int taps, float radius, float cosAngle,
                 float sinAngle, engine::Color tint);
// What is brighter than the threshold, by how much (premultiplied, per colour channel).
void BrightPass(const FloatImage& in, FloatImage& out, float threshold);
// main + intensity × bloom, the bloom sampled over the main picture's area; colour kept within
// the alpha.
void BloomCombine(const FloatImage& main, const FloatImage& bloom, FloatImage& out,
                  float intensity);

// A ring wave spreading from a point; see the README for its shape.
struct WaveShape {
  float factor = 0;     // 0 … 1: how far the front has travelled (0: not started)
  float startX = 0.5F;  // the centre, in 0 … 1 of the picture, or in pixels when flexible
  float startY = 0.5F;
  float waveLength = 210;  // pixels behind the front that ripple
  float strength = 1;      // displacement, as a share of 1/20 of the wave length
  float ringNum = 1;       // ripples within the wave length
  float disappear = 1;     // fades the whole wave: 1 full, 0 gone
  bool flexible = false;
};
void RingWave(const FloatImage& in, FloatImage& out, const WaveShape& wave);
// The picture moved right by `offset` pixels, the edge pixels repeated where it uncovers.
void ShiftHorizontal(const FloatImage& in, FloatImage& out, float offset);

}  // namespace effects
