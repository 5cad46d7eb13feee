#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_fixtures.hpp"
#include "levelgen/deal_reach.hpp"

namespace {

using levelgen::AskedLevelDeal;
using testing::HasSubstr;

AskedLevelDeal Deal(int asked, std::vector<std::pair<int, double>> shares) {
  AskedLevelDeal deal;
  deal.asked = asked;
  deal.triples = 100;
  for (const auto& [level, share] : shares) deal.shares[static_cast<std::size_t>(level)] = share;
  return deal;
}

TEST(DealReach, AlikeAskedLevelsRunFromTheFirstOfTheirRun) {
  const std::vector<AskedLevelDeal> deals{
      Deal(0, {{0, 1.0}}),
      Deal(1, {{0, 0.2}, {1, 0.8}}),
      Deal(2, {{0, 0.25}, {1, 0.05}, {2, 0.7}}),
      Deal(3, {{0, 0.3}, {1, 0.05}, {2, 0.65}}),              // 0.05 from 2
      Deal(4, {{0, 0.25}, {1, 0.05}, {2, 0.62}, {4, 0.08}}),  // 0.08 from 2: still alike
      Deal(5, {{0, 0.3}, {2, 0.5}, {5, 0.2}}),                // 0.2 from 2
      Deal(6, {{0, 0.3}, {2, 0.5}, {5, 0.15}, {6, 0.05}}),
  };
  const auto runs = levelgen::AlikeAskedLevels(deals);
  ASSERT_EQ(runs.size(), 2U);
  EXPECT_EQ(runs[0].as, 2);
  EXPECT_EQ(runs[0].first, 3);
  EXPECT_EQ(runs[0].last, 4);
  EXPECT_EQ(runs[1].as, 5);
  EXPECT_EQ(runs[1].first, 6);
  EXPECT_EQ(runs[1].last, 6);
}

TEST(DealReach, ReachCountsTheTilesOverEachTile) {
  // A column of three look tiles over one deck tile, and one free deck tile beside it.
  const engine::Vector3IntList layout{{0, 3, 1}, {0, 2, 1}, {0, 1, 1}, {0, 0, 0}, {10, 0, 0}};
  const auto reach = levelgen::ReachOf(layout);
  EXPECT_EQ(reach.look, (std::vector<std::size_t>{0, 1, 1, 1}));
  EXPECT_EQ(reach.deck, (std::vector<std::size_t>{0, 1, 0, 0, 1}));
  EXPECT_EQ(reach.DeckAtLeast(2), 1U);
  EXPECT_EQ(reach.LookAtLeast(2), 2U);
}

TEST(DealReach, RowsNameTheShallowestTilesTheyNeed) {
  const struct {
    int row;
    int deck, look;
  } cases[] = {
      {0, 0, 0},  // (1,1,1) takes free tiles or tiles from the hand: nothing deep
      {3, 2, 0},  // only patterns with deck tiles; (-2,-2) and (-2,2,2) the shallowest
      {5, 0, 3},  // (3,3,1) and (3,2,2) need no deck tile, look tiles at depth 3
      {6, 2, 0},  // every pattern takes a deck tile; (4,-2) the shallowest
      {9, 2, 0},  // (-2,-2,3)
  };
  for (const auto& c : cases) {
    const auto need = levelgen::NeedOf(c.row);
    EXPECT_EQ(need.deck, c.deck) << c.row;
    EXPECT_EQ(need.look, c.look) << c.row;
  }
}

TEST(DealReach, WarningsSayWhichAskedLevelsTheLayoutCannotDealAndWhy) {
  // Asked 3 to 9 deal at most a tenth at the level asked and much as asked 2 does; the layout
  // has a single deck tile at depth 2.
  std::vector<AskedLevelDeal> deals{Deal(0, {{0, 1.0}}), Deal(1, {{1, 0.8}, {0, 0.2}}),
                                    Deal(2, {{2, 0.7}, {0, 0.3}})};
  for (int asked = 3; asked <= 9; ++asked)
    deals.push_back(Deal(asked, {{2, 0.65}, {0, 0.3}, {asked, 0.05}}));
  levelgen::LayoutReach reach;
  reach.look = {0, 40, 30, 20, 10};
  reach.deck = {0, 3, 1};
  const auto lines = levelgen::DealWarnings(deals, reach);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_THAT(lines[0],
              HasSubstr("asked 3\u20139 deal at most 5% of their triples at the level asked"));
  EXPECT_THAT(
      lines[0],
      HasSubstr("rows 6\u20139 need deck tiles at reach depth \u2265 2 (the layout has 1)"));
  EXPECT_THAT(lines[0], HasSubstr("row 3 needs deck tiles at reach depth \u2265 2"));
  // Rows 4 and 5 have look patterns the layout has plenty of tiles for: not named.
  EXPECT_THAT(lines[0], testing::Not(HasSubstr("row 4")));
  EXPECT_EQ(lines[1], "asked 3\u20139 deal as asked 2 on this layout");
  // A layout that reaches every asked level is not warned about.
  std::vector<AskedLevelDeal> reached;
  for (int asked = 0; asked <= 9; ++asked) reached.push_back(Deal(asked, {{asked, 1.0}}));
  EXPECT_TRUE(levelgen::DealWarnings(reached, reach).empty());
}

}  // namespace
