/*
 * Keeps a graphic's mesh in step with its colour, material and geometry. Setters only mark it
 * dirty and register it with the engine's canvas updates; Rebuild later makes the mesh and hands
 * it, with texture and material, to the object's CanvasRenderer.
 */
#include "platform/engine/graphic.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/canvas.hpp"
#include "platform/engine/canvas_renderer.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"

namespace engine {

Canvas* Graphic::canvas() const {
  for (const Transform* at = &transform(); at != nullptr; at = at->parent()) {
    if (auto* found = at->gameObject().GetComponent<Canvas>()) return found;
  }
  return nullptr;
}

CanvasRenderer& Graphic::canvasRenderer() {
  // The renderer is added on first need, so callers always get a reference.
  if (auto* own = GetComponent<CanvasRenderer>()) return *own;
  return gameObject().AddComponent<CanvasRenderer>();
}

void Graphic::set_color(Color value) {
  color_ = value;
  SetVerticesDirty();
}

void Graphic::set_material(std::shared_ptr<Material> value) {
  material_ = std::move(value);
  // The material reaches the renderer only through Rebuild, which returns early unless the graphic
  // is dirty or its geometry changed.
  SetVerticesDirty();
}

void Graphic::SetLayoutDirty() {
  engine().canvasUpdates().RegisterCanvasElementForLayoutRebuild(*this);
}

void Graphic::SetVerticesDirty() {
  verticesDirty_ = true;
  engine().canvasUpdates().RegisterCanvasElementForGraphicRebuild(*this);
}

void Graphic::SetAllDirty() {
  SetLayoutDirty();
  SetVerticesDirty();
}

void Graphic::OnEnable() { SetAllDirty(); }

void Graphic::Rebuild(const GraphicGeometry& geometry) {
  if (!verticesDirty_ && geometry == builtFor_) return;
  Mesh mesh;
  OnPopulateMesh(mesh, geometry);
  CanvasRenderer& renderer = canvasRenderer();
  renderer.SetMesh(std::move(mesh));
  renderer.SetTexture(mainTexture());
  renderer.SetMaterial(material_);
  // Recorded last: if OnPopulateMesh throws, the next Rebuild tries again.
  builtFor_ = geometry;
  verticesDirty_ = false;
}

void Graphic::OnPopulateMesh(Mesh& mesh, const GraphicGeometry& geometry) {
  mesh.Clear();
  const Rect& r = geometry.rect;
  AddQuad(mesh, {r.x, r.y}, {r.x + r.width, r.y + r.height}, {0.0F, 0.0F}, {1.0F, 1.0F},
          ToColor32(color_));
}

void AddQuad(Mesh& mesh, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color32 color) {
  // Indices are offset by the vertices already there, so quads can be appended to one mesh. With 4
  // vertices present the triangles are 4, 5, 6 and 6, 7, 4; all four arrays must grow together.
  const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
  mesh.vertices.insert(mesh.vertices.end(),
                       {Vector3{min.x, min.y, 0.0F}, Vector3{min.x, max.y, 0.0F},
                        Vector3{max.x, max.y, 0.0F}, Vector3{max.x, min.y, 0.0F}});
  mesh.uv.insert(mesh.uv.end(), {Vector2{uvMin.x, uvMin.y}, Vector2{uvMin.x, uvMax.y},
                                 Vector2{uvMax.x, uvMax.y}, Vector2{uvMax.x, uvMin.y}});
  mesh.colors.insert(mesh.colors.end(), {color, color, color, color});
  mesh.triangles.insert(mesh.triangles.end(),
                        {first, first + 1, first + 2, first + 2, first + 3, first});
}

}  // namespace engine
