/*
 * Lays out UTF-8 text and turns it into quads that sample the shared font atlas. Measuring and
 * drawing take the same path: decode the characters, ask the atlas for their advances, then break
 * them into lines. Populate does this in pixels and converts to the rectangle's units as it adds
 * quads, while MeasureBlock scales its result back to canvas units. The setters only store a value
 * and mark what must be made again. The atlas may start a new texture during any glyph lookup,
 * which its generation number reveals.
 */
#include "platform/engine/text.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/engine/device_profile.hpp"
#include "platform/engine/font_atlas.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/interface_layout.hpp"
#include "platform/engine/log.hpp"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes at most `limit` characters; malformed sequences read as U+FFFD, one per byte.
std::u32string DecodeUtf8(std::string_view text, std::size_t limit, bool& cut) {
  std::u32string out;
  out.reserve(std::min(text.size(), limit));
  std::size_t at = 0;
  cut = false;
  while (at < text.size()) {
    // Tested only while bytes remain, so a text of exactly `limit` characters is not reported as
    // cut.
    if (out.size() == limit) {
      cut = true;
      break;
    }
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = 0;
    char32_t value = 0;
    // The high bits of the first byte give the sequence length. A stray continuation byte or one
    // from 0xF8 up matches no case and keeps length 0, which is invalid.
    if (lead < 0x80) {
      length = 1;
      value = lead;
    } else if ((lead & 0xE0U) == 0xC0U) {
      length = 2;
      value = lead & 0x1FU;
    } else if ((lead & 0xF0U) == 0xE0U) {
      length = 3;
      value = lead & 0x0FU;
    } else if ((lead & 0xF8U) == 0xF0U) {
      length = 4;
      value = lead & 0x07U;
    }
    // The length is checked against the end first, so a sequence cut off by the end of the text is
    // never read past it.
    bool valid = length > 0 && at + static_cast<std::size_t>(length) <= text.size();
    for (int index = 1; valid && index < length; ++index) {
      const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(index)]);
      if ((next & 0xC0U) != 0x80U) valid = false;
      // Each continuation byte adds six bits: 0xC3 0xA9 gives 3, then 3 * 64 + 0x29 = 0xE9.
      value = (value << 6U) | (next & 0x3FU);
    }
    // Smallest value each length may encode, indexed by length. 0xC0 0x80 decodes to 0, below
    // 0x80, and is refused as overlong, as are surrogates and values past U+10FFFF.
    constexpr std::array<char32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
    if (valid && (value < kSmallest[static_cast<std::size_t>(length)] || value > 0x10FFFF ||
                  (value >= 0xD800 && value <= 0xDFFF))) {
      valid = false;
    }
    out.push_back(valid ? value : kReplacement);
    at += valid ? static_cast<std::size_t>(length) : 1;
  }
  return out;
}

// Characters from begin up to but not including end; the space or line end that broke the line
// belongs to no line and is not in its width.
struct Line {
  std::size_t begin;
  std::size_t end;
  float width;
};

float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// Lines of the text, breaking at explicit line ends and, when wrapping, at the last space
// before the line gets wider than `width` (or anywhere in a word wider than it).
std::vector<Line> BreakLines(const std::u32string& chars, const std::vector<float>& advances,
                             float width, bool wrap) {
  std::vector<Line> lines;
  std::size_t begin = 0;
  std::size_t lastSpace = std::u32string::npos;
  float lineWidth = 0.0F;
  // Runs one step past the last character so that the final line is closed by the same branch. An
  // empty text thus gives one empty line, and the result is never empty.
  for (std::size_t index = 0; index <= chars.size(); ++index) {
    if (index == chars.size() || chars[index] == U'\n') {
      lines.push_back({begin, index, lineWidth});
      begin = index + 1;
      lineWidth = 0.0F;
      lastSpace = std::u32string::npos;
      continue;
    }
    // Asking for index > begin leaves at least one character on every wrapped line, so the loop
    // moves on even when the width is zero or negative.
    if (wrap && index > begin && lineWidth + advances[index] > width) {
      if (lastSpace != std::u32string::npos && lastSpace > begin) {
        float kept = 0.0F;
        // With advances of 10 and a width of 45, "ab cdef" overflows at "d": the line "ab" is kept
        // at 20, the space is dropped, and the new line starts with "c" at 10 before "d" is added
        // below.
        for (std::size_t at = begin; at < lastSpace; ++at) kept += advances[at];
        lines.push_back({begin, lastSpace, kept});
        begin = lastSpace + 1;
        lineWidth = 0.0F;
        for (std::size_t at = begin; at < index; ++at) lineWidth += advances[at];
      } else {
        lines.push_back({begin, index, lineWidth});
        begin = index;
        lineWidth = 0.0F;
      }
      lastSpace = std::u32string::npos;
    }
    if (chars[index] == U' ') lastSpace = index;
    lineWidth += advances[index];
  }
  return lines;
}

}  // namespace

void Text::set_text(std::string value) {
  text_ = std::move(value);
  // A new text may be warned about again.
  lengthWarned_ = false;
  SetAllDirty();
}

