#pragma once

#include <string>

#include "platform/engine/graphic.hpp"

namespace engine {

// An interface text: what it shows and the name of its font; changing either asks for a
// rebuild.
class Text : public Graphic {
 public:
  const std::string& text() const noexcept { return text_; }
  void set_text(std::string value) {
    text_ = std::move(value);
    SetAllDirty();
  }
  const std::string& font() const noexcept { return font_; }
  void set_font(std::string value) {
    font_ = std::move(value);
    SetAllDirty();
  }

 private:
  std::string text_;
  std::string font_;
};

}  // namespace engine
