#include <gtest/gtest.h>

#include <map>
#include <string>

#include "level_fixtures.hpp"
#include "levelgen/clearability_check.hpp"
#include "levelgen/strict_generate_new.hpp"
#include "levelgen/tile_utils.hpp"

namespace {

using Result = ClearabilityCheck::Result;

// Plays the picks as a player would and says what went wrong, if anything.
std::string Replay(const engine::Vector3IntList& layout, const std::vector<std::int32_t>& kinds,
                   const std::vector<std::int32_t>& picks) {
  std::vector<bool> gone(layout.size(), false);
  std::map<std::int32_t, int> tray;
  int traySize = 0;
  for (const auto pick : picks) {
    const auto i = static_cast<std::size_t>(pick);
    if (i >= layout.size() || gone[i]) return "bad pick " + std::to_string(pick);
    for (std::size_t j = 0; j < layout.size(); ++j) {
      if (!gone[j] && layout[j].y > layout[i].y && TileUtils::Collide(layout[i].x, layout[j].x))
        return "tile " + std::to_string(pick) + " is covered";
    }
    gone[i] = true;
    if (++tray[kinds[i]] == 3) {
      tray[kinds[i]] = 0;
      traySize -= 2;
    } else if (++traySize == ClearabilityCheck::kTraySize) {
      return "tray full";
    }
  }
  if (picks.size() != layout.size()) return "tiles left";
  return "";
}

// One column of tiles on a cell, the first entry on top: picks are forced top-down.
engine::Vector3IntList Column(std::size_t height) {
  engine::Vector3IntList layout;
  for (std::size_t i = 0; i < height; ++i) layout.push_back({0, static_cast<int>(height - i), 1});
  return layout;
}

TEST(ClearabilityCheck, ForcedOrderIsJudgedByTheTray) {
  const struct {
    std::vector<std::int32_t> kinds;
    Result result;
  } cases[] = {
      // Five apart, then pairs: the tray peaks at six.
      {{1, 2, 3, 4, 5, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}, Result::Clearable},
      // Six apart: the next tile fills the seventh place without a triple.
      {{1, 2, 3, 4, 5, 6, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}, Result::NotClearable},
      {{1, 1, 2, 2}, Result::NotClearable},
  };
  for (const auto& c : cases) {
    const auto layout = Column(c.kinds.size());
    const auto verdict = ClearabilityCheck().Check(layout, c.kinds);
    EXPECT_EQ(verdict.result, c.result) << c.kinds.size();
    if (verdict.result == Result::Clearable) {
      EXPECT_EQ(Replay(layout, c.kinds, verdict.picks), "");
    }
  }
}

TEST(ClearabilityCheck, FindsAnOrderAmongFreeChoices) {
  // Seven kinds side by side under a lid of their partners: a careless order fills the tray.
  engine::Vector3IntList layout;
  std::vector<std::int32_t> kinds;
  for (int k = 0; k < 6; ++k) {
    layout.push_back({4 * k, 0, 1});
    layout.push_back({4 * k + 1, 1, 1});
    layout.push_back({4 * k + 2, 0, 1});
    kinds.insert(kinds.end(), {k + 1, k + 1, k + 1});
  }
  const auto verdict = ClearabilityCheck().Check(layout, kinds);
  ASSERT_EQ(verdict.result, Result::Clearable);
  EXPECT_EQ(Replay(layout, kinds, verdict.picks), "");
}

TEST(ClearabilityCheck, ReportsUnknownWhenTheBudgetRunsOut) {
  const auto layout = levelgen_testing::DemoLayout("medium");
  StrictGenerateNew generator(layout, nullptr);
  generator.Seed(3);
  const auto kinds = generator.OnRandom();
  EXPECT_EQ(ClearabilityCheck(5).Check(layout, kinds).result, Result::Unknown);
  EXPECT_THROW(ClearabilityCheck().Check(layout, {1, 1, 1}), std::invalid_argument);
}

// The generator's promise, checked by a search that knows nothing of the dealing.
TEST(ClearabilityCheck, GeneratedDemoLevelsCanBeCleared) {
  const auto gentle = engine::AnimationCurve::Linear(0, 0, 1, 0.5F);
  const auto rising = engine::AnimationCurve::Linear(0, 0.3F, 1, 1);
  const engine::AnimationCurve* curves[] = {nullptr, &gentle, &rising};
  for (const char* name : {"pyramid_small", "medium", "large"}) {
    const auto layout = levelgen_testing::DemoLayout(name);
    for (int seed = 1; seed <= 6; ++seed) {
      for (const int kinds : {-1, 12}) {
        StrictGenerateNew generator(layout, curves[seed % 3]);
        generator.Seed(seed);
        generator.M14(kinds);
        const auto cards = generator.OnRandom();
        if (generator.FellBack()) continue;
        const auto verdict = ClearabilityCheck().Check(layout, cards);
        ASSERT_EQ(verdict.result, Result::Clearable)
            << name << " seed " << seed << " kinds " << kinds;
        EXPECT_EQ(Replay(layout, cards, verdict.picks), "") << name << " seed " << seed;
      }
    }
  }
}

}  // namespace
