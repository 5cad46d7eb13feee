/*
 * Checks two pieces of process-wide state: the table that maps layer names to numbers, and the
 * queue of pending GUI presses, matched to buttons by text. Both outlive a test, so the tests here
 * undo their names and clear their presses.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/engine/gui.hpp"
#include "platform/engine/layer_mask.hpp"

namespace {

using engine::GUI;
using engine::LayerMask;

TEST(LayerMask, NamesTheEngineLayersAndTheProjectOnes) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Static"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "unnamed layers are not found by the empty name";
  LayerMask::SetLayerName(8, "Static");
  LayerMask::SetLayerName(31, "Last");
  EXPECT_EQ(LayerMask::NameToLayer("Static"), 8);
  EXPECT_EQ(LayerMask::NameToLayer("Last"), 31);
  // -1 and 32 are out of range; 0, 5 and 7 lie below 8, the lowest layer renamed here.
  for (const int layer : {-1, 0, 5, 7, 32}) {
    EXPECT_THROW(LayerMask::SetLayerName(layer, "Mine"), std::invalid_argument) << layer;
  }
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5) << "an engine layer keeps its name";
  EXPECT_EQ(LayerMask::NameToLayer("Mine"), -1);
  LayerMask::SetLayerName(8, "");
  LayerMask::SetLayerName(31, "");
  EXPECT_EQ(LayerMask::NameToLayer("Static"), -1);
}

TEST(GUI, AButtonAnswersEachPressOfItsTextOnce) {
  GUI::ClearPresses();
  EXPECT_FALSE(GUI::Button({0, 0, 300, 300}, "TEST"));
  GUI::Press("TEST");
  GUI::Press("TEST");
  GUI::Press("OTHER");
  // Two presses were queued, so two calls succeed and the third fails; each success uses up one.
  EXPECT_TRUE(GUI::Button({0, 0, 300, 300}, "TEST"));
  EXPECT_TRUE(GUI::Button({0, 0, 300, 300}, "TEST"));
  EXPECT_FALSE(GUI::Button({0, 0, 300, 300}, "TEST"));
  EXPECT_TRUE(GUI::Button({0, 0, 10, 10}, "OTHER"));
  // Presses no button takes are held only so far.
  for (std::size_t i = 0; i < GUI::kMaxPendingPresses + 10; ++i) GUI::Press("NOBODY");
  int taken = 0;
  while (GUI::Button({}, "NOBODY")) ++taken;
  // Ten presses more than the limit were sent, and the extra ones are dropped.
  EXPECT_EQ(taken, static_cast<int>(GUI::kMaxPendingPresses));
  GUI::Press("TEST");
  GUI::ClearPresses();
  EXPECT_FALSE(GUI::Button({}, "TEST"));
}

}  // namespace
