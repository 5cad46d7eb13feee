#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/document_error.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/interface_components.hpp"
#include "support/log_capture.hpp"
#include "widgets/coin_fly.hpp"
#include "widgets/page_scroll.hpp"
#include "widgets/widgets_components.hpp"

namespace {

class WidgetsComponentsTest : public ::testing::Test {
 protected:
  WidgetsComponentsTest() {
    engine::RegisterInterfaceComponents(engine.components());
    RegisterWidgetComponents(engine.components());
  }
  testing_support::LogCapture log;
  engine::Engine engine;
};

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
  EXPECT_EQ(pager->MaxIndex, 3);  // from the template's page count
  EXPECT_NE(pager->content.Get(), nullptr);
  const CoinFly* coin = root.GetComponent<CoinFly>();
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->pointCount, 3);
  EXPECT_FLOAT_EQ(coin->pathY.Evaluate(1.0F), 2.0F);
  EXPECT_FLOAT_EQ(coin->pathY.Evaluate(0.5F), 1.0F);
}

TEST_F(WidgetsComponentsTest, BrokenCurvesAreRefused) {
  for (const char* curve : {R"([[0, 0], [0, 1]])", R"([[0]])", R"("up")", R"([[0, "a"]])"}) {
    const auto document = nlohmann::json::parse(
        std::string(R"({"name": "Coin", "components": [{"type": "CoinFly", "fields": {"path": )") +
        curve + "}}]}");
    EXPECT_THROW(engine.Instantiate(document), engine::DocumentError) << curve;
  }
  nlohmann::json many = nlohmann::json::array();
  for (int i = 0; i < 1000; ++i) many.push_back({i, i});
  const nlohmann::json document = {
      {"name", "Coin"}, {"components", {{{"type", "CoinFly"}, {"fields", {{"path", many}}}}}}};
  EXPECT_THROW(engine.Instantiate(document), engine::DocumentError);
}

}  // namespace
