/*
 * Paints a level into a texture and saves it as a PNG. Draw measures the grid cells and layers to
 * size the texture, then paints tiles from the lowest layer to the highest, so that later tiles
 * cover earlier ones. Painting goes through Canvas, which clips at the texture's edges; larger
 * scales repeat the pixels of a picture drawn at scale 1. Texture rows count upwards, so adding to
 * y moves a tile up.
 */
#include "levelgen/level_picture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <numeric>
#include <stdexcept>
#include <string>

#include "levelgen/tile_utils.hpp"

namespace {

using engine::Color32;

constexpr int kMargin = 6;
constexpr int kDigitScale = 2;

// 3x5 digits, top row first, three bits per row (left bit = 4).
constexpr std::array<std::array<std::uint8_t, 5>, 11> kGlyphs{{
    {7, 5, 5, 5, 7},
    {2, 6, 2, 2, 7},
    {7, 1, 7, 4, 7},
    {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7},
    {7, 1, 1, 1, 1},
    {7, 5, 7, 5, 7},
    {7, 5, 7, 1, 7},
    {0, 0, 7, 0, 0},  // minus
}};

// Kinds spread round the colour wheel by the golden angle, so neighbouring numbers differ.
Color32 Hue(std::int32_t kind) {
  // Kind 1 lands at 137.5 degrees, kind 2 at 275.0 and kind 3 at 412.5 - 360 = 52.5. fmod keeps
  // the sign of a negative kind, so 360 is added below to bring the hue back onto the wheel.
  const double hue = std::fmod(static_cast<double>(kind) * 137.508, 360.0);
  const double h = (hue < 0 ? hue + 360.0 : hue) / 60.0;
  const double s = 0.55;
  const double v = 0.95;
  // c is the spread between the strongest and the weakest channel and m the floor under all three:
  // 0.5225 and 0.4275 here, so channels run from 109 to 242 and the near-black digits stand out on
  // every fill.
  const double c = v * s;
  const double x = c * (1 - std::abs(std::fmod(h, 2.0) - 1));
  const double m = v - c;
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h) % 6) {
    case 0:
      r = c;
      g = x;
      break;
    case 1:
      r = x;
      g = c;
      break;
    case 2:
      g = c;
      b = x;
      break;
    case 3:
      g = x;
      b = c;
      break;
    case 4:
      r = x;
      b = c;
      break;
    default:
      r = c;
      b = x;
      break;
  }
  const auto channel = [m](double value) { return static_cast<std::uint8_t>((value + m) * 255.0); };
  return {channel(r), channel(g), channel(b), 255};
}

class Canvas {
 public:
  explicit Canvas(engine::Texture2D& texture) : texture_(texture) {}

  // The upper bounds are exclusive and the rectangle is clipped to the texture, so callers may
  // pass coordinates outside it; an empty or reversed range paints nothing.
  void Fill(int x0, int y0, int x1, int y1, Color32 colour) {
    for (int y = std::max(0, y0); y < std::min(texture_.height(), y1); ++y)
      for (int x = std::max(0, x0); x < std::min(texture_.width(), x1); ++x)
        texture_.SetPixel(x, y, colour);
  }

  // Text centred on (cx, cy); y grows upwards as in the texture.
  void Number(std::int32_t value, int cx, int cy, Color32 colour) {
    const std::string text = std::to_string(value);
    // A digit is three dots wide with one dot of gap, and the last gap is not counted for
    // centring: "12" is 2 * 8 - 2 = 14 pixels wide and starts 7 left of cx.
    const int advance = 4 * kDigitScale;
    int x = cx - (static_cast<int>(text.size()) * advance - kDigitScale) / 2;
    const int top = cy + 5 * kDigitScale / 2;
    for (const char ch : text) {
      const auto& glyph = kGlyphs[ch == '-' ? 10 : static_cast<std::size_t>(ch - '0')];
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if ((static_cast<unsigned>(glyph[static_cast<std::size_t>(row)]) >>
               static_cast<unsigned>(2 - col)) &
              1U)
            Fill(x + col * kDigitScale, top - (row + 1) * kDigitScale, x + (col + 1) * kDigitScale,
                 top - row * kDigitScale, colour);
      x += advance;
    }
  }

