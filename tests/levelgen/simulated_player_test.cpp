/*
 * Runs simulated games on seeded deals and on hand-built columns, and checks the player's account
 * of each game against a referee that replays its moves from the layout and kinds. Seeded deals
 * show that skill pays off and that seeds decide a play. Columns leave one free tile at a time, so
 * the expected ending can be worked out by hand. The last tests turn to the limits of the table,
 * the player's arguments and the faults the referee reports.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "level_fixtures.hpp"
#include "levelgen/clearability_check.hpp"
#include "levelgen/play_table.hpp"
#include "levelgen/simulated_player.hpp"
#include "levelgen/strict_generate_new.hpp"

namespace {

using testing::HasSubstr;

using levelgen_testing::Deal;

// One column of tiles on a cell, the first entry on top: picks are forced top-down.
engine::Vector3IntList Column(std::size_t height) {
  engine::Vector3IntList layout;
  // Layers fall as the index rises: a height of 3 gives layers 3, 2 and 1, so tile 0 is on top and
  // tile i stays covered until the tiles before it are gone.
  for (std::size_t i = 0; i < height; ++i) layout.push_back({0, static_cast<int>(height - i), 1});
  return layout;
}

TEST(SimulatedPlayer, EveryMoveKeepsTheTrayRulesWhenRefereed) {
  const struct {
    const char* layout;
    double skill;
    PlayAids aids;
  } cases[] = {
      {"pyramid_small", 0.0, {}},
      {"medium", 0.0, {}},
      {"medium", 1.0, {}},
      {"large", 0.5, {}},
      {"large", 0.0, {2, 2, 2}},
      {"medium", 1.0, {1, 3, 1}},
      {"pyramid_small", 0.3, {5, 0, 0}},
      {"large", 1.0, {0, 0, 4}},
      {"medium", 0.0, {0, 6, 0}},
  };
  for (const auto& c : cases) {
    const auto layout = levelgen_testing::DemoLayout(c.layout);
    const SimulatedPlayer player(c.skill, c.aids);
    for (std::int32_t seed = 1; seed <= 6; ++seed) {
      const auto kinds = Deal(layout, seed, 8);
      std::vector<PlayMove> moves;
      const auto outcome =
          player.Play(PlayTable(layout, kinds), SimulatedPlayer::PlaySeed(seed, 0), &moves);
      const auto replayed = ClearabilityCheck::Replay(layout, kinds, moves);
      const std::string where = std::string(c.layout) + " seed " + std::to_string(seed) +
                                " skill " + std::to_string(c.skill);
      EXPECT_TRUE(replayed.legal) << where << ": " << replayed.fault;
      EXPECT_EQ(replayed.cleared, outcome.cleared) << where;
      // These games have two endings only, so the referee must find a full tray exactly when the
      // player says it did not clear.
      EXPECT_EQ(replayed.lost, !outcome.cleared) << where;
      EXPECT_EQ(replayed.tilesLeft, outcome.tilesLeft) << where;
    }
  }
}

TEST(SimulatedPlayer, AidsAreUsedAndRefereed) {
  const auto layout = levelgen_testing::DemoLayout("large");
  std::vector<PlayMove> moves;
  for (std::int32_t seed = 1; seed <= 10; ++seed) {
    const auto kinds = Deal(layout, seed, 14);
    SimulatedPlayer(0.0, {2, 2, 2}).Play(PlayTable(layout, kinds), 1, &moves);
  }
  std::map<PlayMove::Type, int> used;
  // The lookup creates a zero for a type that was not used, so the checks below fail cleanly for
  // an aid the plays left alone.
  for (const auto& move : moves) ++used[move.type];
  EXPECT_GT(used[PlayMove::Type::Magnet], 0);
  EXPECT_GT(used[PlayMove::Type::Recall], 0);
  EXPECT_GT(used[PlayMove::Type::Shuffle], 0);
}

TEST(SimulatedPlayer, SkilledPlayersClearProvenLevelsMoreOften) {
  const auto layout = levelgen_testing::DemoLayout("medium");
  const SimulatedPlayer strong(1.0);
  const SimulatedPlayer random(0.0);
  int proven = 0, strongCleared = 0, randomCleared = 0;
  for (std::int32_t seed = 1; seed <= 30; ++seed) {
    const auto kinds = Deal(layout, seed, 10);
    // Levels without a proof of clearability are left out, so that a loss counts against the
    // player and not against the deal.
    if (ClearabilityCheck().Check(layout, kinds).result != ClearabilityCheck::Result::Clearable)
      continue;
    ++proven;
    const PlayTable table(layout, kinds);
    // Both players get the same table and the same seeds, which leaves skill as the only
    // difference.
    for (std::size_t play = 0; play < 10; ++play) {
      strongCleared += strong.Play(table, SimulatedPlayer::PlaySeed(seed, play)).cleared ? 1 : 0;
      randomCleared += random.Play(table, SimulatedPlayer::PlaySeed(seed, play)).cleared ? 1 : 0;
    }
  }
  ASSERT_GE(proven, 25);
  // The margin is a fifth of all plays: with 25 proven levels the strong player needs more than 50
  // extra clears out of 250.
  EXPECT_GT(strongCleared, randomCleared + 10 * proven / 5)
      << "strong " << strongCleared << " random " << randomCleared << " of " << 10 * proven;
}

TEST(SimulatedPlayer, TheSameSeedPlaysTheSameWay) {
  const auto layout = levelgen_testing::DemoLayout("medium");
  const auto kinds = Deal(layout, 4, 10);
  const auto play = [&](double skill, std::uint32_t seed) {
    std::vector<PlayMove> moves;
    SimulatedPlayer(skill, {1, 1, 1}).Play(PlayTable(layout, kinds), seed, &moves);
    std::vector<std::int32_t> tiles;
    for (const auto& move : moves) tiles.insert(tiles.end(), move.tiles.begin(), move.tiles.end());
    return tiles;
  };
  EXPECT_EQ(play(0.4, 17), play(0.4, 17));
  EXPECT_NE(play(0.4, 17), play(0.4, 18));
  // Play seeds must change with the play number and with the level seed, or repeated plays would
  // add no new games to a rate.
  EXPECT_NE(SimulatedPlayer::PlaySeed(1, 0), SimulatedPlayer::PlaySeed(1, 1));
  EXPECT_NE(SimulatedPlayer::PlaySeed(1, 0), SimulatedPlayer::PlaySeed(2, 0));
}

TEST(SimulatedPlayer, ForcedPlaysEndAsTheTrayRulesSay) {
  const struct {
    std::vector<std::int32_t> kinds;
    bool cleared;
    // Counts tiles in the tray as well as on the board. In the second case seven different kinds
    // fill the tray while 14 tiles are still on the board, which gives 21. In the first, the tray
    // holds 1 2 3 4 5 1 when the seventh pick brings the third 1; the triple leaves at once, so
    // the play goes on and ends with 0.
    std::size_t tilesLeft;
  } cases[] = {
      {{1, 2, 3, 4, 5, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}, true, 0},
      // Six apart: the seventh tile fills the tray; eleven stay on the board.
      {{1, 2, 3, 4, 5, 6, 7, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}, false, 21},
  };
  for (const auto& c : cases) {
    const auto layout = Column(c.kinds.size());
    for (const double skill : {0.0, 1.0}) {
      // With one free tile at each step there is nothing to choose, so both skills must reach the
      // same end.
      const auto outcome = SimulatedPlayer(skill).Play(PlayTable(layout, c.kinds), 3);
      EXPECT_EQ(outcome.cleared, c.cleared) << skill;
      EXPECT_EQ(outcome.tilesLeft, c.tilesLeft) << skill;
    }
  }
}

TEST(SimulatedPlayer, OddLevelsEndWithoutFault) {
  // An empty level counts as cleared without a move. The last level puts layers at both ends of
  // the 32-bit range, where subtracting one layer from the other would overflow an int. The lowest
  // value is written as -2147483647 - 1 because 2147483648 does not fit an int before the minus
  // sign applies.
  const struct {
    engine::Vector3IntList layout;
    std::vector<std::int32_t> kinds;
    bool cleared;
    std::size_t tilesLeft;
  } cases[] = {
      {{}, {}, true, 0},
      // Kinds that do not come in threes: the board empties with two in the tray.
      {levelgen_testing::FreeRow(5), {1, 1, 1, 2, 2}, false, 2},
      {{{0, -2147483647 - 1, 1}, {1, 2147483647, 1}, {2, 0, 1}}, {4, 4, 4}, true, 0},
  };
  for (const auto& c : cases) {
    // The ending must be the same without aids and with three of each, so having aids to spend may
    // not change the result or keep a play from ending.
    for (const PlayAids aids : {PlayAids{}, PlayAids{3, 3, 3}}) {
      std::vector<PlayMove> moves;
      const auto outcome = SimulatedPlayer(0.5, aids).Play(PlayTable(c.layout, c.kinds), 9, &moves);
      EXPECT_EQ(outcome.cleared, c.cleared) << c.layout.size();
      EXPECT_EQ(outcome.tilesLeft, c.tilesLeft) << c.layout.size();
      const auto replayed = ClearabilityCheck::Replay(c.layout, c.kinds, moves);
      EXPECT_TRUE(replayed.legal) << replayed.fault;
      EXPECT_EQ(replayed.tilesLeft, c.tilesLeft);
    }
  }
  // Each position needs its own kind; two kinds for three tiles are refused when the table is
  // built.
  EXPECT_THROW(PlayTable(levelgen_testing::FreeRow(3), {1, 1}), std::invalid_argument);
}

TEST(SimulatedPlayer, ThePlayerCannotSeeUnderATile) {
  const auto layout = Column(3);
  const PlayTable table(layout, {1, 2, 3});
  EXPECT_EQ(table.FreeTiles(), (std::vector<std::int32_t>{0}));
  // With no sight given, even the tile right under the top one cannot be read, though Sight::Edges
  // would show it. The throw keeps a player from using knowledge it should not have.
  EXPECT_THROW(table.KindOf(1), std::logic_error);
  EXPECT_THROW(table.FreedBy(2), std::logic_error);
  EXPECT_THROW(SimulatedPlayer(1.5), std::invalid_argument);
  EXPECT_THROW(SimulatedPlayer(0.5, {0, -1, 0}), std::invalid_argument);
}

TEST(SimulatedPlayer, TheRefereeNamesBrokenRules) {
  const auto layout = Column(6);
  // The column holds three 1s (tiles 0, 1, 4) and three 2s (tiles 2, 3, 5), and each case below
  // breaks one rule. Tiles 0 and 1 are only two 1s with nothing in the tray to complete them;
  // tiles 0, 2 and 4 mix 1, 2 and 1; the shuffle deals out four 1s and two 2s. Moves are numbered
  // from 0 in the fault text.
  const std::vector<std::int32_t> kinds{1, 1, 2, 2, 1, 2};
  using Type = PlayMove::Type;
  const struct {
    std::vector<PlayMove> moves;
    std::string fault;
  } cases[] = {
      {{{Type::Pick, {1}, {}}}, "move 0: tile 1 is covered"},
      {{{Type::Pick, {0}, {}}, {Type::Pick, {0}, {}}}, "move 1: a pick of no tile on the board"},
      {{{Type::Pick, {0}, {}}, {Type::Pick, {1}, {}}, {Type::Recall, {0}, {}}},
       "move 2: a recall of a tile that is not the last picked"},
      {{{Type::Magnet, {0, 1}, {}}}, "move 0: a magnet that does not finish"},
      {{{Type::Magnet, {0, 2, 4}, {}}}, "move 0: a magnet of mixed kinds"},
      {{{Type::Shuffle, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 2, 2}}},
       "move 0: a shuffle that changes the board's kinds"},
  };
  for (const auto& c : cases) {
    const auto replayed = ClearabilityCheck::Replay(layout, kinds, c.moves);
    EXPECT_FALSE(replayed.legal) << c.fault;
    EXPECT_THAT(replayed.fault, HasSubstr(c.fault));
  }
  const auto column = Column(7);
  std::vector<PlayMove> lost;
  for (std::int32_t tile = 0; tile < 7; ++tile) lost.push_back({Type::Pick, {tile}, {}});
  const auto full = ClearabilityCheck::Replay(column, {1, 2, 3, 4, 5, 6, 7}, lost);
  // Filling the tray is a legal way to lose: legal speaks of the moves, lost of where they led.
  EXPECT_TRUE(full.legal) << full.fault;
  EXPECT_TRUE(full.lost);
  // Tile 6 is the last one picked, so this recall would meet the rule on order; it is refused
  // because the seventh pick had already ended the game.
  lost.push_back({Type::Recall, {6}, {}});
  EXPECT_THAT(ClearabilityCheck::Replay(column, {1, 2, 3, 4, 5, 6, 7}, lost).fault,
              HasSubstr("move 7: a move after the tray filled"));
}

}  // namespace
