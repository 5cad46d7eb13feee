/*
 * Turns an image's sprite, colour and fill settings into quads or a fan of triangles. The setters
 * store a value and mark the graphic dirty; the geometry itself is made in OnPopulateMesh, which
 * clears the mesh and then takes one path by type. Texture coordinates start as the sprite's whole
 * rectangle in its texture and are cut in step with the positions, so a partial fill hides part of
 * the picture instead of squeezing it. With a sprite, preserveAspect narrows the rect before a
 * fill is measured, and sliced images ignore it.
 */
#include "platform/engine/image.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "platform/engine/game_object.hpp"
#include "platform/engine/rect_transform.hpp"

namespace engine {
namespace {

struct SpriteUv {
  Vector2 min;
  Vector2 max;
};

// Divides the sprite's pixel rectangle by the texture size: 32 pixels from x 64 in a texture 256
// wide run from 0.25 to 0.375. A texture without size returns early, which avoids dividing by
// zero.
SpriteUv UvOf(const Sprite& sprite) {
  const auto width = static_cast<float>(sprite.texture()->width());
  const auto height = static_cast<float>(sprite.texture()->height());
  const Rect& r = sprite.rect();
  if (!(width > 0.0F) || !(height > 0.0F)) return {};
  return {{r.x / width, r.y / height}, {(r.x + r.width) / width, (r.y + r.height) / height}};
}

// The largest rect of the sprite's proportions inside `rect`, centred in it.
Rect Fitted(const Rect& rect, const Rect& spriteRect) {
  // Written as a negated comparison so that a size that is not a number also leaves the rect as it
  // is.
  if (!(spriteRect.width > 0.0F) || !(spriteRect.height > 0.0F)) return rect;
  const float aspect = spriteRect.width / spriteRect.height;
  Rect fitted = rect;
  // The width is the side to cut when the height it would need does not fit. A square sprite in a
  // 200 by 100 rect needs a height of 200, so the width becomes 100 and x moves by 50.
  if (rect.width / aspect > rect.height) {
    fitted.width = rect.height * aspect;
    fitted.x += (rect.width - fitted.width) / 2.0F;
  } else {
    fitted.height = rect.width / aspect;
    fitted.y += (rect.height - fitted.height) / 2.0F;
  }
  return fitted;
}

// Nine quads: the borders keep their size (shrunk together where the rect is too small for
// them) and map to the sprite's border pixels, so they stay sharp.
void AddSliced(Mesh& mesh, const Rect& rect, const Sprite& sprite, SpriteUv uv, Color32 color) {
  const Vector4& border = sprite.border();
  const Rect& sr = sprite.rect();
  float left = border.x;
  float right = border.z;
  float bottom = border.y;
  float top = border.w;
  // Both borders shrink by one factor, which keeps their ratio and leaves no middle: 30 and 10 in
  // a width of 20 become 15 and 5. The sum is also tested against 0 because it is the divisor.
  if (left + right > rect.width && left + right > 0.0F) {
    const float shrink = rect.width / (left + right);
    left *= shrink;
    right *= shrink;
  }
  if (bottom + top > rect.height && bottom + top > 0.0F) {
    const float shrink = rect.height / (bottom + top);
    bottom *= shrink;
    top *= shrink;
  }
  const std::array<float, 4> xs{rect.x, rect.x + left, rect.x + rect.width - right,
                                rect.x + rect.width};
  const std::array<float, 4> ys{rect.y, rect.y + bottom, rect.y + rect.height - top,
                                rect.y + rect.height};
  const float uvWidth = uv.max.x - uv.min.x;
  const float uvHeight = uv.max.y - uv.min.y;
  const float sw = sr.width > 0.0F ? sr.width : 1.0F;
  const float sh = sr.height > 0.0F ? sr.height : 1.0F;
  // Uses the sprite's own border sizes, not the shrunk ones, so a shrunk border still shows all of
  // its pixels.
  const std::array<float, 4> us{uv.min.x, uv.min.x + uvWidth * border.x / sw,
                                uv.max.x - uvWidth * border.z / sw, uv.max.x};
  const std::array<float, 4> vs{uv.min.y, uv.min.y + uvHeight * border.y / sh,
                                uv.max.y - uvHeight * border.w / sh, uv.max.y};
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      // A border of 0 or a middle squeezed to nothing gives a strip without area, which gets no
      // quad.
      if (!(xs[column + 1] > xs[column]) || !(ys[row + 1] > ys[row])) continue;
      AddQuad(mesh, {xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, {us[column], vs[row]},
              {us[column + 1], vs[row + 1]}, color);
    }
  }
}

// A fan of triangles about the rect's centre covering `amount` of a full turn, starting at
// `origin` (0 bottom, 1 right, 2 top, 3 left). Between two consecutive fan points the rect's
// edge is straight (every corner inside the sweep is a point), so the fan covers exactly the
// swept part of the rect.
void AddRadial(Mesh& mesh, const Rect& rect, SpriteUv uv, Color32 color, float amount, int origin,
               bool clockwise) {
  if (!(amount > 0.0F) || !(rect.width > 0.0F) || !(rect.height > 0.0F)) return;
  const float pi = std::numbers::pi_v<float>;
  const float halfWidth = rect.width / 2.0F;
  const float halfHeight = rect.height / 2.0F;
  const Vector2 centre{rect.x + halfWidth, rect.y + halfHeight};
  const float start =
      std::array<float, 4>{-pi / 2.0F, 0.0F, pi / 2.0F, pi}[static_cast<std::size_t>(origin) % 4];
  const float sweep = amount * 2.0F * pi;
  const float direction = clockwise ? -1.0F : 1.0F;
  // Angles along the sweep (0 at its start) of the points: its ends and the corners inside it.
  std::vector<float> along{0.0F, sweep};
  const float cornerAngle = std::atan2(halfHeight, halfWidth);
  for (const float corner :
       {cornerAngle, pi - cornerAngle, pi + cornerAngle, 2.0F * pi - cornerAngle}) {
    // Turns the corner's angle into its distance along the sweep, brought into 0 to a full turn
    // because fmod keeps the sign. In a square rect with amount 0.5, origin 0 and clockwise, the
    // lower-left corner lands at an eighth of a turn and the upper-left at three eighths; the
    // other two fall past the half turn and are left out. The fan then has three triangles over
    // the left half.
    float offset = std::fmod((corner - start) * direction, 2.0F * pi);
    if (offset < 0.0F) offset += 2.0F * pi;
    if (offset > 0.0F && offset < sweep) along.push_back(offset);
  }
  std::sort(along.begin(), along.end());
  const auto pointAt = [&](float offset) {
    const float angle = start + direction * offset;
    const float dx = std::cos(angle);
    const float dy = std::sin(angle);
    // The ray from the centre meets a vertical side after one distance and a horizontal side after
    // the other; the shorter is where it leaves the rect. A ray nearly parallel to a pair of sides
    // gets a huge distance to them, so the other pair decides.
    const float reach = std::min(std::fabs(dx) > 1e-6F ? halfWidth / std::fabs(dx) : 1e30F,
                                 std::fabs(dy) > 1e-6F ? halfHeight / std::fabs(dy) : 1e30F);
    return Vector2{centre.x + dx * reach, centre.y + dy * reach};
  };
  const auto uvAt = [&](Vector2 point) {
    return Vector2{uv.min.x + (uv.max.x - uv.min.x) * (point.x - rect.x) / rect.width,
                   uv.min.y + (uv.max.y - uv.min.y) * (point.y - rect.y) / rect.height};
  };
  // Indices count from the vertices already in the mesh, so the fan can be appended to other
  // geometry.
  const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
  mesh.vertices.push_back({centre.x, centre.y, 0.0F});
  mesh.uv.push_back(uvAt(centre));
  mesh.colors.push_back(color);
  for (const float offset : along) {
    const Vector2 point = pointAt(offset);
    mesh.vertices.push_back({point.x, point.y, 0.0F});
    mesh.uv.push_back(uvAt(point));
    mesh.colors.push_back(color);
  }
  for (std::uint32_t index = 1; index + 1 < static_cast<std::uint32_t>(along.size()) + 1; ++index) {
    mesh.triangles.insert(mesh.triangles.end(), {first, first + index, first + index + 1});
  }
}

}  // namespace

