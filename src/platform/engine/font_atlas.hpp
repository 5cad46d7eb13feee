#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/sprite.hpp"
#include "platform/engine/texture.hpp"

namespace engine {

// Glyphs of one font rendered by FreeType at the pixel sizes text asks for, packed into an
// atlas texture of anti-aliased coverage (white, coverage in alpha). The atlas has a fixed
// size; when a glyph no longer fits, a fresh texture is started (what was drawn with the old one
// keeps it) and generation() moves on, so a text can make its mesh again from one texture.
// Main thread only.
class FontAtlas {
 public:
  static constexpr int kAtlasSide = 1024;
  static constexpr int kMaxPixelSize = 256;
  static constexpr std::size_t kMaxGlyphs = 16384;

  struct Glyph {
    // Where the coverage is, in atlas pixels from the lower-left corner; empty for a blank.
    Rect atlasRect;
    // From the pen position on the baseline to the bitmap's lower-left corner, in pixels.
    float bearingX = 0.0F;
    float bearingY = 0.0F;
    float advance = 0.0F;
    // The font has no such character: draw a box instead.
    bool missing = false;
  };
  struct LineMetrics {
    float ascender = 0.0F;
    float descender = 0.0F;  // negative: below the baseline
    float height = 0.0F;     // baseline to baseline
  };

  // The font file of the interface; the process-wide atlas reads it.
  static std::filesystem::path DefaultFontPath();
  // The atlas of the default font, opened on first use. Null when the font cannot be read
  // (the failure is logged once): text then draws nothing.
  static FontAtlas* Shared();

  // Throws std::runtime_error when FreeType cannot open the file.
  explicit FontAtlas(const std::filesystem::path& fontFile);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // `pixelSize` is clamped to 1..kMaxPixelSize. A glyph too large for the atlas reads blank.
  const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
  LineMetrics Metrics(int pixelSize);
  // A small block of full coverage, for boxes and underlines.
  Rect solidRect() const noexcept { return {1.0F, 1.0F, 2.0F, 2.0F}; }

  const std::shared_ptr<Texture2D>& texture() const noexcept { return texture_; }
  int generation() const noexcept { return generation_; }

 private:
  struct FreeTypeHandles;
  void StartTexture();
  bool Place(int width, int height, int& x, int& y);
  void SetSize(int pixelSize);

  std::unique_ptr<FreeTypeHandles> handles_;
  std::shared_ptr<Texture2D> texture_;
  std::map<std::pair<char32_t, int>, Glyph> glyphs_;
  int generation_ = 0;
  int currentSize_ = 0;
  // Shelf packing: glyphs fill rows from the bottom up.
  int shelfX_ = 0;
  int shelfY_ = 0;
  int shelfHeight_ = 0;
};

}  // namespace engine
