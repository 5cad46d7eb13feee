#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "interface_fixture.hpp"
#include "platform/engine/font_atlas.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/engine/text.hpp"

namespace engine_testing {
namespace {

using engine::CanvasDrawItem;
using engine::Rect;
using nlohmann::json;

Rect Bounds(const CanvasDrawItem& item) {
  float left = 1e9F, bottom = 1e9F, right = -1e9F, top = -1e9F;
  for (const auto& v : item.mesh.vertices) {
    left = std::min(left, v.x);
    bottom = std::min(bottom, v.y);
    right = std::max(right, v.x);
    top = std::max(top, v.y);
  }
  return {left, bottom, right - left, top - bottom};
}

class TextMeshTest : public InterfaceTest {
 protected:
  // A text in a 160 x 80 rect whose lower-left corner is at (20, 10) on the screen.
  engine::Text& MakeText(json fields) {
    auto& root = Make(Node("Canvas", {Plain("Canvas")},
                           {Node("Label", {Placed({0, 0}, {0, 0}, {160, 80}, {20, 10}, {0, 0}),
                                           Plain("Text", std::move(fields))})}));
    return *root.transform().Find("Label")->gameObject().GetComponent<engine::Text>();
  }
  CanvasDrawItem OnlyItem() {
    auto items = Items();
    if (items.size() != 1) throw std::logic_error("expected one item");
    return items.front();
  }
};

TEST_F(TextMeshTest, GlyphsAreQuadsOfTheFontAtlasInTheTextsColour) {
  MakeText({{"text", "Hi"}, {"fontSize", 20}, {"color", {0, 1, 0, 1}}});
  const auto item = OnlyItem();
  ASSERT_NE(engine::FontAtlas::Shared(), nullptr);
  EXPECT_EQ(item.texture, engine::FontAtlas::Shared()->texture());
  EXPECT_EQ(item.mesh.vertices.size(), 2U * 4U);
  EXPECT_THAT(item.mesh.colors, ::testing::Each(engine::Color32{0, 255, 0, 255}));
  // Upper-left: the capital's top sits a little below the rect's top, the first glyph near its
  // left edge; a 20 unit font is about 15 pixels from baseline to cap height.
  const Rect box = Bounds(item);
  EXPECT_NEAR(box.x, 20, 3);
  EXPECT_NEAR(box.y + box.height, 90, 6);
  EXPECT_GT(box.height, 12);
  EXPECT_LT(box.height, 20);
  // Anti-aliased: the coverage the quads sample has edge values between none and full.
  std::set<int> coverage;
  const auto& atlas = *item.texture;
  const auto side = static_cast<float>(atlas.width());
  for (int y = static_cast<int>(item.mesh.uv[0].y * side);
       y < static_cast<int>(item.mesh.uv[2].y * side); ++y) {
    for (int x = static_cast<int>(item.mesh.uv[0].x * side);
         x < static_cast<int>(item.mesh.uv[2].x * side); ++x) {
      coverage.insert(atlas.GetPixel(x, y).a);
    }
  }
  EXPECT_TRUE(
      std::any_of(coverage.begin(), coverage.end(), [](int a) { return a > 0 && a < 255; }));
}

TEST_F(TextMeshTest, AlignmentPlacesTheLinesInTheRect) {
  struct Case {
    const char* alignment;
    float centreX;  // where the text's middle lands, as a fraction of the rect
    float centreY;
  };
  const Case cases[] = {{"UpperLeft", 0.0F, 1.0F},  {"MiddleCenter", 0.5F, 0.5F},
                        {"LowerRight", 1.0F, 0.0F}, {"UpperRight", 1.0F, 1.0F},
                        {"MiddleLeft", 0.0F, 0.5F}, {"LowerCenter", 0.5F, 0.0F}};
  for (const auto& c : cases) {
    auto& text = MakeText({{"text", "Mm"}, {"fontSize", 20}, {"alignment", c.alignment}});
    const Rect box = Bounds(OnlyItem());
    const float midX = box.x + box.width / 2;
    const float midY = box.y + box.height / 2;
    // The text's own half size away from the rect's edge, or at its middle.
    const float expectX = 20 + 160 * c.centreX + (c.centreX == 0.0F ? box.width / 2 : 0) -
                          (c.centreX == 1.0F ? box.width / 2 : 0);
    const float expectY = 10 + 80 * c.centreY + (c.centreY == 0.0F ? box.height / 2 : 0) -
                          (c.centreY == 1.0F ? box.height / 2 : 0);
    EXPECT_NEAR(midX, expectX, 4) << c.alignment;
    EXPECT_NEAR(midY, expectY, 7) << c.alignment;
    engine.DestroyImmediate(&text.transform().root().gameObject());
  }
}

TEST_F(TextMeshTest, WrappingBreaksAtSpacesAndOverflowDoesNot) {
  const std::string line = "wide words wrap here";
  MakeText({{"text", line}, {"fontSize", 20}});
  const Rect wrapped = Bounds(OnlyItem());
  EXPECT_LE(wrapped.x + wrapped.width, 180.5F);
  EXPECT_GT(wrapped.height, 30);  // more than one line
  engine.DestroyImmediate(&engine.Find("Canvas")->transform().root().gameObject());

  MakeText({{"text", line}, {"fontSize", 20}, {"horizontalOverflow", "Overflow"}});
  const Rect running = Bounds(OnlyItem());
  EXPECT_GT(running.x + running.width, 180);
  EXPECT_LT(running.height, 25);
}

TEST_F(TextMeshTest, LinesThatDoNotFitAreDroppedUnlessTheTextOverflows) {
  auto& text = MakeText({{"text", "one\ntwo\nthree\nfour\nfive"}, {"fontSize", 20}});
  const Rect truncated = Bounds(OnlyItem());
  EXPECT_GE(truncated.y, 10);
  text.set_verticalOverflow(engine::Text::VerticalWrap::Overflow);
  EXPECT_LT(Bounds(OnlyItem()).y, 10);
  text.set_fontSize(200);
  text.set_verticalOverflow(engine::Text::VerticalWrap::Truncate);
  EXPECT_TRUE(Items().empty());
}

TEST_F(TextMeshTest, ACharacterTheFontLacksIsABoxAndIsCounted) {
  // U+E000 is a private-use character: no font ships a glyph for it.
  auto& text = MakeText({{"text",
                          "A\xEE\x80\x80"
                          "B\xFF"},
                         {"fontSize", 20}});
  const auto item = OnlyItem();
  // A, B and the malformed byte (read as U+FFFD, which the font has) are glyphs; the
  // private-use character is a box of four bars.
  EXPECT_EQ(text.missingGlyphCount(), 1);
  EXPECT_EQ(item.mesh.vertices.size(), (3U + 4U) * 4U);
}

TEST_F(TextMeshTest, PreferredWidthIsTheUnwrappedLineAndHeightFollowsTheWrapping) {
  const std::string line = "wide words wrap here";
  auto& text = MakeText({{"text", line}, {"fontSize", 20}, {"horizontalOverflow", "Overflow"}});
  const Rect running = Bounds(OnlyItem());
  // The glyphs end within a pixel or two of the pen (the last one's right bearing).
  EXPECT_NEAR(text.preferredWidth(), running.x + running.width - 20, 3);
  EXPECT_GT(text.preferredWidth(), 160);
  const float oneLine = text.preferredHeight();
  EXPECT_NEAR(oneLine, running.height, 8);  // ascender to descender around the glyphs

  text.set_text(line + "\n" + line);
  const float step = text.preferredHeight() - oneLine;
  EXPECT_GT(step, 15);
  EXPECT_GT(text.preferredWidth(), 160);  // the widest line, not the sum

  // Wrapped at the 160 units of its rect: several whole lines; in a wide rect, one.
  text.set_text(line);
  text.set_horizontalOverflow(engine::Text::HorizontalWrap::Wrap);
  const float lines = (text.preferredHeight() - oneLine) / step + 1;
  EXPECT_GE(lines, 2);
  EXPECT_NEAR(lines, std::round(lines), 1e-3);
  text.GetComponent<engine::RectTransform>()->sizeDelta.x = 2000;
  EXPECT_FLOAT_EQ(text.preferredHeight(), oneLine);

  // Twice the size, about twice as wide (glyph advances are whole pixels at each size); above
  // the font atlas's largest size as well.
  for (const int size : {20, 200}) {
    text.set_fontSize(size);
    const float width = text.preferredWidth();
    text.set_fontSize(2 * size);
    EXPECT_NEAR(text.preferredWidth(), 2 * width, 0.03 * width) << size;
  }
  text.set_text("");
  EXPECT_EQ(text.preferredWidth(), 0);
  EXPECT_EQ(text.preferredHeight(), 0);
}

}  // namespace
}  // namespace engine_testing
