/*
 * Builds objects from JSON templates and checks that the component fields arrive as written, or
 * that a broken template is refused. Each test parses or assembles a document, passes it to
 * Instantiate and then looks up components on the resulting tree. The refusal cases expect a
 * DocumentError, and they cover wrong shapes, unknown names, numbers out of range and lists that
 * are too long. One template is read from the fuzzing corpus, so the working directory of the
 * source tree matters to that test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/document_error.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/grid_layout_group.hpp"
#include "platform/engine/interface_components.hpp"
#include "platform/engine/scroll_rect.hpp"
#include "platform/engine/transform.hpp"
#include "support/log_capture.hpp"
#include "widgets/coin_fly.hpp"
#include "widgets/grid_layouy_group_mid.hpp"
#include "widgets/image_anim.hpp"
#include "widgets/keyboardtest2.hpp"
#include "widgets/page_scroll.hpp"
#include "widgets/sao_guang.hpp"
#include "widgets/scroll_to_draw.hpp"
#include "widgets/toast.hpp"
#include "widgets/uv_modifier.hpp"
#include "widgets/widgets_components.hpp"

namespace {

class WidgetsComponentsTest : public ::testing::Test {
 protected:
  // Both sets are needed before a template is read: the documents mix interface types such as
  // RectTransform and Image with the widgets' own types.
  WidgetsComponentsTest() {
    engine::RegisterInterfaceComponents(engine.components());
    RegisterWidgetComponents(engine.components());
  }
  // Destroyed after the engine, since members go in reverse order of declaration.
  testing_support::LogCapture log;
  engine::Engine engine;
};

// "content" refers to Strip, which is declared further down as a child, so the reference has to
// resolve against the finished tree. The curve mixes a key of four numbers with a key of two, and
// both forms are accepted.
TEST_F(WidgetsComponentsTest, TemplatesSetTheWidgetsFields) {
  const auto document = nlohmann::json::parse(R"({
    "name": "Pager",
    "components": [
      { "type": "RectTransform" },
      { "type": "PageScroll",
        "fields": { "content": { "ref": "Strip" }, "PageNum": 4, "SingleItemWidth": 300 } },
      { "type": "CoinFly",
        "fields": { "pointCount": 3, "flyTime": 0.25, "pathY": [[0, 0, 0, 0], [1, 2]] } }
    ],
    "children": [ { "name": "Strip", "components": [ { "type": "RectTransform" } ] } ]
  })");
  engine::GameObject& root = engine.Instantiate(document);
  const PageScroll* pager = root.GetComponent<PageScroll>();
  ASSERT_NE(pager, nullptr);
  // Page indices start at 0, so 4 pages give a last index of 3.
  EXPECT_EQ(pager->MaxIndex, 3);  // from the template's page count
  EXPECT_NE(pager->content.Get(), nullptr);
  const CoinFly* coin = root.GetComponent<CoinFly>();
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->pointCount, 3);
  EXPECT_FLOAT_EQ(coin->pathY.Evaluate(1.0F), 2.0F);
  // Halfway in time between the keys (0, 0) and (1, 2) the curve is at half the value, 1.
  EXPECT_FLOAT_EQ(coin->pathY.Evaluate(0.5F), 1.0F);
}

// In turn: two keys at the same time, a key with no value, a string where the list of keys
// belongs, and a value that is not a number.
TEST_F(WidgetsComponentsTest, BrokenCurvesAreRefused) {
  for (const char* curve : {R"([[0, 0], [0, 1]])", R"([[0]])", R"("up")", R"([[0, "a"]])"}) {
    const auto document = nlohmann::json::parse(
        std::string(R"({"name": "Coin", "components": [{"type": "CoinFly", "fields": {"path": )") +
        curve + "}}]}");
    EXPECT_THROW(engine.Instantiate(document), engine::DocumentError) << curve;
  }
  // These keys are well formed and rise in time, so it is their number that gets the curve
  // refused.
  nlohmann::json many = nlohmann::json::array();
  for (int i = 0; i < 1000; ++i) many.push_back({i, i});
  // In nlohmann's brace form a list made up of name and value pairs becomes an object; the extra
  // pair of braces around it makes "components" an array of one.
  const nlohmann::json document = {
      {"name", "Coin"}, {"components", {{{"type", "CoinFly"}, {"fields", {{"path", many}}}}}}};
  EXPECT_THROW(engine.Instantiate(document), engine::DocumentError);
}

// The layouts and the scroll view of a list template, every grid field set; the fuzzing corpus
// has the same document.
TEST_F(WidgetsComponentsTest, TemplatesCarryGridsAndScrollViews) {
  std::ifstream file(std::string(PILEWISE_SOURCE_DIR) + "/fuzz/corpus/document/grid_layouts.json");
  // Stops here with a clear message when the file cannot be opened; otherwise the parser would
  // throw on an empty stream.
  ASSERT_TRUE(file) << "the corpus document";
  engine::GameObject& root = engine.Instantiate(nlohmann::json::parse(file));
  const auto* view = root.transform().Find("View")->gameObject().GetComponent<engine::ScrollRect>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->movementType, engine::ScrollRect::MovementType::Elastic);
  EXPECT_NE(view->content.Get(), nullptr);
  const auto* mid =
      root.transform().Find("View/Grid")->gameObject().GetComponent<GridLayouyGroupMid>();
  ASSERT_NE(mid, nullptr);
  EXPECT_EQ(mid->padding, (engine::RectOffset{4, 4, 8, 8}));
  EXPECT_EQ(mid->childAlignment, engine::TextAnchor::UpperCenter);
  EXPECT_EQ(mid->cellSize, (engine::Vector2{60, 60}));
  EXPECT_EQ(mid->constraint, engine::GridLayoutGroup::Constraint::FixedColumnCount);
  EXPECT_EQ(mid->constraintCount, 3);
  // The grid nested in cell B carries the start corner and axis, which the outer grid's checks
  // leave out.
  const auto* inner =
      root.transform().Find("View/Grid/B")->gameObject().GetComponent<engine::GridLayoutGroup>();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->startCorner, engine::GridLayoutGroup::Corner::LowerRight);
  EXPECT_EQ(inner->startAxis, engine::GridLayoutGroup::Axis::Vertical);
  // Three numbers where padding needs four, an offset and a count of 1e12, too large for a 32-bit
  // integer, a corner name that does not exist, and a cell size with one number.
  for (const char* bad :
       {R"("padding": [1, 2, 3])", R"("padding": [1, 2, 3, 1e12])", R"("startCorner": "Middle")",
        R"("constraintCount": 1e12)", R"("cellSize": [1])"}) {
    const auto document = nlohmann::json::parse(
        std::string(R"({"name": "G", "components": [{"type": "GridLayoutGroup", "fields": {)") +
        bad + "}}]}");
    EXPECT_THROW(engine.Instantiate(document), engine::DocumentError) << bad;
  }
}

// Label carries both a RectTransform and a Text, and three fields of two widgets refer to it by
// name. The other components sit together on Root.
TEST_F(WidgetsComponentsTest, TemplatesPlaceTheSmallEffects) {
  const auto document = nlohmann::json::parse(R"({
    "name": "Root",
    "components": [ { "type": "RectTransform" }, { "type": "Button" }, { "type": "Image" },
      { "type": "Animator" },
      { "type": "Toast", "fields": { "messageText": { "ref": "Label" },
          "backgroundTransform": { "ref": "Label" }, "animator": { "ref": "" } } },
      { "type": "ScrollToDraw", "fields": { "DrowBtn": { "ref": "" },
          "ArardImgArr": [ { "ref": "" }, { "ref": "" } ], "totalImgCount": 6,
          "elementHeight": 80, "AniMoveSpeed": 2, "targetIndex": 1 } },
      { "type": "ImageAnim", "fields": { "Property": [
          { "name": "_Tint", "type": "Color", "enable": true } ] } },
      { "type": "UVModifier", "fields": { "img": { "ref": "" } } },
      { "type": "SaoGuang", "fields": { "image": { "ref": "" }, "_value": 0.5 } },
      { "type": "KEYBOARDTEST2", "fields": { "displayText": { "ref": "Label" },
          "button": { "ref": "" } } } ],
    "children": [ { "name": "Label",
      "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ]
  })");
  engine::GameObject& root = engine.Instantiate(document);
  const auto* toast = root.GetComponent<Toast>();
  ASSERT_NE(toast, nullptr);
  EXPECT_NE(toast->messageText.Get(), nullptr);
  EXPECT_NE(toast->animator.Get(), nullptr);
  const auto* reel = root.GetComponent<ScrollToDraw>();
  ASSERT_NE(reel, nullptr);
  EXPECT_EQ(reel->ArardImgArr.size(), 2U);
  EXPECT_EQ(reel->totalImgCount, 6);
  EXPECT_EQ(reel->elementHeight, 80);
  EXPECT_EQ(reel->targetIndex, 1);
  ASSERT_NE(root.GetComponent<ImageAnim>(), nullptr);
  // at() throws on an empty list, so a property that was not read fails the test instead of
  // reading out of bounds.
  EXPECT_EQ(root.GetComponent<ImageAnim>()->Property.at(0).name, "_Tint");
  EXPECT_NE(root.GetComponent<UVModifier>()->img.Get(), nullptr);
  EXPECT_EQ(root.GetComponent<SaoGuang>()->_value, 0.5F);
  EXPECT_NE(root.GetComponent<KEYBOARDTEST2>()->displayText.Get(), nullptr);

  // A property without its type, an object where the list of properties belongs, and a reference
  // to an object that is not in the document.
  for (const char* broken : {R"("ImageAnim", "fields": {"Property": [{"name": "_A"}]})",
                             R"("ImageAnim", "fields": {"Property": {"name": "_A"}})",
                             R"("ScrollToDraw", "fields": {"ArardImgArr": [{"ref": "None"}]})"}) {
    const auto bad = nlohmann::json::parse(
        std::string(R"({"name": "Bad", "components": [{"type": "Image"}, {"type": )") + broken +
        "}]}");
    EXPECT_THROW(engine.Instantiate(bad), engine::DocumentError) << broken;
  }
  // The template above has two entries of this same form and is accepted, so here the length of
  // 5000 is what is refused.
  nlohmann::json many = nlohmann::json::array();
  for (int i = 0; i < 5000; ++i) many.push_back({{"ref", ""}});
  const nlohmann::json flood = {
      {"name", "Flood"},
      {"components",
       {{{"type", "Image"}}, {{"type", "ScrollToDraw"}, {"fields", {{"ArardImgArr", many}}}}}}};
  EXPECT_THROW(engine.Instantiate(flood), engine::DocumentError);
}

}  // namespace