void Text::set_font(std::string value) {
  font_ = std::move(value);
  SetAllDirty();
}

void Text::set_fontSize(int value) {
  fontSize_ = value;
  sizeWarned_ = false;
  SetAllDirty();
}

void Text::set_alignment(Anchor value) {
  alignment_ = value;
  // Alignment moves the lines but changes neither their breaks nor the preferred size, so only the
  // vertices are made again.
  SetVerticesDirty();
}

void Text::set_lineSpacing(float value) {
  lineSpacing_ = value;
  SetAllDirty();
}

void Text::set_horizontalOverflow(HorizontalWrap value) {
  horizontalOverflow_ = value;
  SetAllDirty();
}

void Text::set_verticalOverflow(VerticalWrap value) {
  verticalOverflow_ = value;
  SetAllDirty();
}

float Text::preferredWidth() const {
  return MeasureBlock(false, std::numeric_limits<float>::infinity()).x;
}

float Text::preferredHeight() const {
  const DeviceProfile& device = Device::Current();
  const float width =
      LayOutInHierarchy(transform(), {device.screenWidth, device.screenHeight}).rect.width;
  return MeasureBlock(horizontalOverflow_ == HorizontalWrap::Wrap, width).y;
}

Vector2 Text::MeasureBlock(bool wrap, float width) const {
  FontAtlas* atlas = FontAtlas::Shared();
  if (atlas == nullptr || text_.empty()) return {};
  // Glyphs above the atlas's largest size are measured there and scaled up, as they are drawn.
  const int size = std::clamp(fontSize_, 1, kMaxFontSize);
  const int pixelSize = std::min(size, FontAtlas::kMaxPixelSize);
  const float scale = static_cast<float>(size) / static_cast<float>(pixelSize);
  bool cut = false;
  const std::u32string chars = DecodeUtf8(text_, kMaxCharacters, cut);
  std::vector<float> advances(chars.size());
  for (std::size_t index = 0; index < chars.size(); ++index) {
    advances[index] =
        chars[index] == U'\n' ? 0.0F : atlas->GetGlyph(chars[index], pixelSize).advance;
  }
  // The width is brought to the measuring size, as the advances are. The infinite width from
  // preferredWidth becomes 0 here, which has no effect because it comes with wrap off.
  const std::vector<Line> lines = BreakLines(chars, advances, Finite(width / scale, 0.0F), wrap);
  float widest = 0.0F;
  for (const Line& line : lines) widest = std::max(widest, line.width);
  const FontAtlas::LineMetrics metrics = atlas->Metrics(pixelSize);
  const float spacing = std::clamp(Finite(lineSpacing_, 1.0F), 0.0F, 10.0F);
  // The first line takes ascender to descender and each further one a line step: with 12, -3, a
  // height of 16 and spacing 1, three lines take 15 + 32 = 47.
  const float height = metrics.ascender - metrics.descender +
                       static_cast<float>(lines.size() - 1) * metrics.height * spacing;
  return {widest * scale, height * scale};
}

void Text::OnPopulateMesh(Mesh& mesh, const GraphicGeometry& geometry) {
  // A glyph that no longer fits the atlas starts a new texture; the mesh is then made again so
  // that every glyph of it samples the one texture.
  if (!Populate(mesh, geometry)) Populate(mesh, geometry);
}