void Image::set_sprite(std::shared_ptr<Sprite> sprite) {
  sprite_ = std::move(sprite);
  // A new sprite changes the texture as well as the mesh, unlike the other settings, which only
  // touch the vertices.
  SetAllDirty();
}

void Image::set_type(Type value) {
  type_ = value;
  SetVerticesDirty();
}

void Image::set_fillMethod(FillMethod value) {
  fillMethod_ = value;
  SetVerticesDirty();
}

void Image::set_fillOrigin(int value) {
  if (value < 0 || value > 3) throw std::invalid_argument("fillOrigin is 0 to 3");
  fillOrigin_ = value;
  SetVerticesDirty();
}

void Image::set_fillClockwise(bool value) {
  fillClockwise_ = value;
  SetVerticesDirty();
}

void Image::set_fillAmount(float value) {
  // Infinity is not finite either, so it gives 0 and not a full image.
  fillAmount_ = std::isfinite(value) ? std::clamp(value, 0.0F, 1.0F) : 0.0F;
  SetVerticesDirty();
}

void Image::set_preserveAspect(bool value) {
  preserveAspect_ = value;
  SetVerticesDirty();
}

std::shared_ptr<const Texture2D> Image::mainTexture() const {
  if (sprite_ == nullptr) return nullptr;
  return sprite_->texture();
}

