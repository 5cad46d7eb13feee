/*
 * Checks the curve helper that turns a list of path points into control points, interpolates along
 * them and makes preview lines. PathControlPointGenerator adds one phantom point at each end, and
 * Interp takes that longer list, not the raw path. DrawPathHelper takes the raw path and returns
 * its segments.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "widgets/path_helper.hpp"

namespace {

using engine::Vector3;
using ::testing::ElementsAre;

// Each phantom mirrors the neighbour across the end point: 0 - (1 - 0) = -1 in front and 2 + (2 -
// 1) = 3 behind.
TEST(PathHelper, PhantomEndsContinueTheOpenPath) {
  EXPECT_THAT(PathHelper::PathControlPointGenerator({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}),
              ElementsAre(Vector3{-1, 0, 0}, Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{2, 0, 0},
                          Vector3{3, 0, 0}));
}

TEST(PathHelper, PathEndingWhereItStartedIsALoop) {
  // The seam's phantoms come from across it: the point before the last, and the second.
  const std::vector<Vector3> loop{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {0, 0, 0}};
  const std::vector<Vector3> c = PathHelper::PathControlPointGenerator(loop);
  // Four path points plus the two phantoms.
  ASSERT_EQ(c.size(), 6U);
  EXPECT_EQ(c.front(), (Vector3{2, 0, 0}));
  EXPECT_EQ(c.back(), (Vector3{1, 1, 0}));
  // Ends within 1e-5 of each other still close the loop.
  const std::vector<Vector3> nearly{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {0.000009F, 0, 0}};
  EXPECT_EQ(PathHelper::PathControlPointGenerator(nearly).front(), (Vector3{2, 0, 0}));
}

TEST(PathHelper, InterpPassesThroughEveryPathPoint) {
  const std::vector<Vector3> path{{0, 0, 0}, {3, 4, 1}, {5, -2, 2}, {9, 9, 0}};
  const std::vector<Vector3> c = PathHelper::PathControlPointGenerator(path);
  // With three sections, the inner points sit at t = 1/3 and 2/3.
  const float ts[] = {0.0F, 1.0F / 3.0F, 2.0F / 3.0F, 1.0F};
  // The curve is computed in floats and the thirds are not exact, hence the tolerance.
  for (int i = 0; i < 4; ++i) {
    const Vector3 p = PathHelper::Interp(c, ts[i]);
    EXPECT_NEAR(p.x, path[static_cast<std::size_t>(i)].x, 1e-4F) << i;
    EXPECT_NEAR(p.y, path[static_cast<std::size_t>(i)].y, 1e-4F) << i;
    EXPECT_NEAR(p.z, path[static_cast<std::size_t>(i)].z, 1e-4F) << i;
  }
}

TEST(PathHelper, PreviewDrawsTwentySegmentsPerPointEndToEnd) {
  const std::vector<Vector3> path{{0, 0, 0}, {10, 5, 0}, {20, 0, 0}};
  const engine::Color red{1, 0, 0, 1};
  const std::vector<PathHelper::Line> lines = PathHelper::DrawPathHelper(path, red);
  // 3 points x 20 segments.
  ASSERT_EQ(lines.size(), 60U);
  EXPECT_EQ(lines.front().to, path.front());
  EXPECT_NEAR(lines.back().from.x, 20.0F, 1e-4F);
  // Each line runs from the newer point back to the older one, so its `to` must equal the `from`
  // of the line before.
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].to, lines[i - 1].from);
  EXPECT_TRUE(PathHelper::DrawPathHelper({}, red).empty());
  // A single point still gives its 20 segments, while an empty path gives none.
  EXPECT_EQ(PathHelper::DrawPathHelper({{4, 4, 4}}, red).size(), 20U);
}

}  // namespace
