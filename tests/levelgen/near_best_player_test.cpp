/*
 * Plays seeded levels with a player whose skill runs from 0 to 1 and judges it from the outside.
 * Recorded moves are replayed by a referee, clear rates are compared across skills and sights, and
 * single decisions are examined on flat rows where no tile covers another. A PlayTable holds the
 * board and tray a play starts from, and Play reports the outcome and, when given a vector, the
 * moves. All chance comes from fixed seeds, which is what lets the statistical limits be tight.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "level_fixtures.hpp"
#include "levelgen/clearability_check.hpp"
#include "levelgen/near_best_player.hpp"
#include "levelgen/play_table.hpp"
#include "levelgen/strict_generate_new.hpp"

namespace {

using levelgen_testing::Deal;

// Plays levels * plays games and returns the share cleared. Both counts must be above zero: 0.0 /
// 0 is NaN, and a comparison with NaN fails.
double ClearRate(const engine::Vector3IntList& layout, double skill, Sight sight, int levels,
                 int plays) {
  const NearBestPlayer player(skill);
  int cleared = 0;
  for (std::int32_t seed = 1; seed <= levels; ++seed) {
    // One const table serves every play of a level, so the plays start from the same deal and
    // differ in their seed alone.
    const PlayTable table(layout, Deal(layout, seed, 12), sight);
    for (int play = 0; play < plays; ++play)
      cleared += player.Play(table, SimulatedPlayer::PlaySeed(seed, static_cast<std::size_t>(play)))
                         .cleared
                     ? 1
                     : 0;
  }
  // The cast comes before the division; in integers, 143 clears out of 144 would give 0.
  return static_cast<double>(cleared) / (levels * plays);
}

TEST(NearBestPlayer, EveryMoveKeepsTheTrayRulesWhenRefereed) {
  const struct {
    const char* layout;
    double skill;
    Sight sight;
    PlayAids aids;
  } cases[] = {
      {"pyramid_small", 0.0, Sight::Edges, {}},
      {"medium", 1.0, Sight::All, {}},
      {"medium", 0.6, Sight::Layer, {1, 2, 1}},
      {"large", 0.9, Sight::Edges, {2, 0, 2}},
      {"deep_columns", 1.0, Sight::Free, {0, 3, 0}},
      {"mixed_columns", 0.5, Sight::Edges, {3, 3, 3}},
  };
  for (const auto& c : cases) {
    const auto layout = levelgen_testing::DemoLayout(c.layout);
    const NearBestPlayer player(c.skill, c.aids);
    for (std::int32_t seed = 1; seed <= 4; ++seed) {
      const auto kinds = Deal(layout, seed, 10);
      std::vector<PlayMove> moves;
      const auto outcome = player.Play(PlayTable(layout, kinds, c.sight),
                                       SimulatedPlayer::PlaySeed(seed, 0), &moves);
      // The referee gets only the layout, kinds and moves, not the sight, so it judges the tray
      // rules and not what the player was able to see.
      const auto replayed = ClearabilityCheck::Replay(layout, kinds, moves);
      const std::string where = std::string(c.layout) + " seed " + std::to_string(seed) +
                                " skill " + std::to_string(c.skill);
      EXPECT_TRUE(replayed.legal) << where << ": " << replayed.fault;
      EXPECT_EQ(replayed.cleared, outcome.cleared) << where;
      EXPECT_EQ(replayed.tilesLeft, outcome.tilesLeft) << where;
    }
  }
}

// The scale must spread: each step up in skill clears more, from none at all alike to most
// at always the best.
TEST(NearBestPlayer, ClearRatesRiseAcrossTheSkillScale) {
  for (const char* name : {"pyramid_small", "medium"}) {
    const auto layout = levelgen_testing::DemoLayout(name);
    std::vector<double> rates;
    for (const double skill : {0.0, 0.5, 0.7, 1.0})
      rates.push_back(ClearRate(layout, skill, Sight::Edges, 12, 12));
    // Each rate comes from 12 * 12 = 144 games, so below 0.05 means at most 7 clears. In the loop,
    // a step of more than 0.05 means at least 8 more clears than the skill before.
    EXPECT_LT(rates[0], 0.05) << name;
    for (std::size_t n = 1; n < rates.size(); ++n)
      EXPECT_GT(rates[n], rates[n - 1] + 0.05) << name << " step " << n;
    EXPECT_GT(rates.back(), 0.6) << name;
  }
}

// Losses of clearable levels come mostly from what the player cannot see under tiles.
TEST(NearBestPlayer, SeeingUnderTilesClearsMoreOften) {
  const auto layout = levelgen_testing::DemoLayout("pyramid_small");
  // Each sight gets 20 * 5 = 100 games, so a margin of 0.3 stands for 30 games, and seeing all may
  // trail the edges by about two games of chance.
  const double free = ClearRate(layout, 1.0, Sight::Free, 20, 5);
  const double edges = ClearRate(layout, 1.0, Sight::Edges, 20, 5);
  const double all = ClearRate(layout, 1.0, Sight::All, 20, 5);
  EXPECT_GT(edges, free + 0.3);
  EXPECT_GE(all, edges - 0.02);
}

TEST(NearBestPlayer, FinishingATripleScoresBestAndFillingTheTrayWorst) {
  // Nine free tiles; the tray gets 2 3 4 5 and two 1s, which leaves a 6, a 1 and a 7 free.
  const auto layout = levelgen_testing::FreeRow(9);
  // Scores are looked up by tile index, not by kind: tile 4 holds the 6, tile 7 the last 1 and
  // tile 8 the 7.
  const std::vector<std::int32_t> kinds{2, 3, 4, 5, 6, 1, 1, 1, 7};
  PlayTable table(layout, kinds, Sight::All);
  for (const std::int32_t tile : {0, 1, 2, 3, 5, 6}) table.Pick(tile);
  const auto scores = NearBestPlayer::Score(table, -1);
  ASSERT_EQ(scores.size(), 3U);
  const auto score = [&](std::int32_t tile) {
    for (const auto& c : scores)
      if (c.tile == tile) return c.score;
    // A missing tile is recorded as a failure here, as the 0.0 returned could pass for a real
    // score.
    ADD_FAILURE() << "no score for tile " << tile;
    return 0.0;
  };
  // The third 1 finishes a triple; the 6 and the 7 would fill the tray.
  EXPECT_GT(score(7), score(4));
  EXPECT_GT(score(7), score(8));
  EXPECT_LT(score(4), 0);
  EXPECT_LT(score(8), 0);
  // Skill 1 takes the best score every time.
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    std::vector<PlayMove> moves;
    // The play carries on from the six tiles already in the tray, so its first move is the
    // decision scored above.
    NearBestPlayer(1.0).Play(table, seed, &moves);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.front().tiles, (std::vector<std::int32_t>{7}));
  }
}

TEST(NearBestPlayer, TheScaleEndsAtAllAlikeAndAlwaysTheBest) {
  EXPECT_EQ(NearBestPlayer::Temperature(1.0), 0.0);
  EXPECT_TRUE(std::isinf(NearBestPlayer::Temperature(0.0)));
  EXPECT_GT(NearBestPlayer::Temperature(0.5), NearBestPlayer::Temperature(0.9));
  EXPECT_THROW(NearBestPlayer(-0.1), std::invalid_argument);
  // The skill of 0.5 is in range, so only the aid count of -1 can cause this throw.
  EXPECT_THROW(NearBestPlayer(0.5, {-1, 0, 0}), std::invalid_argument);
  // At skill 0 every free tile is as likely as another: the first pick of a row of nine
  // lands on each of them over many plays.
  const auto layout = levelgen_testing::FreeRow(9);
  const PlayTable table(layout, {1, 1, 1, 2, 2, 2, 3, 3, 3});
  std::vector<int> first(9);
  for (std::uint32_t seed = 0; seed < 900; ++seed) {
    std::vector<PlayMove> moves;
    NearBestPlayer(0.0).Play(table, seed, &moves);
    ++first[static_cast<std::size_t>(moves.front().tiles.front())];
  }
  // An even spread gives 900 / 9 = 100 first picks per tile with a standard deviation of about
  // 9.4, so 60 lies more than four deviations below and still catches a tile that is neglected.
  for (const int count : first) EXPECT_GT(count, 60);
}

TEST(NearBestPlayer, TheSameSeedPlaysTheSameWay) {
  const auto layout = levelgen_testing::DemoLayout("medium");
  const auto kinds = Deal(layout, 4, 10);
  // Each call builds a new table and joins the tiles of all moves in order, so two plays compare
  // equal when they handled the same tiles in the same sequence.
  const auto play = [&](std::uint32_t seed) {
    std::vector<PlayMove> moves;
    NearBestPlayer(0.7, {1, 1, 1}).Play(PlayTable(layout, kinds, Sight::Edges), seed, &moves);
    std::vector<std::int32_t> flat;
    for (const auto& m : moves) flat.insert(flat.end(), m.tiles.begin(), m.tiles.end());
    return flat;
  };
  EXPECT_EQ(play(9), play(9));
  EXPECT_NE(play(9), play(10));
}

}  // namespace