// Returns false when the atlas changed generation on the way, since quads added earlier then point
// into the old texture.
bool Text::Populate(Mesh& mesh, const GraphicGeometry& geometry) {
  // Cleared before the early return, so a text that became empty leaves no old quads, count or
  // texture behind.
  mesh.Clear();
  missingGlyphs_ = 0;
  atlasTexture_.reset();
  FontAtlas* atlas = FontAtlas::Shared();
  if (atlas == nullptr || text_.empty()) return true;
  // Must be read before the first glyph lookup, or a texture change during measuring would go
  // unnoticed.
  const int generation = atlas->generation();

  int size = fontSize_;
  if (size < 1 || size > kMaxFontSize) {
    size = std::clamp(size, 1, kMaxFontSize);
    if (!sizeWarned_) {
      Log::Warning("Text " + gameObject().name() + ": font size " + std::to_string(fontSize_) +
                   " is outside 1 to " + std::to_string(kMaxFontSize) + ", drawn at " +
                   std::to_string(size));
      sizeWarned_ = true;
    }
  }
  // The scale is a divisor in toLocal, so zero, negative and non-finite values fall back to 1.
  const float ppu = geometry.pixelsPerUnit > 0.0F && std::isfinite(geometry.pixelsPerUnit)
                        ? geometry.pixelsPerUnit
                        : 1.0F;
  // Glyphs are requested at their size in pixels: 14 units at 1.5 pixels per unit ask for 21.
  const int pixelSize = static_cast<int>(std::clamp(std::lround(static_cast<float>(size) * ppu), 1L,
                                                    static_cast<long>(FontAtlas::kMaxPixelSize)));

  bool cut = false;
  const std::u32string chars = DecodeUtf8(text_, kMaxCharacters, cut);
  if (cut && !lengthWarned_) {
    Log::Warning("Text " + gameObject().name() + ": " + std::to_string(text_.size()) +
                 " bytes of text, only the first " + std::to_string(kMaxCharacters) +
                 " characters are drawn");
    lengthWarned_ = true;
  }

  const Rect& rect = geometry.rect;
  const float width = rect.width * ppu;
  const float height = rect.height * ppu;
  const FontAtlas::LineMetrics metrics = atlas->Metrics(pixelSize);
  const float spacing = std::clamp(Finite(lineSpacing_, 1.0F), 0.0F, 10.0F);
  const float lineHeight = metrics.height * spacing;

  std::vector<float> advances(chars.size());
  for (std::size_t index = 0; index < chars.size(); ++index) {
    advances[index] =
        chars[index] == U'\n' ? 0.0F : atlas->GetGlyph(chars[index], pixelSize).advance;
  }

  const std::vector<Line> lines =
      BreakLines(chars, advances, width, horizontalOverflow_ == HorizontalWrap::Wrap);

  std::size_t shown = lines.size();
  const float firstLine = metrics.ascender - metrics.descender;
  if (verticalOverflow_ == VerticalWrap::Truncate) {
    // Written as a negation so that a NaN height also shows no line.
    if (!(height >= firstLine)) {
      shown = 0;
    } else if (lineHeight > 0.0F) {
      // With a first line of 15, a step of 16 and a height of 50, floor(35 / 16) + 1 = 3 lines
      // fit. The minimum is taken before the cast to keep a huge quotient in range.
      const float fit = 1.0F + std::floor((height - firstLine) / lineHeight);
      shown = static_cast<std::size_t>(std::min(fit, static_cast<float>(lines.size())));
    }
  }
  if (shown == 0) return atlas->generation() == generation;
  const float blockHeight = firstLine + static_cast<float>(shown - 1) * lineHeight;
  const int anchor = static_cast<int>(alignment_);
  // The anchors are declared row by row, three to a row: MiddleRight is 5, so column 2 and row 1.
  const int column = anchor % 3;
  const int row = anchor / 3;
  // Heights grow upward from the rectangle's bottom, and top is the block's upper edge. For a
  // height of 100 and a block of 40 it is 100, 70 or 40 for the upper, middle and lower rows.
  float top = height;
  if (row == 1) top = (height + blockHeight) / 2.0F;
  if (row == 2) top = blockHeight;

  const auto toLocal = [&](float x, float y) {
    return Vector2{rect.x + x / ppu, rect.y + y / ppu};
  };
  const Color32 tint = ToColor32(color());
  const auto side = static_cast<float>(FontAtlas::kAtlasSide);
  const Rect solid = atlas->solidRect();
  // Both corners of a block's quad use this one point inside the solid area, so boxes draw in
  // plain color from the same texture as the glyphs.
  const Vector2 solidUv{(solid.x + solid.width / 2.0F) / side,
                        (solid.y + solid.height / 2.0F) / side};
  const auto addBlock = [&](float x0, float y0, float x1, float y1) {
    AddQuad(mesh, toLocal(x0, y0), toLocal(x1, y1), solidUv, solidUv, tint);
  };
  for (std::size_t index = 0; index < shown; ++index) {
    const Line& line = lines[index];
    float pen = 0.0F;
    if (column == 1) pen = (width - line.width) / 2.0F;
    if (column == 2) pen = width - line.width;
    const float baseline = top - metrics.ascender - static_cast<float>(index) * lineHeight;
    for (std::size_t at = line.begin; at < line.end; ++at) {
      const FontAtlas::Glyph glyph = atlas->GetGlyph(chars[at], pixelSize);
      if (glyph.missing) {
        ++missingGlyphs_;
        // The box outline is a twelfth of the pixel size but at least one pixel: 24 gives 2, and 8
        // gives 1.
        const float thickness = std::max(1.0F, static_cast<float>(pixelSize) / 12.0F);
        const float x0 = pen + glyph.advance * 0.1F;
        const float x1 = pen + glyph.advance * 0.9F;
        const float y1 = baseline + metrics.ascender * 0.7F;
        addBlock(x0, baseline, x1, baseline + thickness);
        addBlock(x0, y1 - thickness, x1, y1);
        addBlock(x0, baseline, x0 + thickness, y1);
        addBlock(x1 - thickness, baseline, x1, y1);
      } else if (glyph.atlasRect.width > 0.0F) {
        const float x0 = pen + glyph.bearingX;
        const float y0 = baseline + glyph.bearingY;
        const Rect& a = glyph.atlasRect;
        AddQuad(mesh, toLocal(x0, y0), toLocal(x0 + a.width, y0 + a.height),
                {a.x / side, a.y / side}, {(a.x + a.width) / side, (a.y + a.height) / side}, tint);
      }
      pen += glyph.advance;
    }
  }
  // Taken after the last lookup, so it is the texture the atlas holds now, even if it was replaced
  // on the way.
  atlasTexture_ = atlas->texture();
  return atlas->generation() == generation;
}

}  // namespace engine
