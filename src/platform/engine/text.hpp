#pragma once

#include <memory>
#include <string>

#include "platform/engine/graphic.hpp"

namespace engine {

// An interface text: UTF-8 lines laid out in its rect with the interface font (DejaVu Sans),
// drawn as anti-aliased glyphs from the font atlas. A character the font lacks is drawn as a box
// and counted. Downloaded templates may ask for anything, so the font size is clamped to
// kMaxFontSize canvas units (and to the atlas's largest pixel size) and only the first
// kMaxCharacters characters are laid out; each is logged once per text.
class Text : public MaskableGraphic {
 public:
  static constexpr int kMaxFontSize = 512;
  static constexpr std::size_t kMaxCharacters = 16384;

  enum class Anchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
  };
  // Wrap breaks lines at spaces (or anywhere in a word wider than the rect); Overflow lets them
  // run past the rect's sides.
  enum class HorizontalWrap { Wrap, Overflow };
  // Truncate drops the lines that do not fit the rect's height; Overflow keeps them.
  enum class VerticalWrap { Truncate, Overflow };

  const std::string& text() const noexcept { return text_; }
  void set_text(std::string value);
  // The font's name as templates and scripts give it; every name draws with the interface font.
  const std::string& font() const noexcept { return font_; }
  void set_font(std::string value);
  int fontSize() const noexcept { return fontSize_; }
  void set_fontSize(int value);
  Anchor alignment() const noexcept { return alignment_; }
  void set_alignment(Anchor value);
  float lineSpacing() const noexcept { return lineSpacing_; }
  void set_lineSpacing(float value);
  HorizontalWrap horizontalOverflow() const noexcept { return horizontalOverflow_; }
  void set_horizontalOverflow(HorizontalWrap value);
  VerticalWrap verticalOverflow() const noexcept { return verticalOverflow_; }
  void set_verticalOverflow(VerticalWrap value);

  // The size the text asks for, in canvas units (its font size at one pixel per unit): the
  // widest line when no line is wrapped, and the height of its lines wrapped as the text wraps
  // them at its rectangle's width. 0 for an empty text or when there is no font.
  float preferredWidth() const;
  float preferredHeight() const;

  // Characters drawn as boxes in the last mesh made.
  int missingGlyphCount() const noexcept { return missingGlyphs_; }

  std::shared_ptr<const Texture2D> mainTexture() const override { return atlasTexture_; }

 protected:
  void OnPopulateMesh(Mesh& mesh, const GraphicGeometry& geometry) override;

 private:
  bool Populate(Mesh& mesh, const GraphicGeometry& geometry);
  // The widest line and the block's height, breaking lines wider than `width` when `wrap`.
  Vector2 MeasureBlock(bool wrap, float width) const;

  std::string text_;
  std::string font_;
  int fontSize_ = 14;
  Anchor alignment_ = Anchor::UpperLeft;
  float lineSpacing_ = 1.0F;
  HorizontalWrap horizontalOverflow_ = HorizontalWrap::Wrap;
  VerticalWrap verticalOverflow_ = VerticalWrap::Truncate;
  std::shared_ptr<const Texture2D> atlasTexture_;
  int missingGlyphs_ = 0;
  bool sizeWarned_ = false;
  bool lengthWarned_ = false;
};

}  // namespace engine
