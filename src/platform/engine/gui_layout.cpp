/*
 * Forwards each drawing call to one process-wide surface pointer, or skips it while that pointer
 * is null.
 */
#include "platform/engine/gui_layout.hpp"

namespace engine {
namespace {

// Returns a reference so that SetSurface replaces the very pointer the drawing calls read.
GUILayout::Surface*& Installed() noexcept {
  static GUILayout::Surface* surface = nullptr;
  return surface;
}

}  // namespace

void GUILayout::SetSurface(Surface* surface) noexcept { Installed() = surface; }

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, float width, float height) {
  Surface* surface = Installed();
  return surface != nullptr ? surface->BeginScrollView(scrollPosition, width, height)
                            : scrollPosition;
}

void GUILayout::TextArea(const std::string& text, const GUIStyle& style) {
  if (Surface* surface = Installed()) surface->TextArea(text, style);
}

void GUILayout::EndScrollView() {
  if (Surface* surface = Installed()) surface->EndScrollView();
}

}  // namespace engine
