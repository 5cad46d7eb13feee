#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/engine/color.hpp"
#include "platform/engine/material.hpp"
#include "platform/engine/mesh.hpp"
#include "platform/engine/sprite.hpp"
#include "platform/engine/texture.hpp"
#include "platform/engine/ui_behaviour.hpp"

namespace engine {

class Canvas;
class CanvasRenderer;

// What a graphic is drawn at: its rectangle in its own units (measured from its pivot) and how
// many screen pixels one of those units covers (text draws its glyphs at that size).
struct GraphicGeometry {
  Rect rect;
  float pixelsPerUnit = 1.0F;
  friend bool operator==(const GraphicGeometry&, const GraphicGeometry&) = default;
};

// An interface element that draws: a colour, a material, whether the pointer can hit it, and a
// mesh it makes in OnPopulateMesh. It asks for a layout and a graphic rebuild when it is enabled
// and whenever something it shows changes; the mesh is made again only then, or when its
// geometry changed.
class Graphic : public UIBehaviour {
 public:
  // The nearest canvas on this object or above it, or null.
  Canvas* canvas() const;
  CanvasRenderer& canvasRenderer();

  const Color& color() const noexcept { return color_; }
  void set_color(Color value);
  // The graphic's own material, which its owner may change (null draws with the default).
  const std::shared_ptr<Material>& material() const noexcept { return material_; }
  void set_material(std::shared_ptr<Material> value);
  bool raycastTarget = true;

  // The texture the mesh samples; null draws the mesh's colours alone.
  virtual std::shared_ptr<const Texture2D> mainTexture() const { return nullptr; }

  void SetLayoutDirty();
  void SetVerticesDirty();
  void SetAllDirty();
  bool verticesDirty() const noexcept { return verticesDirty_; }

  // Makes the mesh again when it is dirty or the geometry changed, into the canvas renderer.
  // A graphic whose mesh comes from elsewhere (baked each frame) overrides it.
  virtual void Rebuild(const GraphicGeometry& geometry);

  void OnEnable() override;

 protected:
  // Fills `mesh` (emptied first) in the graphic's own units; the vertex colours are the
  // graphic's, before any inherited alpha. By default one quad of the colour over the rect.
  virtual void OnPopulateMesh(Mesh& mesh, const GraphicGeometry& geometry);

 private:
  Color color_{1.0F, 1.0F, 1.0F, 1.0F};
  std::shared_ptr<Material> material_;
  bool verticesDirty_ = true;
  GraphicGeometry builtFor_;
};

// A graphic the masks above it cut to shape: a Mask's stencil and a RectMask2D's rectangle apply
// to it unless it opts out.
class MaskableGraphic : public Graphic {
 public:
  bool maskable = true;
};

// Mesh helpers for graphics: a quad of two triangles, colours as given. The conversion is
// inline: baked particle meshes convert a colour per particle.
inline Color32 ToColor32(const Color& color) noexcept {
  const auto channel = [](float value) {
    const float clamped = std::isfinite(value) ? std::clamp(value, 0.0F, 1.0F) : 0.0F;
    // Rounds as lround does for these non-negative values, without the library call.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    return static_cast<std::uint8_t>(clamped * 255.0F + 0.5F);
  };
  return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}
void AddQuad(Mesh& mesh, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color32 color);

}  // namespace engine
