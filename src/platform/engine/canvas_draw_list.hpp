#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/material.hpp"
#include "platform/engine/mesh.hpp"
#include "platform/engine/sprite.hpp"
#include "platform/engine/texture.hpp"

namespace engine {

// What the interface layer hands the renderer: per canvas, the meshes of its graphics in drawing
// order, each with the texture it samples, its clip rectangle and the stencil test masks need.
// The interface layer builds these lists; the renderer draws them and knows nothing of rect
// transforms or graphics.

enum class StencilCompare : std::uint8_t { Always, Equal, NotEqual, LessEqual, GreaterEqual };
enum class StencilOp : std::uint8_t { Keep, Replace, Zero, IncrementSaturate, DecrementSaturate };

struct StencilState {
  bool enabled = false;
  std::uint8_t reference = 0;
  std::uint8_t readMask = 0xFF;
  std::uint8_t writeMask = 0xFF;
  StencilCompare compare = StencilCompare::Always;
  StencilOp pass = StencilOp::Keep;
};

struct CanvasDrawItem {
  // Positions in target pixels; vertex colours are straight (not premultiplied) alpha with the
  // graphic's colour and every inherited alpha already applied.
  Mesh mesh;
  // Null samples opaque white.
  std::shared_ptr<const Texture2D> texture;
  // Null draws with the default interface material.
  std::shared_ptr<const Material> material;
  // In target pixels; pixels outside are not drawn.
  std::optional<Rect> clip;
  StencilState stencil;
  // A mask that only shapes the stencil leaves the colour as it is.
  bool writeColor = true;
};

struct CanvasDrawList {
  // Overlay canvases draw after every camera, on top; camera canvases into their camera.
  bool overlay = true;
  // The object name of the camera of a camera canvas.
  std::string cameraName;
  int sortingOrder = 0;
  std::vector<CanvasDrawItem> items;
};

}  // namespace engine
