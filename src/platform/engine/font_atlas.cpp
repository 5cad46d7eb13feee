/*
 * Renders glyphs with FreeType on demand and packs their coverage into one square texture,
 * remembering each by codepoint and pixel size. GetGlyph looks in the table first; on a miss it
 * sets the face size, renders, reserves a spot with Place and copies the pixels. StartTexture
 * resets texture, table and shelf position together and raises the generation, so a glyph's
 * rectangle is only good with the texture it was packed into. The face holds one current size,
 * shared by GetGlyph and Metrics, so both go through SetSize before reading from it.
 */
#include "platform/engine/font_atlas.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>

#include "platform/engine/log.hpp"

namespace engine {
namespace {

// Empty pixels right of and above each glyph, so bilinear sampling at an edge does not pick up the
// neighbour.
constexpr int kPadding = 1;

// FreeType's 26.6 fixed point has 64 units to a pixel: 96 becomes 1.5.
float FromFixed(FT_Pos value) { return static_cast<float>(value) / 64.0F; }

}  // namespace

// The face goes before the library that owns it. The null checks matter when the constructor
// throws halfway, with one or both still unopened.
struct FontAtlas::FreeTypeHandles {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~FreeTypeHandles() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

std::filesystem::path FontAtlas::DefaultFontPath() {
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

FontAtlas* FontAtlas::Shared() {
  // Initialised once, so a failed load stays null for the rest of the process and is not tried
  // again.
  static std::unique_ptr<FontAtlas> shared = []() -> std::unique_ptr<FontAtlas> {
    try {
      return std::make_unique<FontAtlas>(DefaultFontPath());
    } catch (const std::exception& error) {
      Log::Error(std::string("interface text has no font: ") + error.what());
      return nullptr;
    }
  }();
  return shared.get();
}

FontAtlas::FontAtlas(const std::filesystem::path& fontFile)
    : handles_(std::make_unique<FreeTypeHandles>()) {
  if (FT_Init_FreeType(&handles_->library) != 0) {
    throw std::runtime_error("FreeType does not start");
  }
  if (FT_New_Face(handles_->library, fontFile.c_str(), 0, &handles_->face) != 0) {
    throw std::runtime_error("cannot read the font " + fontFile.string());
  }
  StartTexture();
}

// Defined here because unique_ptr needs the complete FreeTypeHandles to delete it, and the header
// only declares it.
FontAtlas::~FontAtlas() = default;

void FontAtlas::StartTexture() {
  texture_ = std::make_shared<Texture2D>(kAtlasSide, kAtlasSide);
  texture_->set_name("FontAtlas");
  // Ends the life of all Glyph references handed out earlier, since GetGlyph returns references
  // into this map.
  glyphs_.clear();
  ++generation_;
  // The solid block in the corner, with a transparent ring so bilinear sampling of its middle
  // reads full coverage.
  for (int y = 1; y < 3; ++y) {
    for (int x = 1; x < 3; ++x) texture_->SetPixel(x, y, {255, 255, 255, 255});
  }
  // Packing starts right of the 4 by 4 corner that holds the solid block and its ring.
  shelfX_ = 4;
  shelfY_ = 0;
  shelfHeight_ = 4;
}

bool FontAtlas::Place(int width, int height, int& x, int& y) {
  if (width + kPadding > kAtlasSide || height + kPadding > kAtlasSide) return false;
  // A full row closes and the next starts above its tallest glyph: at shelfX_ 1000 a glyph 30 wide
  // would need 1031 of 1024.
  if (shelfX_ + width + kPadding > kAtlasSide) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + height + kPadding > kAtlasSide) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += width + kPadding;
  shelfHeight_ = std::max(shelfHeight_, height + kPadding);
  return true;
}

void FontAtlas::SetSize(int pixelSize) {
  // currentSize_ starts at 0 and callers clamp to at least 1, so the first call always reaches
  // FreeType.
  if (pixelSize == currentSize_) return;
  FT_Set_Pixel_Sizes(handles_->face, 0, static_cast<FT_UInt>(pixelSize));
  currentSize_ = pixelSize;
}

FontAtlas::LineMetrics FontAtlas::Metrics(int pixelSize) {
  SetSize(std::clamp(pixelSize, 1, kMaxPixelSize));
  const FT_Size_Metrics& metrics = handles_->face->size->metrics;
  return {FromFixed(metrics.ascender), FromFixed(metrics.descender), FromFixed(metrics.height)};
}

const FontAtlas::Glyph& FontAtlas::GetGlyph(char32_t codepoint, int pixelSize) {
  // Clamped before the key is made, so sizes 300 and 256 share one entry.
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  const auto key = std::make_pair(codepoint, pixelSize);
  if (auto found = glyphs_.find(key); found != glyphs_.end()) return found->second;
  // Blank and missing glyphs take no atlas space, so the count bounds the table as well.
  if (glyphs_.size() >= kMaxGlyphs) StartTexture();
  SetSize(pixelSize);
  FT_Face face = handles_->face;
  Glyph glyph;
  const FT_UInt index = FT_Get_Char_Index(face, codepoint);
  // Index 0 means the font lacks the character. The result is stored too, with a made-up advance:
  // 12 pixels at size 20.
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) {
    glyph.missing = true;
    glyph.advance = static_cast<float>(pixelSize) * 0.6F;
    return glyphs_.emplace(key, glyph).first->second;
  }
  FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.advance = FromFixed(slot->advance.x);
  glyph.bearingX = static_cast<float>(slot->bitmap_left);
  const int width = static_cast<int>(bitmap.width);
  const int height = static_cast<int>(bitmap.rows);
  // bitmap_top is the height of the top row above the baseline: top 10 with 13 rows gives -3, a
  // glyph reaching below it.
  glyph.bearingY = static_cast<float>(slot->bitmap_top - height);
  int x = 0;
  int y = 0;
  if (width > 0 && height > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
    if (!Place(width, height, x, y)) {
      StartTexture();
      // Still no room in a fresh atlas: the glyph is stored with its advance but an empty
      // rectangle.
      if (!Place(width, height, x, y)) return glyphs_.emplace(key, glyph).first->second;
    }
    for (int row = 0; row < height; ++row) {
      // FreeType rows run downwards; the texture's upwards.
      const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
      for (int column = 0; column < width; ++column) {
        texture_->SetPixel(x + column, y + height - 1 - row, {255, 255, 255, source[column]});
      }
    }
    glyph.atlasRect = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                       static_cast<float>(height)};
  }
  return glyphs_.emplace(key, glyph).first->second;
}

}  // namespace engine
