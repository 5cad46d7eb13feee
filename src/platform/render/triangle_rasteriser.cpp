/*
 * Fills a triangle by testing pixel centres against three edge functions, whose values also serve
 * as the weights that interpolate texture coordinates and colours. RasteriseTriangle first puts
 * the corners in one winding and cuts their bounding box to the state's bounds. Each covered pixel
 * is then sampled, tinted, put through the stencil if that is on, and blended if colour is
 * written. Those bounds must lie inside the target, because pixels and stencil are indexed without
 * a further check.
 */
#include "platform/render/triangle_rasteriser.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Premultiplied colour on the 0 ... 255 scale. The defaults are opaque white, so a draw without a
// source shows its vertex colours alone.
struct Premultiplied {
  float r = 255;
  float g = 255;
  float b = 255;
  float a = 255;
};

Premultiplied Texel(const SourceImage& image, int x, int y) {
  x = std::clamp(x, 0, image.width - 1);
  y = std::clamp(y, 0, image.height - 1);
  const Color32 p =
      image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                   static_cast<std::size_t>(x)];
  return {static_cast<float>(p.r), static_cast<float>(p.g), static_cast<float>(p.b),
          static_cast<float>(p.a)};
}

Premultiplied SampleBilinear(const SourceImage& image, double u, double v) {
  const double tx = u * image.width - 0.5;
  const double ty = v * image.height - 0.5;
  // Far outside the texture every sample is an edge pixel; keep the integers small.
  const double fx0 = std::floor(std::clamp(tx, -2.0, image.width + 1.0));
  const double fy0 = std::floor(std::clamp(ty, -2.0, image.height + 1.0));
  // Once fx0 has been clamped, tx - fx0 can be any size. Both texels it would mix are then the
  // same edge pixel, so limiting the weight to 0 ... 1 does not change the result.
  const auto fx = static_cast<float>(std::clamp(tx - fx0, 0.0, 1.0));
  const auto fy = static_cast<float>(std::clamp(ty - fy0, 0.0, 1.0));
  const int x0 = static_cast<int>(fx0);
  const int y0 = static_cast<int>(fy0);
  const Premultiplied p00 = Texel(image, x0, y0);
  const Premultiplied p10 = Texel(image, x0 + 1, y0);
  const Premultiplied p01 = Texel(image, x0, y0 + 1);
  const Premultiplied p11 = Texel(image, x0 + 1, y0 + 1);
  const auto mix = [fx, fy](float c00, float c10, float c01, float c11) {
    const float bottom = c00 + (c10 - c00) * fx;
    const float top = c01 + (c11 - c01) * fx;
    return bottom + (top - bottom) * fy;
  };
  return {mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g),
          mix(p00.b, p10.b, p01.b, p11.b), mix(p00.a, p10.a, p01.a, p11.a)};
}

std::uint8_t RoundByte(float value) {
  return static_cast<std::uint8_t>(std::clamp(value + 0.5F, 0.0F, 255.0F));
}

// Each edge shared by two triangles runs one way in one and the other way in the other; the
// pixel centres exactly on it go to the direction this says yes to.
bool OwnsTies(double dx, double dy) { return dy < 0 || (dy == 0 && dx > 0); }

}  // namespace

// Both sides are masked first, and the reference is the left operand: with reference 1 and all
// bits read, a stored 2 passes LessEqual and fails GreaterEqual.
bool StencilPasses(const StencilState& state, std::uint8_t stored) noexcept {
  const int reference = state.reference & state.readMask;
  const int value = stored & state.readMask;
  switch (state.compare) {
    case StencilCompare::Always:
      return true;
    case StencilCompare::Equal:
      return reference == value;
    case StencilCompare::NotEqual:
      return reference != value;
    case StencilCompare::LessEqual:
      return reference <= value;
    case StencilCompare::GreaterEqual:
      return reference >= value;
  }
  return true;
}

// Bits outside writeMask keep their stored value: replacing 5 by 2 under mask 3 keeps the 4 and
// writes the 2, leaving 6.
std::uint8_t StencilAfterPass(const StencilState& state, std::uint8_t stored) noexcept {
  int result = stored;
  switch (state.pass) {
    case StencilOp::Keep:
      return stored;
    case StencilOp::Replace:
      result = state.reference;
      break;
    case StencilOp::Zero:
      result = 0;
      break;
    case StencilOp::IncrementSaturate:
      // The sum is an int, so 255 + 1 is capped at 255 instead of wrapping to 0.
      result = std::min(stored + 1, 255);
      break;
    case StencilOp::DecrementSaturate:
      result = std::max(stored - 1, 0);
      break;
  }
  return static_cast<std::uint8_t>((stored & ~state.writeMask) | (result & state.writeMask));
}

void RasteriseTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                       const RasterState& state, RasterTarget& target) {
  const RasterVertex* v0 = &a;
  const RasterVertex* v1 = &b;
  const RasterVertex* v2 = &c;
  // Twice the signed area. The coordinates are widened before subtracting so that thin triangles
  // lose less precision.
  double area = (static_cast<double>(v1->x) - v0->x) * (static_cast<double>(v2->y) - v0->y) -
                (static_cast<double>(v2->x) - v0->x) * (static_cast<double>(v1->y) - v0->y);
  // Swapping two corners turns a negative area positive, so inside points have positive weights
  // for either winding. The pointers move, so each corner keeps its own texture coordinates and
  // colour.
  if (area < 0) {
    std::swap(v1, v2);
    area = -area;
  }
  // Written as a negation so that a NaN area is rejected along with a degenerate one, before the
  // casts to int and the division by area.
  if (!(area > 1e-9)) return;

  const auto lowest = [](float p, float q, float r) { return std::min({p, q, r}); };
  const auto highest = [](float p, float q, float r) { return std::max({p, q, r}); };
  // Floor and ceil make the box half-open around the triangle: x from 2.3 to 4.6 gives columns 2,
  // 3 and 4.
  PixelRect box{
      std::max(state.bounds.x0, static_cast<int>(std::floor(lowest(v0->x, v1->x, v2->x)))),
      std::max(state.bounds.y0, static_cast<int>(std::floor(lowest(v0->y, v1->y, v2->y)))),
      std::min(state.bounds.x1, static_cast<int>(std::ceil(highest(v0->x, v1->x, v2->x)))),
      std::min(state.bounds.y1, static_cast<int>(std::ceil(highest(v0->y, v1->y, v2->y))))};
  if (box.empty()) return;

  // At is the cross product of the edge with the vector from its start to the point: zero on the
  // line, positive on the triangle's side once the winding is fixed.
  struct Edge {
    double ax, ay, dx, dy;
    bool ties;
    double At(double x, double y) const { return dx * (y - ay) - dy * (x - ax); }
  };
  const auto edge = [](const RasterVertex& from, const RasterVertex& to) {
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    return Edge{from.x, from.y, dx, dy, OwnsTies(dx, dy)};
  };
  // The weight of each vertex is the edge function of the edge facing it.
  const Edge e0 = edge(*v1, *v2);
  const Edge e1 = edge(*v2, *v0);
  const Edge e2 = edge(*v0, *v1);
  // A neighbour sees a shared edge with dx and dy negated, and OwnsTies accepts just one of the
  // two: (1, 0) yes, (-1, 0) no. Without this, centres on the seam would be blended twice or left
  // as gaps.
  const auto inside = [](const Edge& e, double value) {
    return value > 0 || (value == 0 && e.ties);
  };

  // Straight vertex colours in 0 ... 1, by vertex then channel.
  float colors[3][4];
  const RasterVertex* corners[3] = {v0, v1, v2};
  for (int k = 0; k < 3; ++k) {
    const Color32 vc = corners[k]->color;
    colors[k][0] = static_cast<float>(vc.r) / 255.0F;
    colors[k][1] = static_cast<float>(vc.g) / 255.0F;
    colors[k][2] = static_cast<float>(vc.b) / 255.0F;
    colors[k][3] = static_cast<float>(vc.a) / 255.0F;
  }
  // Equal corner colours skip the interpolation and its rounding, so the tint stays constant over
  // the triangle.
  const bool flat = v0->color == v1->color && v1->color == v2->color;
  const double inverseArea = 1.0 / area;

  for (int y = box.y0; y < box.y1; ++y) {
    const double cy = y + 0.5;
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(target.width);
    for (int x = box.x0; x < box.x1; ++x) {
      const double cx = x + 0.5;
      const double w0 = e0.At(cx, cy);
      const double w1 = e1.At(cx, cy);
      const double w2 = e2.At(cx, cy);
      if (!inside(e0, w0) || !inside(e1, w1) || !inside(e2, w2)) continue;
      // The three edge values add up to the area, so after this scaling the weights add up to 1,
      // apart from rounding.
      const double l0 = w0 * inverseArea;
      const double l1 = w1 * inverseArea;
      const double l2 = w2 * inverseArea;

      Premultiplied sample;
      if (state.source != nullptr) {
        sample = SampleBilinear(*state.source, l0 * v0->u + l1 * v1->u + l2 * v2->u,
                                l0 * v0->v + l1 * v1->v + l2 * v2->v);
      }
      float tint[4];
      for (int channel = 0; channel < 4; ++channel) {
        // Rounding in the weights can push a mix slightly past its ends, hence the clamp.
        tint[channel] =
            flat ? colors[0][channel]
                 : std::clamp(static_cast<float>(l0 * colors[0][channel] + l1 * colors[1][channel] +
                                                 l2 * colors[2][channel]),
                              0.0F, 1.0F);
      }
      const float alpha = tint[3];
      // The sample is already premultiplied but the tint is straight, so colour takes both the
      // tint's channel and its alpha. An opaque white texel under red at alpha 0.5 gives r = 127.5
      // and a = 127.5.
      const Premultiplied source{sample.r * tint[0] * alpha, sample.g * tint[1] * alpha,
                                 sample.b * tint[2] * alpha, sample.a * alpha};

      const std::size_t index = row + static_cast<std::size_t>(x);
      if (state.stencil.enabled) {
        // Below 0.5 the alpha would round to 0. Skipping here, ahead of the test and the update,
        // leaves the stored stencil value as it was.
        if (source.a < 0.5F) continue;
        std::uint8_t& stored = target.stencil[index];
        if (!StencilPasses(state.stencil, stored)) continue;
        stored = StencilAfterPass(state.stencil, stored);
      }
      // The stencil has been updated by now, so a draw with colour off still marks its shape.
      if (!state.writeColor) continue;
      Color32& d = target.pixels[index];
      // What the source leaves uncovered shows the old pixel: source 127.5 with alpha 127.5 over
      // 200 gives 127.5 + 100, stored as 228.
      const float keep = 1.0F - source.a / 255.0F;
      d = {RoundByte(source.r + static_cast<float>(d.r) * keep),
           RoundByte(source.g + static_cast<float>(d.g) * keep),
           RoundByte(source.b + static_cast<float>(d.b) * keep),
           RoundByte(source.a + static_cast<float>(d.a) * keep)};
    }
  }
}

}  // namespace engine
