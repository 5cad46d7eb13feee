#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "level_fixtures.hpp"
#include "levelgen/level_picture.hpp"
#include "levelgen/play_table.hpp"

namespace {

std::set<std::int32_t> Seen(const PlayTable& table) {
  return {table.SeenTiles().begin(), table.SeenTiles().end()};
}

// A tile on layer 0 at cell (2, 2) with `over` on layer 1.
engine::Vector3IntList Under(const std::vector<std::int32_t>& over) {
  engine::Vector3IntList layout{{2 * 50 + 2, 0, 1}};
  for (const auto id : over) layout.push_back({id, 1, 1});
  return layout;
}

TEST(PlaySight, EachSightMakesOutItsOwnTiles) {
  // Right over it, the tile above is drawn a few pixels up and left, so the lower one's colour
  // shows at its lower and right edges. Four tiles half over it at its corners hide it whole.
  const auto stacked = Under({2 * 50 + 2});
  const auto corners = Under({1 * 50 + 1, 1 * 50 + 3, 3 * 50 + 1, 3 * 50 + 3});
  // Two layers down: a column of three.
  const engine::Vector3IntList column{{0, 0, 1}, {0, 1, 1}, {0, 2, 1}};
  const struct {
    const char* name;
    const engine::Vector3IntList& layout;
    Sight sight;
    std::set<std::int32_t> seen;
  } cases[] = {
      {"stacked, free", stacked, Sight::Free, {}},
      {"stacked, edges", stacked, Sight::Edges, {0}},
      {"stacked, layer", stacked, Sight::Layer, {0}},
      {"corners, edges", corners, Sight::Edges, {}},
      {"corners, layer", corners, Sight::Layer, {0}},
      {"corners, all", corners, Sight::All, {0}},
      {"column, layer", column, Sight::Layer, {1}},
      {"column, edges", column, Sight::Edges, {0, 1}},
      {"column, all", column, Sight::All, {0, 1}},
  };
  for (const auto& c : cases) {
    const PlayTable table(c.layout, std::vector<std::int32_t>(c.layout.size(), 1), c.sight);
    EXPECT_EQ(Seen(table), c.seen) << c.name;
    for (const std::int32_t tile : c.seen) EXPECT_EQ(table.KindOf(tile), 0) << c.name;
  }
  const PlayTable blind(corners, {1, 2, 3, 4, 5}, Sight::Edges);
  EXPECT_THROW(blind.KindOf(0), std::logic_error);
  EXPECT_THROW(PlayTable(stacked, {1, 2}, Sight::All).Pick(0), std::logic_error);
}

// What the edges sight makes out is what the level picture shows: after every pick, the tiles
// whose colour appears in the picture of the board as it stands are the free and seen ones.
TEST(PlaySight, EdgesSeeWhatThePictureShows) {
  for (const char* name : {"pyramid_small", "deep_columns"}) {
    const auto layout = levelgen_testing::DemoLayout(name);
    std::vector<std::int32_t> kinds(layout.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i] = static_cast<std::int32_t>(i);
    PlayTable table(layout, std::vector<std::int32_t>(layout.size(), 7), Sight::Edges);
    std::vector<char> taken(layout.size(), 0);
    for (int step = 0; step < 12 && table.outcome() == PlayTable::Outcome::Playing; ++step) {
      engine::Vector3IntList left;
      std::vector<std::int32_t> leftKinds;
      for (std::size_t i = 0; i < layout.size(); ++i) {
        if (taken[i] != 0) continue;
        left.push_back(layout[i]);
        leftKinds.push_back(kinds[i]);
      }
      // The board keeps its lowest layer, so every tile keeps its place in the picture.
      const auto picture = LevelPicture::Draw(left, leftKinds);
      const auto packed = [](engine::Color32 c) {
        return (unsigned{c.r} << 16U) | (unsigned{c.g} << 8U) | unsigned{c.b};
      };
      std::map<unsigned, std::int32_t> byColour;
      for (const std::int32_t kind : leftKinds) {
        ASSERT_TRUE(byColour.emplace(packed(LevelPicture::KindColour(kind)), kind).second)
            << "two kinds share a colour";
      }
      std::set<std::int32_t> shown;
      for (int y = 0; y < picture->height(); ++y) {
        for (int x = 0; x < picture->width(); ++x) {
          const auto found = byColour.find(packed(picture->GetPixel(x, y)));
          if (found != byColour.end()) shown.insert(found->second);
        }
      }
      std::set<std::int32_t> made(table.FreeTiles().begin(), table.FreeTiles().end());
      made.insert(table.SeenTiles().begin(), table.SeenTiles().end());
      EXPECT_EQ(made, shown) << name << " after " << step << " picks";
      // Take the free tile of the lowest index: deeper tiles come to light step by step.
      const auto next = *std::min_element(table.FreeTiles().begin(), table.FreeTiles().end());
      taken[static_cast<std::size_t>(next)] = 1;
      table.Pick(next);
    }
  }
}

}  // namespace
