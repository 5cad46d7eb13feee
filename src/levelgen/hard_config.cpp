/*
 * Supplies the deal patterns for the variant in force, a row per difficulty. Built() fills both
 * variants of the four tables at the first lookup, and the accessors return references into that
 * one set. HardDouble, Hard1, Hard2 and Hard3 ask HardId which variant to use at each call, while
 * the accessors with a suffix name theirs outright. Variant 1 reuses nearly all patterns of
 * variant 0 but lists many of them in easier rows.
 */
#include "levelgen/hard_config.hpp"

namespace {

using engine::Vector2Int;
using engine::Vector4;
using V3 = engine::Vector3Int;

// The member order must match the list of Make calls in Built(), which fills this struct by
// position. Swapping two tables of the same type, such as hardDouble0 and hardDouble1, would still
// compile and exchange the variants.
struct Tables {
  HardConfig::DoubleTable hardDouble0;
  HardConfig::SingleTable hard10;
  HardConfig::PairTable hard20;
  HardConfig::TripleTable hard30;
  HardConfig::DoubleTable hardDouble1;
  HardConfig::SingleTable hard11;
  HardConfig::PairTable hard21;
  HardConfig::TripleTable hard31;
};

// The entry {2, 3, 0, -2} asks for a look tile under one other, a look tile under two, no third,
// and a deck tile under one. Empty rows hold the place of their difficulty: dropping one would
// shift all later rows, and a caller that draws from a row must expect to find nothing in it.
HardConfig::DoubleTable MakeHardDouble0() {
  const std::vector<Vector4> level2{{1, 1, 3, -2}, {1, -1, 3, -2}, {-1, -1, 3, -2},
                                    {2, 3, 0, -2}, {4, 1, 0, -2},  {4, -1, 0, -2}};
  const std::vector<Vector4> level4{{1, 1, 4, -2}, {1, -1, 4, -2}, {-1, -1, 4, -2}, {5, -1, 0, -2},
                                    {6, 0, 0, -2}, {2, 4, 0, -2},  {5, 1, 0, -2},   {4, 2, 0, -2}};
  const std::vector<Vector4> level5{{1, 2, 4, -2}, {2, 5, 0, -2},  {7, 0, 0, -2},   {6, -1, 0, -2},
                                    {1, 1, 5, -2}, {1, -1, 5, -2}, {-1, -1, 5, -2}, {-1, 1, 5, -2},
                                    {3, 4, 0, -2}, {6, 1, 0, -2},  {5, 2, 0, -2}};
  return {{}, {}, level2, {}, level4, level5, {}, {}, {}, {}};
}

// Rows 3 and 4 hold what variant 0 has in rows 4 and 5, and row 2 is the same in both.
HardConfig::DoubleTable MakeHardDouble1() {
  const std::vector<Vector4> level2{{1, 1, 3, -2}, {1, -1, 3, -2}, {-1, -1, 3, -2},
                                    {2, 3, 0, -2}, {4, 1, 0, -2},  {4, -1, 0, -2}};
  const std::vector<Vector4> level3{{1, 1, 4, -2}, {1, -1, 4, -2}, {-1, -1, 4, -2}, {5, -1, 0, -2},
                                    {6, 0, 0, -2}, {2, 4, 0, -2},  {5, 1, 0, -2},   {4, 2, 0, -2}};
  const std::vector<Vector4> level4{{1, 2, 4, -2}, {2, 5, 0, -2},  {7, 0, 0, -2},   {6, -1, 0, -2},
                                    {1, 1, 5, -2}, {1, -1, 5, -2}, {-1, -1, 5, -2}, {-1, 1, 5, -2},
                                    {3, 4, 0, -2}, {6, 1, 0, -2},  {5, 2, 0, -2}};
  // From here on the deck tile lies one deeper, at -3 instead of -2, which means two tiles still
  // cover it.
  const std::vector<Vector4> level5{{2, 5, 0, -3}, {1, 1, 4, -3}, {7, 0, 0, -3}, {6, 0, 0, -3},
                                    {3, 4, 0, -3}, {6, 1, 0, -3}, {2, 4, 0, -3}, {5, 1, 0, -3},
                                    {1, 1, 5, -3}, {1, 2, 4, -3}};
  const std::vector<Vector4> level6{{6, -1, 0, -3},  {5, -1, 0, -3}, {1, -1, 5, -3},
                                    {-1, -1, 5, -3}, {-1, 2, 5, -3}, {5, 2, 0, -3},
                                    {1, -1, 4, -3},  {-1, -1, 4, -3}};
  return {{}, {}, level2, level3, level4, level5, level6, {}, {}, {}};
}

// Row 2 mixes both signs: -3 is a deck tile under two others, 5 a look tile under four. Rows 3, 7
// and 8 are empty.
HardConfig::SingleTable MakeHard10() {
  return {{3}, {4}, {-3, 5}, {}, {6}, {7}, {-4}, {}, {}, {-5}};
}

// The same eight depths as in variant 0, with 5, 6, 7 and -5 moved to easier rows.
HardConfig::SingleTable MakeHard11() {
  return {{3}, {4, 5}, {-3, 6, 7}, {}, {}, {}, {-4}, {}, {-5}, {}};
}

HardConfig::PairTable MakeHard20() {
  return {
      {{2, 1}, {2, -1}, {-2, -1}},
      {{3, 1}, {3, -1}, {2, 2}, {2, -2}, {-2, 1}},
      {{2, 3}, {4, -1}, {4, 1}, {3, 2}, {3, -2}, {-2, 2}},
      {{-3, 2}, {-3, 1}, {-3, -1}, {-2, -2}},
      {{2, 4}, {4, 2}, {3, 3}, {5, -1}, {5, 1}, {-3, 3}, {2, -3}},
      {{5, 2}, {6, 1}, {6, -1}, {4, 3}, {2, 5}, {3, 4}, {3, -3}},
      {{4, -2}, {5, -2}, {4, -3}},
      {{-4, -1}, {-2, -3}},
      {{-4, 1}},
      {{-4, 2}, {-4, 3}},
  };
}

// Rows 2 and 3 take over the deeper look pairs that variant 0 keeps in rows 4 and 5, so {5, 1}
// comes two levels earlier.
HardConfig::PairTable MakeHard21() {
  return {
      {{2, 1}, {2, -1}, {-2, -1}},
      {{3, 1}, {3, -1}, {2, 2}, {2, -2}, {-2, 1}},
      {{5, 1}, {5, -1}, {4, 2}, {3, 3}, {2, 4}, {2, 3}, {4, -1}, {4, 1}, {3, 2}, {3, -2}},
      {{6, 1}, {6, -1}, {5, 2}, {4, 3}, {2, 5}, {3, 4}, {-3, 2}, {-3, 1}, {-3, -1}, {-2, -2}},
      {{-3, 3}, {2, -3}},
      {{3, -3}},
      {{4, -2}, {5, -2}, {4, -3}},
      {{-4, -1}, {-2, -3}},
      {{-4, 1}},
      {{-4, 2}, {-4, 3}},
  };
}

// The repeats count: {3, -1, -1} fills two of the nine places in row 2, and {3, -2, -1} two of the
// eleven in row 4. Removing one as a duplicate would change the odds of the whole row.
HardConfig::TripleTable MakeHard30() {
  return {
      {V3{1, 1, 1}, V3{-1, 1, 1}, V3{-1, -1, 1}, V3{-1, -1, -1}},
      {V3{2, 1, 1}, V3{2, 1, -1}, V3{2, -1, -1}, V3{-2, 1, -1}, V3{-2, -1, -1}},
      {V3{3, 1, 1}, V3{3, 1, -1}, V3{3, -1, -1}, V3{3, -1, -1}, V3{2, 2, 1}, V3{2, 2, -1},
       V3{-2, 1, 1}, V3{-2, 2, 1}, V3{-2, 2, -1}},
      {V3{-2, 2, 2}},
      {V3{4, 1, 1}, V3{4, 1, -1}, V3{4, -1, -1}, V3{2, 2, 2}, V3{3, 2, -1}, V3{3, 2, 1},
       V3{3, -2, -1}, V3{3, -2, -1}, V3{4, -2, -1}, V3{4, -2, 1}, V3{3, 2, -2}},
      {V3{3, 3, 1}, V3{4, 2, -1}, V3{5, 1, -1}, V3{5, -1, -1}, V3{5, 1, 1}, V3{4, 2, 1},
       V3{3, 2, 2}, V3{3, 3, -1}, V3{-3, -1, -1}, V3{-3, 1, -1}, V3{-3, 1, 1}},
      {V3{-3, 2, 2}, V3{-3, 2, 1}, V3{-2, -2, -1}},
      {V3{-2, -2, 1}, V3{-3, 2, -1}, V3{-3, 3, 1}, V3{-3, 3, -1}},
      {V3{-2, -2, 2}},
      {V3{-2, -2, 3}},
  };
}

HardConfig::TripleTable MakeHard31() {
  return {
      {V3{1, 1, 1}, V3{-1, 1, 1}, V3{-1, -1, 1}, V3{-1, -1, -1}},
      {V3{3, 1, 1}, V3{3, 1, -1}, V3{3, -1, -1}, V3{3, -1, -1}, V3{2, 2, 1}, V3{2, 2, -1},
       V3{2, 1, 1}, V3{2, 1, -1}, V3{2, -1, -1}, V3{-2, 1, -1}, V3{-2, -1, -1}},
      {V3{4, 1, 1}, V3{4, 1, -1}, V3{4, -1, -1}, V3{2, 2, 2}, V3{3, 2, -1}, V3{3, 2, 1},
       V3{-2, 1, 1}, V3{-2, 2, 1}, V3{-2, 2, -1}},
      {V3{3, 3, 1}, V3{4, 2, -1}, V3{5, 1, -1}, V3{5, -1, -1}, V3{5, 1, 1}, V3{4, 2, 1},
       V3{3, 2, 2}, V3{3, 3, -1}, V3{-2, 2, 2}},
      {V3{3, -2, -1}, V3{3, -2, -1}, V3{4, -2, -1}, V3{4, -2, 1}, V3{3, 2, -2}},
      {V3{-3, -1, -1}, V3{-3, 1, -1}, V3{-3, 1, 1}},
      {V3{-3, 2, 2}, V3{-3, 2, 1}, V3{-2, -2, -1}},
      {V3{-2, -2, 1}, V3{-3, 2, -1}, V3{-3, 3, 1}, V3{-3, 3, -1}},
      {V3{-2, -2, 2}},
      {V3{-2, -2, 3}},
  };
}

// Built on first use, in the order the variants are listed, and immutable afterwards.
const Tables& Built() {
  // A local static is initialised once even when several threads arrive together; the others wait
  // until the tables are complete.
  static const Tables tables{MakeHardDouble0(), MakeHard10(), MakeHard20(), MakeHard30(),
                             MakeHardDouble1(), MakeHard11(), MakeHard21(), MakeHard31()};
  return tables;
}

}  // namespace

