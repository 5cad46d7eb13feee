/*
 * Checks what is told about plays after the fact: PlayReplay rebuilds the tray from recorded
 * moves, ExplainLevel sums up why plays are lost, and ReplaySvg draws a play as an animation. The
 * tests deal a demo layout, let NearBestPlayer record its moves or ExplainLevel run the plays, and
 * compare the result with the play table, the dealt kinds or the layout's size.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "level_fixtures.hpp"
#include "levelgen/level_explain.hpp"
#include "levelgen/near_best_player.hpp"
#include "levelgen/play_replay.hpp"
#include "levelgen/play_table.hpp"
#include "levelgen/replay_svg.hpp"
#include "levelgen/strict_generate_new.hpp"

namespace {

using testing::HasSubstr;

using levelgen_testing::Deal;

// The replay's tray is the play table's, step by step, recalls and magnets included.
TEST(PlayReplay, FollowsTheTrayAsThePlayTableHoldsIt) {
  const auto layout = levelgen_testing::DemoLayout("medium");
  for (std::int32_t seed = 1; seed <= 4; ++seed) {
    const auto kinds = Deal(layout, seed, 14);
    std::vector<PlayMove> moves;
    // The player's own table is a temporary, so the moves are made again on a second table that
    // can be inspected after each step.
    NearBestPlayer(0.6, {0, 2, 2}).Play(PlayTable(layout, kinds, Sight::Edges), 7, &moves);
    // Play the same moves on a table that records the tray's kinds after each.
    PlayTable table(layout, kinds);
    PlayReplay replay(kinds);
    std::map<std::int32_t, std::int32_t> valueOf;  // dense kind -> level kind
    for (const auto& move : moves) {
      switch (move.type) {
        case PlayMove::Type::Pick:
          // Both kinds are read before the move is applied. The table numbers kinds densely and
          // the replay keeps the level's values, so the trays can only be compared through this
          // map; entries stay when a tile leaves the tray.
          valueOf[table.KindOf(move.tiles[0])] = replay.KindOf(move.tiles[0]);
          table.Pick(move.tiles[0]);
          break;
        case PlayMove::Type::Recall:
          table.Recall();
          break;
        case PlayMove::Type::Magnet: {
          // The recorded move names tiles but the table's Magnet wants a kind, so the kind is
          // worked out again as the one with the most tiles in the tray. On a tie the first in
          // tray order wins, because the comparison is strict. If the player had chosen
          // differently, the trays would part here.
          const auto trayKinds = table.TrayKinds();
          std::int32_t fullest = trayKinds.front();
          for (const auto k : trayKinds)
            if (table.InTray(k) > table.InTray(fullest)) fullest = k;
          ASSERT_TRUE(table.Magnet(fullest));
          break;
        }
        case PlayMove::Type::Shuffle:
          FAIL() << "no shuffles were given";
      }
      replay.Apply(move);
      std::vector<std::int32_t> expected;
      for (const auto k : table.TrayKinds()) expected.push_back(valueOf[k]);
      std::vector<std::int32_t> got;
      for (const auto& t : replay.Tray()) got.push_back(t.kind);
      ASSERT_EQ(got, expected) << "seed " << seed;
      if (table.outcome() != PlayTable::Outcome::Playing) break;
    }
  }
}

TEST(PlayReplay, AShuffleGivesTheBoardItsNewKinds) {
  PlayReplay replay({1, 1, 1, 2, 2, 2});
  replay.Apply({PlayMove::Type::Pick, {0}, {}});
  // The second list gives the new kinds of the tiles in the first, entry for entry: tiles 3 and 4
  // turn from 2 into 1. Tile 0 is already in the tray and keeps its 1, so picking 3 and 4
  // completes a triple.
  replay.Apply({PlayMove::Type::Shuffle, {1, 2, 3, 4, 5}, {2, 2, 1, 1, 2}});
  EXPECT_EQ(replay.KindOf(3), 1);
  replay.Apply({PlayMove::Type::Pick, {3}, {}});
  replay.Apply({PlayMove::Type::Pick, {4}, {}});
  EXPECT_TRUE(replay.Tray().empty()) << "three 1s vanish";
  // The shuffle does not count as a pick.
  EXPECT_EQ(replay.Picks(), 3U);
  EXPECT_THROW(replay.Apply({PlayMove::Type::Pick, {9}, {}}), std::out_of_range);
}

TEST(LevelExplain, LossesFillTheTrayWithTheTilesItNames) {
  const auto layout = levelgen_testing::DemoLayout("medium");
  const auto kinds = Deal(layout, 3, 18);
  levelgen::PlayRequest request;
  request.plays = 40;
  request.skill = 0.8;
  request.sight = Sight::Edges;
  const auto why = levelgen::ExplainLevel(request, layout, kinds, 3);
  // Without a lost play there would be nothing to examine below.
  ASSERT_GT(why.plays.plays, why.plays.cleared) << "the level should lose some plays";
  EXPECT_EQ(why.plays.plays, 40U);
  ASSERT_FALSE(why.losses.empty());
  for (const auto& loss : why.losses) {
    ASSERT_FALSE(loss.fill.empty());
    EXPECT_EQ(loss.fill.back(), 7) << "a lost play ends with a full tray";
    EXPECT_TRUE(
        std::all_of(loss.fill.begin(), loss.fill.end(), [](int f) { return f >= 0 && f <= 7; }));
    // Seven tiles fill the tray, and each must come from a pick of its own, which the set of picks
    // confirms.
    ASSERT_EQ(loss.filledBy.size(), 7U);
    std::set<std::size_t> picks;
    for (const auto& t : loss.filledBy) {
      picks.insert(t.pick);
      EXPECT_LE(t.pick, loss.fill.size());
      EXPECT_EQ(t.kind, kinds[static_cast<std::size_t>(t.tile)]);
    }
    EXPECT_EQ(picks.size(), 7U);
  }
  ASSERT_FALSE(why.meanFill.empty());
  // After its first pick a play holds exactly one tile, so the mean starts at 1 whatever follows.
  EXPECT_DOUBLE_EQ(why.meanFill.front(), 1.0);
  // Kinds from most deeply buried down; every kind of the level once.
  ASSERT_EQ(why.kinds.size(), std::set<std::int32_t>(kinds.begin(), kinds.end()).size());
  for (std::size_t n = 1; n < why.kinds.size(); ++n)
    EXPECT_GE(why.kinds[n - 1].meanDepth, why.kinds[n].meanDepth);
  EXPECT_GE(why.clearRateSeeingAll, 0.0);
  EXPECT_LE(why.clearRateSeeingAll, 1.0);
  ASSERT_TRUE(why.losing);
  const auto json = levelgen::ToJson(why);
  EXPECT_EQ(json["sightGap"]["sight"], "edges");
  EXPECT_EQ(json["losingPlays"].size(), why.losses.size());
  EXPECT_THAT(levelgen::ToText(why), HasSubstr("sight gap: clear rate"));
}

TEST(ReplaySvg, EveryTileLeavesAtItsStep) {
  const auto layout = levelgen_testing::DemoLayout("pyramid_small");
  const auto kinds = Deal(layout, 2, 10);
  std::vector<PlayMove> moves;
  NearBestPlayer(1.0).Play(PlayTable(layout, kinds, Sight::Edges), 1, &moves);
  const auto svg = levelgen::ReplaySvg(layout, kinds, moves, "a play", 0.5);
  EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
  EXPECT_THAT(svg, testing::Not(HasSubstr("<script")));
  // A tile group per position; the tray after each move.
  const std::regex tileGroup("<g>(<set[^>]*/>)*<rect");
  const auto groups = std::distance(std::sregex_iterator(svg.begin(), svg.end(), tileGroup),
                                    std::sregex_iterator());
  EXPECT_EQ(static_cast<std::size_t>(groups), layout.size());
  // Each tray state is a group of its own that starts hidden, one for each move.
  const std::regex tray("<g visibility=\"hidden\">");
  EXPECT_EQ(static_cast<std::size_t>(std::distance(
                std::sregex_iterator(svg.begin(), svg.end(), tray), std::sregex_iterator())),
            moves.size());
  // The first pick's tile is hidden at 0.5 s.
  ASSERT_EQ(moves.front().type, PlayMove::Type::Pick);
  EXPECT_THAT(svg, HasSubstr("to=\"hidden\" begin=\"0.50s\""));
  // The index equal to the layout's size is the first one past the last tile.
  std::vector<PlayMove> bad{{PlayMove::Type::Pick, {static_cast<std::int32_t>(layout.size())}, {}}};
  EXPECT_THROW(levelgen::ReplaySvg(layout, kinds, bad, "bad"), std::invalid_argument);
}

}  // namespace
