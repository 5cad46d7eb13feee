/*
 * Runs the demo window from its prefab and scripts, from opening to destruction, and checks what
 * it shows, logs and releases. The fixture registers the scripts before the test instantiates the
 * prefab; the test then steps to fixed frames and reads the components in between. The registry
 * count taken at the start must be reached again at the end, so a handle left behind fails the
 * test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/engine/game_object.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/engine/text.hpp"
#include "scriptbound_fixture.hpp"

namespace scriptbound_testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string Read(const std::string& address) {
  // A file that cannot be opened gives an empty string; for the prefab that surfaces as a JSON
  // parse error.
  std::ifstream file(std::string(PILEWISE_DEMO_CONTENT "/") + address, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The demo content's window template with its own scripts, read from the source tree.
class DemoWindowTest : public ScriptboundTest {
 protected:
  DemoWindowTest() {
    for (const char* script :
         {"demo_window", "demo_title", "demo_coin", "demo_flying_coin", "demo_pager"}) {
      const std::string address = std::string("Assets/LuaScripts/demo/") + script + ".lua.txt";
      scripts[address] = Read(address);
    }
  }
  std::vector<std::string> DemoLines() const {
    std::vector<std::string> lines;
    for (const auto& message : log.messages()) {
      // Searching backwards from position 0 can only match at the start, so this is a prefix
      // check.
      if (message.rfind("[demo] ", 0) == 0) lines.push_back(message);
    }
    return lines;
  }
};

TEST_F(DemoWindowTest, TheWindowOpensCountsClosesWithItsAnimationAndLeavesNothingBehind) {
  const int before = RegistryReferences(*runtime);
  const auto document =
      nlohmann::json::parse(Read("Assets/Art/UIPrefab/DemoWindow/DemoWindow.prefab"));
  // Weak, because the window destroys itself during the test and Get must then answer null. The
  // plain pointers toast and strip are read only before that point.
  const engine::WeakRef<engine::GameObject> window(&Instantiate(document));
  const auto* toast = window->transform()
                          .Find("Toast/Background/Message")
                          ->gameObject()
                          .GetComponent<engine::Text>();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->text(), "");
  Frames(10);
  EXPECT_EQ(toast->text(), "Reward collected: 25 coins");
  const auto* strip =
      window->transform().Find("Pager/Strip")->gameObject().GetComponent<engine::RectTransform>();
  ASSERT_NE(strip, nullptr);
  // The swipe turned one page and the jump two more: the strip rests on the fourth page.
  Frames(69);
  // The logged page numbers count from 0, so page 3 is the fourth page, three steps of 600 to the
  // left.
  EXPECT_FLOAT_EQ(strip->anchoredPosition.x, -1800);
  // 10 + 69 + 71 makes 150 frames, enough for the closing animation and the destruction to finish.
  Frames(71);
  EXPECT_EQ(window.Get(), nullptr);
  EXPECT_THAT(DemoLines(),
              ElementsAre("[demo] window \"Daily reward\" opens (animator On = true)",
                          "[demo] title shows \"Daily reward\"", "[demo] coins 1",
                          "[demo] pager reports page 1", "[demo] pager jumps from page 1 to page 3",
                          "[demo] coins 2", "[demo] coin landed", "[demo] pager reports page 3",
                          "[demo] window closes", "[demo] coins 3", "[demo] window fades",
                          "[demo] window dismissed", "[demo] window closed",
                          "[demo] window destroyed", "[demo] coin counter removed at 3 of 25"));
  EXPECT_THAT(Errors(), IsEmpty());
  EXPECT_EQ(RegistryReferences(*runtime), before);
}

}  // namespace
}  // namespace scriptbound_testing
