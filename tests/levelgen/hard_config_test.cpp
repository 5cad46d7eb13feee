/*
 * Pins down the tables that the dealing takes its targets from: four kinds of table, each in two
 * variants of ten rows. The tests fix row lengths, chosen entries and the limits the dealing
 * relies on, then check which variant the plain accessors return. That choice depends on static
 * settings shared by the whole process, so the test that changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "levelgen/hard_config.hpp"

namespace {

// A template because the row entries differ in type: plain integers, Vector2Int, Vector3Int and
// Vector4.
template <typename Table>
std::vector<std::size_t> RowSizes(const Table& table) {
  std::vector<std::size_t> sizes;
  for (const auto& row : table) sizes.push_back(row.size());
  return sizes;
}

using Sizes = std::vector<std::size_t>;

TEST(HardConfig, EveryTableHasTenRowsOfTheListedLengths) {
  // A length of 0 is an empty row that has to stay in place; dropping it would move the later rows
  // to a lower index.
  EXPECT_EQ(RowSizes(HardConfig::Hard1_0()), (Sizes{1, 1, 2, 0, 1, 1, 1, 0, 0, 1}));
  EXPECT_EQ(RowSizes(HardConfig::Hard1_1()), (Sizes{1, 2, 3, 0, 0, 0, 1, 0, 1, 0}));
  EXPECT_EQ(RowSizes(HardConfig::Hard2_0()), (Sizes{3, 5, 6, 4, 7, 7, 3, 2, 1, 2}));
  EXPECT_EQ(RowSizes(HardConfig::Hard2_1()), (Sizes{3, 5, 10, 10, 2, 1, 3, 2, 1, 2}));
  EXPECT_EQ(RowSizes(HardConfig::Hard3_0()), (Sizes{4, 5, 9, 1, 11, 11, 3, 4, 1, 1}));
  EXPECT_EQ(RowSizes(HardConfig::Hard3_1()), (Sizes{4, 11, 9, 9, 5, 3, 3, 4, 1, 1}));
  EXPECT_EQ(RowSizes(HardConfig::HardDouble_0()), (Sizes{0, 0, 6, 0, 8, 11, 0, 0, 0, 0}));
  EXPECT_EQ(RowSizes(HardConfig::HardDouble_1()), (Sizes{0, 0, 6, 8, 11, 10, 8, 0, 0, 0}));
}

TEST(HardConfig, EntriesKeepTheirOrderAndRepeats) {
  EXPECT_EQ(HardConfig::Hard1_0()[2], (std::vector<std::int32_t>{-3, 5}));
  EXPECT_EQ(HardConfig::Hard1_1()[2], (std::vector<std::int32_t>{-3, 6, 7}));
  EXPECT_EQ(HardConfig::Hard2_0()[4].back(), (engine::Vector2Int{2, -3}));
  EXPECT_EQ(HardConfig::Hard2_1()[3].front(), (engine::Vector2Int{6, 1}));
  // Counts equal entries in a row, so that a repeat removed as a duplicate shows up as 1 instead
  // of 2.
  const auto count = [](const auto& row, engine::Vector3Int entry) {
    return std::count(row.begin(), row.end(), entry);
  };
  EXPECT_EQ(count(HardConfig::Hard3_0()[2], {3, -1, -1}), 2);
  EXPECT_EQ(count(HardConfig::Hard3_0()[4], {3, -2, -1}), 2);
  EXPECT_EQ(HardConfig::Hard3_1()[3].back(), (engine::Vector3Int{-2, 2, 2}));
  EXPECT_EQ(HardConfig::HardDouble_0()[5][2], (engine::Vector4{7, 0, 0, -2}));
  EXPECT_EQ(HardConfig::HardDouble_1()[6].back(), (engine::Vector4{-1, -1, 4, -3}));
  EXPECT_EQ(HardConfig::HardDouble_0()[2], HardConfig::HardDouble_1()[2]);
}

// What the dealing relies on: single targets always have two covers to match, first targets
// of pairs at least one, and every double's second triple reaches for a deck tile at 2 or 3.
TEST(HardConfig, DataKeepsThePropertiesTheDealingCountsOn) {
  // The sign is ignored here. A tile at depth d has d - 1 tiles over it, so a depth of 3 leaves
  // the two covers that complete a triple.
  for (const auto* table : {&HardConfig::Hard1_0(), &HardConfig::Hard1_1()})
    for (const auto& row : *table)
      for (const int d : row) EXPECT_GE(std::abs(d), 3);
  // Only x is held to this limit; the second target may lie at depth 1, as in {6, 1}.
  for (const auto* table : {&HardConfig::Hard2_0(), &HardConfig::Hard2_1()})
    for (const auto& row : *table)
      for (const auto& entry : row) EXPECT_GE(std::abs(entry.x), 2);
  for (const auto* table : {&HardConfig::HardDouble_0(), &HardConfig::HardDouble_1()}) {
    for (const auto& row : *table) {
      for (const auto& entry : row) {
        // Picks the doubles whose first triple has exactly two targets. {7, 0, 0, -2} has one and
        // {-1, -1, 4, -3} has three, so both skip the check on x.
        if (entry.z == 0 && entry.y != 0) {
          EXPECT_GE(std::abs(entry.x), 2);
        }
        EXPECT_TRUE(entry.w == -2 || entry.w == -3);
      }
    }
  }
}

TEST(HardConfig, VariantOneOnlyWhileRunningAsAGame) {
  HardConfig::HardConfigId = 1;
  HardConfig::RunningAsGame = false;
  EXPECT_EQ(HardConfig::HardId(), 0);
  // Addresses are compared because contents could not always tell the variants apart: row 2 of the
  // double tables is the same in both.
  EXPECT_EQ(&HardConfig::Hard1(), &HardConfig::Hard1_0());
  EXPECT_EQ(&HardConfig::Hard2(), &HardConfig::Hard2_0());
  EXPECT_EQ(&HardConfig::Hard3(), &HardConfig::Hard3_0());
  EXPECT_EQ(&HardConfig::HardDouble(), &HardConfig::HardDouble_0());
  HardConfig::RunningAsGame = true;
  EXPECT_EQ(HardConfig::HardId(), 1);
  EXPECT_EQ(&HardConfig::Hard1(), &HardConfig::Hard1_1());
  EXPECT_EQ(&HardConfig::Hard2(), &HardConfig::Hard2_1());
  EXPECT_EQ(&HardConfig::Hard3(), &HardConfig::Hard3_1());
  EXPECT_EQ(&HardConfig::HardDouble(), &HardConfig::HardDouble_1());
  // Restores the settings for later tests. The checks above are EXPECT and not ASSERT, so a failed
  // one still gets this far.
  HardConfig::RunningAsGame = false;
  HardConfig::HardConfigId = 0;
}

TEST(HardConfig, RowOutsideTheTableIsAnIndexError) {
  // The last row is 9. at() checks the index and throws, which operator[] on a standard container
  // does not promise.
  EXPECT_THROW((void)HardConfig::Hard1().at(10), std::out_of_range);
}

}  // namespace