 private:
  engine::Texture2D& texture_;
};

}  // namespace

engine::Color32 LevelPicture::KindColour(std::int32_t kind) { return Hue(kind); }

std::unique_ptr<engine::Texture2D> LevelPicture::Draw(const engine::Vector3IntList& layout,
                                                      const std::vector<std::int32_t>& kinds,
                                                      int scale) {
  if (layout.size() != kinds.size())
    throw std::invalid_argument("LevelPicture: one kind per position is needed");
  if (scale < 1 || scale > kMostScale)
    throw std::invalid_argument("LevelPicture: the scale must be from 1 to 8");
  // Integer division maps each block of scale x scale pixels to one source pixel: at scale 3, x
  // from 0 to 2 reads column 0. The recursion goes one level deep, since the inner call has scale
  // 1.
  if (scale > 1) {
    const auto small = Draw(layout, kinds, 1);
    auto large =
        std::make_unique<engine::Texture2D>(small->width() * scale, small->height() * scale);
    for (int y = 0; y < large->height(); ++y)
      for (int x = 0; x < large->width(); ++x)
        large->SetPixel(x, y, small->GetPixel(x / scale, y / scale));
    return large;
  }
  if (layout.empty()) return std::make_unique<engine::Texture2D>(1, 1);

  std::vector<engine::Vector2Int> cells;
  int minX = 0, maxX = 0, minY = 0, maxY = 0, minLayer = 0, maxLayer = 0;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const auto cell = TileUtils::IdToV2(layout[i].x);
    cells.push_back(cell);
    const bool first = i == 0;
    minX = first ? cell.x : std::min(minX, cell.x);
    maxX = first ? cell.x : std::max(maxX, cell.x);
    minY = first ? cell.y : std::min(minY, cell.y);
    maxY = first ? cell.y : std::max(maxY, cell.y);
    minLayer = first ? layout[i].y : std::min(minLayer, layout[i].y);
    maxLayer = first ? layout[i].y : std::max(maxLayer, layout[i].y);
  }
  const auto lift = [&](std::int32_t layer) { return TileGeometry::Lift(layer, minLayer); };
  const int layers = lift(maxLayer);
  const int tile = TileGeometry::kTilePixels;
  const int width = (maxX - minX) * kPixelsPerStep + tile + layers * kLayerShift + 2 * kMargin;
  const int height = (maxY - minY) * kPixelsPerStep + tile + layers * kLayerShift + 2 * kMargin;
  auto texture = std::make_unique<engine::Texture2D>(width, height);
  Canvas canvas(*texture);
  canvas.Fill(0, 0, width, height, {40, 44, 52, 255});

  std::vector<std::size_t> order(layout.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return layout[a].y < layout[b].y; });
  for (const std::size_t i : order) {
    const int shift = lift(layout[i].y) * kLayerShift;
    // Up and left: x starts from the full shift room and loses the tile's own shift, while y gains
    // it. With layers at 3 and a lift of 1, the tile stands two shifts to the right and one up.
    const int x0 = kMargin + (cells[i].x - minX) * kPixelsPerStep + (layers * kLayerShift - shift);
    const int y0 = kMargin + (cells[i].y - minY) * kPixelsPerStep + shift;
    constexpr int border = TileGeometry::kBorder;
    canvas.Fill(x0, y0, x0 + tile, y0 + tile, {20, 20, 24, 255});
    canvas.Fill(x0 + border, y0 + border, x0 + tile - border, y0 + tile - border, Hue(kinds[i]));
    if (layout[i].z != 1)
      canvas.Fill(x0 + 2, y0 + tile - 9, x0 + 9, y0 + tile - 2, {20, 20, 24, 255});
    canvas.Number(kinds[i], x0 + tile / 2, y0 + tile / 2, {15, 15, 15, 255});
  }
  return texture;
}

void LevelPicture::WritePng(const std::filesystem::path& file, const engine::Vector3IntList& layout,
                            const std::vector<std::int32_t>& kinds, int scale) {
  // Drawing comes before the file is opened, so arguments that Draw rejects leave an existing file
  // untouched.
  const auto png = Draw(layout, kinds, scale)->EncodeToPNG();
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (png.empty() || !out) throw std::runtime_error("cannot write the picture to " + file.string());
}
