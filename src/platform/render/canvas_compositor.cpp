/*
 * Draws triangle meshes in software into an ARGB32 render texture. Each Draw or DrawMesh call
 * brackets its work with Begin, which wraps the target's pixels in a pixman image, and End, which
 * releases it. In between, DrawGeometry works out the clipped bounds, fetches the source image and
 * walks the indices. Where allowed, it first offers six indices at a time to TryQuad, which
 * composites plain rectangles through pixman; what TryQuad declines is rasterised triangle by
 * triangle. The stencil buffer outlives a single call, so the order of draws into one target
 * matters.
 */
#include "platform/render/canvas_compositor.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/log.hpp"

namespace engine {
namespace {

// Bounding coordinates keeps the casts to int in CoveredPixels in range: even a clip's position
// plus size stays within 2e6.
constexpr float kMaxCoordinate = 1e6F;
// pixman's transforms are 16.16 fixed point: keep well inside its range, else draw generically.
constexpr double kMaxTransformTerm = 30000.0;

bool Usable(float value) { return std::isfinite(value) && std::fabs(value) <= kMaxCoordinate; }

// The whole pixels whose centres lie in [low, high).
std::pair<int, int> CoveredPixels(double low, double high) {
  // A pixel's centre is at its index plus 0.5. For [0.5, 2.5) this gives 0 and 2, that is pixels 0
  // and 1; pixel 2, centred on 2.5, is left to a neighbour starting there, so shapes sharing an
  // edge do not draw a pixel twice.
  return {static_cast<int>(std::ceil(low - 0.5)), static_cast<int>(std::ceil(high - 0.5))};
}

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  // Rectangles that do not overlap come out with an end at or before its start, so callers test
  // empty() before using the result.
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

pixman_color_t PixmanColor(Color32 premultiplied) {
  // Multiplying by 257 spreads 0..255 exactly over 0..65535: 255 gives 65535 and 128 gives 32896.
  const auto wide = [](std::uint8_t c) { return static_cast<std::uint16_t>(c * 257); };
  return {wide(premultiplied.r), wide(premultiplied.g), wide(premultiplied.b),
          wide(premultiplied.a)};
}

// Owns one reference to a solid pixman image for the length of a scope. Copying is deleted because
// two owners would each drop that single reference.
struct SolidImage {
  explicit SolidImage(Color32 premultiplied) {
    const pixman_color_t color = PixmanColor(premultiplied);
    image = pixman_image_create_solid_fill(&color);
  }
  ~SolidImage() { pixman_image_unref(image); }
  SolidImage(const SolidImage&) = delete;
  SolidImage& operator=(const SolidImage&) = delete;
  pixman_image_t* image;
};

Color32 Premultiply(Color32 c) {
  const auto scale = [a = c.a](std::uint8_t v) {
    // Adding 127 rounds to nearest: 200 at alpha 128 is 25727 / 255 = 100. A scaled channel never
    // exceeds alpha, as premultiplied colour requires.
    return static_cast<std::uint8_t>((v * a + 127) / 255);
  };
  return {scale(c.r), scale(c.g), scale(c.b), c.a};
}

}  // namespace

CanvasCompositor::CanvasCompositor(Kernels kernels) : kernels_(kernels) {}

// Releases the image if a draw was left by an exception between Begin and End.
CanvasCompositor::~CanvasCompositor() { End(); }

void CanvasCompositor::Begin(RenderTexture& target) {
  // Drops an image still open from an interrupted draw before it is replaced. It also comes before
  // the format check, so a throw leaves no image open.
  End();
  if (target.descriptor().colorFormat != RenderTextureFormat::ARGB32) {
    throw RenderTextureError("the compositor draws into ARGB32 render textures only");
  }
  const std::size_t count = target.pixels().size();
  // The stencil is cleared only for another target or pixel count. Items drawn one by one into the
  // same target therefore see the marks of those before them.
  if (bound_ != &target || stencil_.size() != count) stencil_.assign(count, 0);
  bound_ = &target;
  target_ = {target.pixels().data(), stencil_.data(), target.width(), target.height()};
  // pixman writes straight into the target's pixels, with no copy, so they must stay in place
  // until End. On a little-endian machine this format lays its bytes out as r, g, b, a. The last
  // argument is the row length in bytes.
  targetImage_ = pixman_image_create_bits(PIXMAN_a8b8g8r8, target.width(), target.height(),
                                          reinterpret_cast<std::uint32_t*>(target_.pixels),
                                          target.width() * 4);
}

void CanvasCompositor::End() {
  if (targetImage_ != nullptr) pixman_image_unref(targetImage_);
  // Cleared so that a second End, as from the destructor, does nothing.
  targetImage_ = nullptr;
}

void CanvasCompositor::Draw(const CanvasDrawList& list, RenderTexture& target) {
  Begin(target);
  // A list starts from an empty stencil even when Begin kept the one of the same target.
  std::fill(stencil_.begin(), stencil_.end(), std::uint8_t{0});
  // skipped_ keeps growing over the compositor's life; the difference gives this list's share,
  // reported in one warning rather than one per triangle.
  const int before = skipped_;
  for (const CanvasDrawItem& item : list.items) {
    DrawGeometry(item.mesh, item.texture, item.clip, item.stencil, item.writeColor);
  }
  End();
  sources_.Trim();
  if (skipped_ > before) {
    Log::Warning(fmt::format(
        "CanvasCompositor: skipped {} triangles with coordinates that are not finite or beyond "
        "1e6 pixels",
        skipped_ - before));
  }
}

// Draws one item on top of whatever stencil earlier calls left for this target. Skipped triangles
// are counted but not logged, and the source cache is not trimmed; the list form does both.
void CanvasCompositor::Draw(const CanvasDrawItem& item, RenderTexture& target) {
  Begin(target);
  DrawGeometry(item.mesh, item.texture, item.clip, item.stencil, item.writeColor);
  End();
}

void CanvasCompositor::DrawMesh(const Mesh& mesh, const std::shared_ptr<const Texture2D>& texture,
                                RenderTexture& target) {
  Begin(target);
  DrawGeometry(mesh, texture, std::nullopt, StencilState{}, true);
  End();
}

void CanvasCompositor::DrawGeometry(const Mesh& mesh,
                                    const std::shared_ptr<const Texture2D>& texture,
                                    const std::optional<Rect>& clip, const StencilState& stencil,
                                    bool writeColor) {
  // Leftover indices that make no whole triangle are ignored: 8 indices count as 6.
  const std::size_t indexCount = mesh.triangles.size() - mesh.triangles.size() % 3;
  PixelRect bounds{0, 0, target_.width, target_.height};
  if (clip) {
    if (!Usable(clip->x) || !Usable(clip->y) || !Usable(clip->width) || !Usable(clip->height)) {
      // A clip that cannot be used hides the whole mesh, and all its triangles count as skipped.
      skipped_ += static_cast<int>(indexCount / 3);
      return;
    }
    // Added in double so that the far edge is not rounded to float first, which could move it
    // across a pixel centre.
    const auto [x0, x1] = CoveredPixels(clip->x, static_cast<double>(clip->x) + clip->width);
    const auto [y0, y1] = CoveredPixels(clip->y, static_cast<double>(clip->y) + clip->height);
    bounds = Intersect(bounds, {x0, y0, x1, y1});
  }
  if (bounds.empty()) return;
  const SourceImage* source = nullptr;
  if (texture) {
    source = sources_.Get(texture);
    if (source == nullptr) return;  // a released texture shows nothing
  }
  RasterState state{bounds, source, stencil, writeColor};
  // The pixman path neither tests nor writes the stencil and always writes colour, so it serves
  // only draws that need none of that control.
  const bool quadsAllowed = kernels_ == Kernels::Fast && !stencil.enabled && writeColor;

  // Gathers one corner and returns false if its index is out of range or a coordinate is unusable.
  // Short attribute arrays are allowed: a missing uv reads as (0, 0) and a missing colour as
  // opaque white.
  const auto vertex = [&mesh](std::uint32_t index, RasterVertex& out) {
    if (index >= mesh.vertices.size()) return false;
    const Vector3& p = mesh.vertices[index];
    const Vector2 uv = index < mesh.uv.size() ? mesh.uv[index] : Vector2{};
    if (!Usable(p.x) || !Usable(p.y) || !Usable(uv.x) || !Usable(uv.y)) return false;
    out = {p.x, p.y, uv.x, uv.y,
           index < mesh.colors.size() ? mesh.colors[index] : Color32{255, 255, 255, 255}};
    return true;
  };
  const auto drawRange = [&](std::size_t first, std::size_t end) {
    for (std::size_t i = first; i + 3 <= end; i += 3) {
      if (quadsAllowed && i + 6 <= end && TryQuad(mesh, &mesh.triangles[i], source, bounds)) {
        // A quad uses six indices: three are stepped over here and three by the loop.
        i += 3;
        continue;
      }
      std::array<RasterVertex, 3> corners;
      if (!vertex(mesh.triangles[i], corners[0]) || !vertex(mesh.triangles[i + 1], corners[1]) ||
          !vertex(mesh.triangles[i + 2], corners[2])) {
        // Only this triangle is dropped; the rest of the mesh is still drawn.
        ++skipped_;
        continue;
      }
      RasteriseTriangle(corners[0], corners[1], corners[2], state, target_);
    }
  };
  if (mesh.subMeshes.empty()) {
    drawRange(0, indexCount);
    return;
  }
  for (const Mesh::SubMesh& sub : mesh.subMeshes) {
    // Clamped to the indices that exist: with 12 in the mesh, a submesh starting at 9 with 6
    // indices draws 9 to 11, and one starting past the end draws nothing.
    const std::size_t first = std::min<std::size_t>(sub.firstIndex, indexCount);
    const std::size_t end = std::min<std::size_t>(first + sub.indexCount, indexCount);
    drawRange(first, end - (end - first) % 3);
  }
}

// Returns true when the six indices are fully dealt with, even if nothing was visible, and false
// when the caller must rasterise. Every false return comes before any compositing; otherwise
// translucent pixels would be blended twice.
bool CanvasCompositor::TryQuad(const Mesh& mesh, const std::uint32_t* indices,
                               const SourceImage* source, const PixelRect& bounds) {
  std::array<std::uint32_t, 4> corners{};
  std::size_t distinct = 0;
  for (int k = 0; k < 6; ++k) {
    const std::uint32_t index = indices[k];
    if (index >= mesh.vertices.size()) return false;
    // Collects the different vertices in order of appearance. 0, 1, 2, 2, 1, 3 yields four; a
    // fifth, or fewer than four, means this is no quad with a shared diagonal.
    if (std::find(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(distinct),
                  index) == corners.begin() + static_cast<std::ptrdiff_t>(distinct)) {
      if (distinct == 4) return false;
      corners[distinct++] = index;
    }
  }
  if (distinct != 4) return false;
  const auto uvOf = [&mesh](std::uint32_t i) {
    return i < mesh.uv.size() ? mesh.uv[i] : Vector2{};
  };
  const auto colorOf = [&mesh](std::uint32_t i) {
    return i < mesh.colors.size() ? mesh.colors[i] : Color32{255, 255, 255, 255};
  };
  float minX = mesh.vertices[corners[0]].x;
  float maxX = minX;
  float minY = mesh.vertices[corners[0]].y;
  float maxY = minY;
  for (const std::uint32_t i : corners) {
    const Vector3& p = mesh.vertices[i];
    const Vector2 uv = uvOf(i);
    if (!Usable(p.x) || !Usable(p.y) || !Usable(uv.x) || !Usable(uv.y)) return false;
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // Rejects rectangles without area, which would also make the scale divisions below divide by
  // zero.
  if (!(minX < maxX) || !(minY < maxY)) return false;
  // Each corner of the rectangle once, one colour, u following x alone and v following y alone.
  std::array<std::uint32_t, 4> at{};  // [left-bottom, right-bottom, left-top, right-top]
  unsigned seen = 0;
  const Color32 color = colorOf(corners[0]);
  for (const std::uint32_t i : corners) {
    const Vector3& p = mesh.vertices[i];
    // The comparison is exact on purpose: a corner even slightly off the box, as in a rotated
    // quad, goes to the rasteriser.
    const bool right = p.x == maxX;
    const bool top = p.y == maxY;
    if ((!right && p.x != minX) || (!top && p.y != minY) || !(colorOf(i) == color)) return false;
    // Bit 0 stands for right and bit 1 for top, so right-top is slot 3. As no slot may be taken
    // twice, four corners fill all four.
    const unsigned slot = (right ? 1U : 0U) + (top ? 2U : 0U);
    if ((seen & (1U << slot)) != 0) return false;
    seen |= 1U << slot;
    at[slot] = i;
  }
  const Vector2 lb = uvOf(at[0]);
  const Vector2 rb = uvOf(at[1]);
  const Vector2 lt = uvOf(at[2]);
  const Vector2 rt = uvOf(at[3]);
  // This lets the texture mapping be a scale and an offset per axis, with no shear or rotation.
  if (lb.x != lt.x || rb.x != rt.x || lb.y != rb.y || lt.y != rt.y) return false;
  // The two triangles must split the rectangle along a diagonal, not overlap on a side.
  const auto cornerSet = [&](const std::uint32_t* tri) {
    // One bit per rectangle corner the triangle touches.
    unsigned set = 0;
    for (int k = 0; k < 3; ++k) {
      for (unsigned slot = 0; slot < 4; ++slot) {
        if (at[slot] == tri[k]) set |= 1U << slot;
      }
    }
    return set;
  };
  const unsigned first = cornerSet(indices);
  const unsigned second = cornerSet(indices + 3);
  const unsigned shared = first & second;
  // Triangles on slots 0, 1, 2 and 2, 1, 3 give 0111 and 1110, sharing 0110, one diagonal; 1001 is
  // the other. Sharing a side instead would mean overlapping triangles and an uncovered part.
  if (std::popcount(first) != 3 || std::popcount(second) != 3 || (first | second) != 0xFU ||
      (shared != 0b1001U && shared != 0b0110U)) {
    return false;
  }

  const auto [px0, px1] = CoveredPixels(minX, maxX);
  const auto [py0, py1] = CoveredPixels(minY, maxY);
  const PixelRect area = Intersect(bounds, {px0, py0, px1, py1});
  // Nothing to paint, yet handled: returning false would send both triangles to the rasteriser for
  // no gain.
  if (area.empty() || color.a == 0) return true;

  const Color32 tint = Premultiply(color);
  const bool whiteTint = color.r == 255 && color.g == 255 && color.b == 255;
  if (source == nullptr) {
    const SolidImage solid(tint);
    pixman_image_composite32(PIXMAN_OP_OVER, solid.image, nullptr, targetImage_, 0, 0, 0, 0,
                             area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
    return true;
  }
  // The mask used below scales all channels alike by alpha, so it cannot tint a coloured texture.
  // Only white textures can take a colour this way.
  if (!whiteTint && !source->whiteRgb) return false;
  // Source pixels per target pixel: a 64-pixel texture with u from 0 to 1 over 128 pixels gives
  // 0.5. Mirrored uvs give a negative scale.
  const double scaleX = source->width * (static_cast<double>(rb.x) - lb.x) / (maxX - minX);
  const double scaleY = source->height * (static_cast<double>(lt.y) - lb.y) / (maxY - minY);
  // The source position at the left edge of the visible area, not of the quad. At scale 0.5,
  // clipping 10 pixels off the left starts the read 5 source pixels further in.
  const double offsetX =
      source->width * static_cast<double>(lb.x) + scaleX * (area.x0 - static_cast<double>(minX));
  const double offsetY =
      source->height * static_cast<double>(lb.y) + scaleY * (area.y0 - static_cast<double>(minY));
  for (const double term : {scaleX, scaleY, offsetX, offsetY}) {
    // Written as a negated comparison so that not-a-number is turned away too.
    if (!(std::fabs(term) < kMaxTransformTerm)) return false;
  }
  pixman_transform_t transform;
  pixman_transform_init_identity(&transform);
  transform.matrix[0][0] = pixman_double_to_fixed(scaleX);
  transform.matrix[0][2] = pixman_double_to_fixed(offsetX);
  transform.matrix[1][1] = pixman_double_to_fixed(scaleY);
  transform.matrix[1][2] = pixman_double_to_fixed(offsetY);
  // The transform stays on the source image after this call, so it is set anew for each textured
  // quad.
  pixman_image_set_transform(source->image, &transform);
  const int width = area.x1 - area.x0;
  const int height = area.y1 - area.y0;
  if (whiteTint) {
    if (color.a == 255) {
      pixman_image_composite32(PIXMAN_OP_OVER, source->image, nullptr, targetImage_, 0, 0, 0, 0,
                               area.x0, area.y0, width, height);
    } else {
      // Only the mask's alpha matters here: 128 lets about half of the texture through.
      const SolidImage mask(Color32{0, 0, 0, color.a});
      pixman_image_composite32(PIXMAN_OP_OVER, source->image, mask.image, targetImage_, 0, 0, 0, 0,
                               area.x0, area.y0, width, height);
    }
  } else {
    // A white texture tinted: the tint, through the texture's alpha.
    const SolidImage solid(tint);
    // The texture keeps its transform when used as the mask, so the same scale and offset apply;
    // the solid source needs none.
    pixman_image_composite32(PIXMAN_OP_OVER, solid.image, source->image, targetImage_, 0, 0, 0, 0,
                             area.x0, area.y0, width, height);
  }
  return true;
}

}  // namespace engine
