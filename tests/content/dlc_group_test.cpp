/*
 * Checks, without any content system, which keys count as DLC and how a group name is cut from a
 * key.
 */
#include <gtest/gtest.h>

#include "content/dlc_group.hpp"

namespace {

// The cut is at the last underscore, which goes too; a key without one stays whole.
TEST(DlcGroupTest, TheGroupIsTheKeyWithoutItsLastPart) {
  const struct {
    const char* key;
    const char* group;
  } cases[] = {
      {"dlc_forest_x1", "dlc_forest"},
      {"dlc_sea", "dlc"},
      {"dlc_a_b_c", "dlc_a_b"},
      {"dlc_", "dlc"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(DlcGroupName(c.key), c.group) << c.key;
}

TEST(DlcGroupTest, OnlyKeysStartingWithDlcUnderscoreAreDlc) {
  EXPECT_TRUE(IsDlcKey("dlc_sea"));
  EXPECT_FALSE(IsDlcKey("dlcsea"));
  EXPECT_FALSE(IsDlcKey("Assets/dlc_sea"));
  EXPECT_FALSE(IsDlcKey("DLC_sea"));
}

}  // namespace
