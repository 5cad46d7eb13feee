#include "analytics/utf16_units.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(Utf16UnitsTest, CountsAsAUtf16TextWould) {
  EXPECT_THAT(Utf16Units("abc", 2), ElementsAre(0x61U, 0x62U));
  EXPECT_THAT(Utf16Units("a", 2), ElementsAre(0x61U));
  EXPECT_THAT(Utf16Units("", 2), IsEmpty());
  // é (2 bytes), 中 (3 bytes), and 😀 U+1F600 (4 bytes), which is two units.
  EXPECT_THAT(Utf16Units("\xC3\xA9\xE4\xB8\xAD", 2), ElementsAre(0xE9U, 0x4E2DU));
  EXPECT_THAT(Utf16Units("\xF0\x9F\x98\x80z", 3), ElementsAre(0xD83DU, 0xDE00U, 0x7AU));
  EXPECT_THAT(Utf16Units("\xF0\x9F\x98\x80", 1), ElementsAre(0xD83DU));
}

TEST(Utf16UnitsTest, BytesThatAreNotUtf8CountAsReplacements) {
  EXPECT_THAT(Utf16Units("\xFF"
                         "a",
                         2),
              ElementsAre(0xFFFDU, 0x61U));
  EXPECT_THAT(Utf16Units("\xC3", 2), ElementsAre(0xFFFDU));          // cut short
  EXPECT_THAT(Utf16Units("\xE0\x80\x80", 1), ElementsAre(0xFFFDU));  // overlong
  // An encoded surrogate is no character: each of its bytes is replaced on its own.
  EXPECT_THAT(Utf16Units("\xED\xA0\x80"
                         "b",
                         4),
              ElementsAre(0xFFFDU, 0xFFFDU, 0xFFFDU, 0x62U));
}

}  // namespace
