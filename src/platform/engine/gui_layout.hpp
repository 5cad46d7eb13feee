#pragma once

#include <string>

#include "platform/engine/vector2.hpp"

namespace engine {

// How an immediate-mode element looks; only the name is kept, since nothing here rasterises
// text.
struct GUIStyle {
  std::string name;
};

// The styles a debug interface draws with.
struct GUISkin {
  std::string name;
  GUIStyle textArea{"textarea"};
};

// The immediate-mode debug interface behaviours draw from OnGUI. The host is headless, so the
// calls go to the surface installed (a window, or a test that records them) and do nothing
// without one. Main thread only.
class GUILayout {
 public:
  class Surface {
   public:
    virtual ~Surface() = default;
    // Returns the scroll position after this frame's input.
    virtual Vector2 BeginScrollView(Vector2 scrollPosition, float width, float height) = 0;
    virtual void TextArea(const std::string& text, const GUIStyle& style) = 0;
    virtual void EndScrollView() = 0;
  };

  // Null for none. The caller keeps the surface alive while it is installed.
  static void SetSurface(Surface* surface) noexcept;

  // Without a surface the position comes back unchanged.
  static Vector2 BeginScrollView(Vector2 scrollPosition, float width, float height);
  static void TextArea(const std::string& text, const GUIStyle& style);
  static void EndScrollView();
};

}  // namespace engine