void Image::OnPopulateMesh(Mesh& mesh, const GraphicGeometry& geometry) {
  mesh.Clear();
  const Color32 tint = ToColor32(color());
  Rect rect = geometry.rect;
  if (sprite_ == nullptr) {
    AddQuad(mesh, {rect.x, rect.y}, {rect.x + rect.width, rect.y + rect.height}, {0.0F, 0.0F},
            {1.0F, 1.0F}, tint);
    return;
  }
  if (!sprite_->texture()->IsAlive()) return;
  SpriteUv uv = UvOf(*sprite_);
  if (type_ == Type::Sliced) {
    AddSliced(mesh, rect, *sprite_, uv, tint);
    return;
  }
  if (preserveAspect_) rect = Fitted(rect, sprite_->rect());
  if (type_ == Type::Filled && fillMethod_ == FillMethod::Radial360) {
    AddRadial(mesh, rect, uv, tint, fillAmount_, fillOrigin_, fillClockwise_);
    return;
  }
  if (type_ == Type::Filled) {
    const bool horizontal = fillMethod_ == FillMethod::Horizontal;
    const bool fromFar = fillOrigin_ == 1;
    // These references let one piece of code cut either axis: writing through them changes rect
    // and uv, which the quad at the end is drawn from.
    float& extent = horizontal ? rect.width : rect.height;
    float& start = horizontal ? rect.x : rect.y;
    float& uvStart = horizontal ? uv.min.x : uv.min.y;
    float& uvEnd = horizontal ? uv.max.x : uv.max.y;
    const float kept = extent * fillAmount_;
    const float uvKept = (uvEnd - uvStart) * fillAmount_;
    if (fromFar) {
      // Needs the full extent, which is why extent is overwritten only after this. With a width of
      // 200 and an amount of 0.25 the start moves by 150, and the texture keeps its last quarter.
      start += extent - kept;
      uvStart = uvEnd - uvKept;
    } else {
      uvEnd = uvStart + uvKept;
    }
    extent = kept;
    if (!(kept > 0.0F)) return;
  }
  AddQuad(mesh, {rect.x, rect.y}, {rect.x + rect.width, rect.y + rect.height}, uv.min, uv.max,
          tint);
}

void Image::SetNativeSize() {
  auto* placement = GetComponent<RectTransform>();
  if (sprite_ == nullptr || placement == nullptr) return;
  // With both anchors at one point the element no longer stretches with its parent, so sizeDelta
  // is its whole size.
  placement->anchorMax = placement->anchorMin;
  placement->sizeDelta = {sprite_->rect().width, sprite_->rect().height};
  SetAllDirty();
}

}  // namespace engine