const HardConfig::DoubleTable& HardConfig::HardDouble_0() { return Built().hardDouble0; }
const HardConfig::DoubleTable& HardConfig::HardDouble_1() { return Built().hardDouble1; }
const HardConfig::SingleTable& HardConfig::Hard1_0() { return Built().hard10; }
const HardConfig::SingleTable& HardConfig::Hard1_1() { return Built().hard11; }
const HardConfig::PairTable& HardConfig::Hard2_0() { return Built().hard20; }
const HardConfig::PairTable& HardConfig::Hard2_1() { return Built().hard21; }
const HardConfig::TripleTable& HardConfig::Hard3_0() { return Built().hard30; }
const HardConfig::TripleTable& HardConfig::Hard3_1() { return Built().hard31; }

// Both settings are read afresh at each call, so changing them while a level is being generated
// could mix rows of the two variants.
std::int32_t HardConfig::HardId() { return RunningAsGame ? HardConfigId : 0; }

// Any id other than 0 selects variant 1, so 5 or -1 does the same as 1.
const HardConfig::DoubleTable& HardConfig::HardDouble() {
  return HardId() == 0 ? HardDouble_0() : HardDouble_1();
}
const HardConfig::SingleTable& HardConfig::Hard1() { return HardId() == 0 ? Hard1_0() : Hard1_1(); }
const HardConfig::PairTable& HardConfig::Hard2() { return HardId() == 0 ? Hard2_0() : Hard2_1(); }
const HardConfig::TripleTable& HardConfig::Hard3() { return HardId() == 0 ? Hard3_0() : Hard3_1(); }
