/*
 * Drives a Toast with ShowMessage calls and stepped engine time, and checks what is on screen and
 * what waits behind it. The fixture builds a small canvas from a template and keeps pointers to
 * the toast's parts. Shown() folds those parts into one short string and Queue() lists the waiting
 * messages, so a test can compare whole states after a step. Calls made without a step between
 * them happen at the same instant. The last test uses a bare engine with no template.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "interface_fixture.hpp"
#include "platform/engine/animator.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/text.hpp"
#include "widgets/toast.hpp"
#include "widgets/widgets_components.hpp"

namespace {

using engine_testing::Node;
using engine_testing::Placed;
using engine_testing::Plain;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// A toast 600 units wide on the canvas; its background is centred, and the text fills the
// background less 100 units on each side, so it wraps at the width the toast leaves it.
class ToastTest : public engine_testing::InterfaceTest {
 protected:
  static constexpr float kToastWidth = 600;

  // The widget types are registered before Make runs, because the template names "Toast" as a
  // component type. The references in its fields are paths below the canvas.
  ToastTest() {
    RegisterWidgetComponents(engine.components());
    engine::GameObject& root =
        Make(Node("Canvas", {Plain("Canvas")},
                  {Node("Toast",
                        {Placed({0.5, 0.5}, {0.5, 0.5}, {kToastWidth, 200}), Plain("Animator"),
                         Plain("Toast", {{"messageText", {{"ref", "Toast/Background/Message"}}},
                                         {"backgroundTransform", {{"ref", "Toast/Background"}}},
                                         {"animator", {{"ref", "Toast"}}}})},
                        {Node("Background", {Placed({0.5, 0.5}, {0.5, 0.5}, {10, 10})},
                              {Node("Message", {Placed({0, 0}, {1, 1}, {-200, 0}),
                                                Plain("Text", {{"fontSize", 20}})})})})}));
    toast = root.transform().Find("Toast")->gameObject().GetComponent<Toast>();
    background = &root.transform().Find("Toast/Background")->gameObject();
    message = background->transform().Find("Message")->gameObject().GetComponent<engine::Text>();
    animator = toast->GetComponent<engine::Animator>();
  }

  // What shows: the message, and "+show" while the animator's parameter is set; "-" when the
  // background is down.
  std::string Shown() const {
    // Text left behind after hiding comes out as "-?" plus the text, so a comparison with "-" also
    // proves that the message was cleared.
    if (!background->activeSelf()) return message->text().empty() ? "-" : "-?" + message->text();
    return message->text() + (animator->GetBool("show") ? "+show" : "");
  }
  std::vector<std::string> Queue() const {
    std::vector<std::string> messages;
    for (const ToastInfo& info : toast->mToastInfoQueue) messages.push_back(info.message);
    return messages;
  }

  Toast* toast = nullptr;
  engine::GameObject* background = nullptr;
  engine::Text* message = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(ToastTest, StartsHiddenWithItsOwnWidthAsTheScreen) {
  EXPECT_EQ(toast->mScreenWidth, kToastWidth);
  EXPECT_EQ(Shown(), "-");
  EXPECT_FALSE(toast->mShowingToastInfo.has_value());
}

// With A, B, C, B the queue is B, C when the second B arrives; B equals the head and is dropped.
// With A, B, C, C the head is still B, so the second C goes in.
TEST_F(ToastTest, OnlyTheToastOnScreenAndTheHeadOfTheQueueAreComparedForRepeats) {
  const struct {
    std::vector<std::string> calls;
    std::string showing;
    std::vector<std::string> queued;
  } cases[] = {
      {{"A", "A"}, "A", {}},
      {{"A", "B", "A"}, "A", {"B"}},
      {{"A", "B", "B"}, "A", {"B"}},
      {{"A", "B", "C", "B"}, "A", {"B", "C"}},
      {{"A", "B", "C", "C"}, "A", {"B", "C", "C"}},  // C is behind B, so it is queued again
  };
  for (const auto& c : cases) {
    // The cases share one toast, so what the previous case left showing and queued is cleared by
    // hand.
    toast->mShowingToastInfo.reset();
    toast->mToastInfoQueue.clear();
    for (const std::string& text : c.calls) toast->ShowMessage(text, 1.0F);
    ASSERT_TRUE(toast->mShowingToastInfo.has_value());
    EXPECT_EQ(toast->mShowingToastInfo->message, c.showing);
    EXPECT_THAT(Queue(), ElementsAreArray(c.queued)) << ::testing::PrintToString(c.calls);
  }
}

// The first toast shows for 1 s and hides for 1 s, so the second starts at 2 s, shows for 0.5 s
// and hides until 3.5 s. The last sample, at 4 s, checks that nothing comes back.
TEST_F(ToastTest, EachToastTakesItsDurationAndOneSecondToHide) {
  toast->ShowMessage("one", 1.0F);
  toast->ShowMessage("two", 0.5F);
  std::vector<std::string> timeline{Shown()};
  for (int frame = 0; frame < 8; ++frame) {
    engine.Step(0.5);
    timeline.push_back(Shown());
  }
  EXPECT_THAT(timeline, ElementsAreArray<std::string>({
                            "one+show",  // 0 s
                            "one+show",  // 0.5
                            "one",       // 1: hiding
                            "one",       // 1.5
                            "two+show",  // 2: the next one follows at once
                            "two",       // 2.5
                            "two",       // 3
                            "-",         // 3.5: all done
                            "-",
                        }));
  EXPECT_FALSE(toast->mShowingToastInfo.has_value());
}

TEST_F(ToastTest, TheBackgroundFitsTheTextAndStaysInsideTheScreen) {
  toast->ShowMessage("Saved", 1.0F);
  const float shortWidth = message->preferredWidth();
  ASSERT_GT(shortWidth, 0.0F);
  const engine::Rect small = background->GetComponent<engine::RectTransform>()->rect();
  EXPECT_NEAR(small.width, shortWidth + Toast::BACKGROUND_TEXT_XSPACE, 1e-3F);
  EXPECT_NEAR(small.height, message->preferredHeight() + Toast::BACKGROUND_TEXT_YSPACE, 1e-3F);
  const float oneLine = small.height;
  // Lets the first toast finish, 2 s in all. A message sent earlier would be queued, and the sizes
  // below would still be those of "Saved".
  Frames(5, 0.5);

  // Far wider than the 300 units the margins leave of the 600: the background takes 500, and
  // the text wraps inside the 300 left for it onto more lines.
  const std::string wide =
      "This message is a good deal longer than any toast on this screen can hold on one line";
  toast->ShowMessage(wide, 1.0F);
  // Guards the test itself: a text that fitted in 300 units would not wrap.
  ASSERT_GT(message->preferredWidth(), kToastWidth - 300.0F);
  const engine::Rect large = background->GetComponent<engine::RectTransform>()->rect();
  EXPECT_FLOAT_EQ(large.width, kToastWidth - Toast::SCREEN_BACKGROUND_XSPACE);
  EXPECT_FLOAT_EQ(message->GetComponent<engine::RectTransform>()->rect().width,
                  kToastWidth - 300.0F);
  EXPECT_GT(large.height, oneLine + 20.0F);
  EXPECT_NEAR(large.height, message->preferredHeight() + Toast::BACKGROUND_TEXT_YSPACE, 1e-3F);
}

// A NaN duration is logged and counts as zero, so hiding starts with the first step and is over 1
// s later.
TEST_F(ToastTest, BadDurationsAndFloodsAreBounded) {
  toast->ShowMessage("broken", std::nanf(""));
  EXPECT_THAT(log.messages(), ::testing::Contains(HasSubstr("Toast: duration")));
  engine.Step(0.5);
  EXPECT_EQ(Shown(), "broken");  // shown for no time, now hiding
  Frames(2, 0.5);
  EXPECT_EQ(Shown(), "-");

  // The messages differ, so none is dropped as a repeat, and no step is taken, so none leaves the
  // queue. One goes on screen, kMaxQueuedToasts wait, and the rest are refused with a warning
  // apiece.
  for (int i = 0; i < 300; ++i) toast->ShowMessage("message " + std::to_string(i), 1e30F);
  EXPECT_EQ(toast->mToastInfoQueue.size(), Toast::kMaxQueuedToasts);
  EXPECT_EQ(log.Count(engine::LogType::Warning, "messages are waiting already"),
            300 - 1 - static_cast<int>(Toast::kMaxQueuedToasts));
}

// Deactivation ends the toast on screen without its hiding second but keeps the queue. "second"
// then starts within SetActive(true) itself, with no step needed.
TEST_F(ToastTest, AToastCutShortByDeactivationDoesNotBlockTheQueue) {
  toast->ShowMessage("first", 5.0F);
  toast->ShowMessage("second", 1.0F);
  toast->gameObject().SetActive(false);
  EXPECT_FALSE(toast->mShowingToastInfo.has_value());
  EXPECT_EQ(Shown(), "-");
  engine.Step(0.5);
  toast->ShowMessage("third", 1.0F);  // kept for later, quietly
  EXPECT_EQ(log.Count(engine::LogType::Error, "StartCoroutine"), 0);
  toast->gameObject().SetActive(true);
  EXPECT_EQ(Shown(), "second+show");
  EXPECT_THAT(Queue(), ElementsAreArray<std::string>({"third"}));
  Frames(2, 1.0);
  EXPECT_EQ(Shown(), "third+show");
  Frames(3, 1.0);
  EXPECT_EQ(Shown(), "-");
}

TEST(ToastOnDemand, AToastWithoutARectangleTakesAThousandUnits) {
  // Declared before the engine, so it is destroyed after it and outlives whatever the engine logs
  // while shutting down.
  testing_support::LogCapture log;
  engine::Engine engine;
  Toast* toast = Toast::Instance();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->mScreenWidth, 1000.0F);
  toast->ShowMessage("no parts", 0.5F);  // no text, background or animator: nothing to touch
  // Four steps make 2 s, past the 0.5 s of showing and the 1 s of hiding.
  for (int frame = 0; frame < 4; ++frame) engine.Step(0.5);
  EXPECT_FALSE(toast->mShowingToastInfo.has_value());
}

}  // namespace
