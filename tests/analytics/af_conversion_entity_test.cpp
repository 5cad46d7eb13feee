/*
 * Checks the three ways AFConversionEntity::Read can end: a filled entity for a JSON object, an
 * empty optional for text that holds no value, and a ConversionDataError for broken or wrongly
 * shaped data.
 */
#include "analytics/af_conversion_entity.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

TEST(AFConversionEntityTest, ReadsEveryMemberAndIgnoresOthers) {
  // is_first_launch has no field in the entity, so its boolean type must not cause an error.
  const auto entity = AFConversionEntity::Read(
      R"({"media_source":"googleadwords_int","af_status":"Non-organic","campaign":"spring",)"
      R"("campaign_id":"c-17","af_c_id":"77","af_channel":"YouTube","ad_id":"ad-1",)"
      R"("af_ad_id":"af-ad-1","orig_cost":"0.5","is_first_launch":true})");
  ASSERT_TRUE(entity.has_value());
  EXPECT_EQ(entity->media_source, "googleadwords_int");
  EXPECT_EQ(entity->af_status, "Non-organic");
  EXPECT_EQ(entity->campaign, "spring");
  EXPECT_EQ(entity->campaign_id, "c-17");
  EXPECT_EQ(entity->af_c_id, "77");
  EXPECT_EQ(entity->af_channel, "YouTube");
  EXPECT_EQ(entity->ad_id, "ad-1");
  EXPECT_EQ(entity->af_ad_id, "af-ad-1");
  EXPECT_EQ(entity->orig_cost, "0.5");
}

TEST(AFConversionEntityTest, AbsentAndNullMembersStayEmptyAndNumbersKeepTheirText) {
  const auto entity =
      AFConversionEntity::Read(R"({"af_status":"Organic","campaign_id":null,"af_c_id":12})");
  ASSERT_TRUE(entity.has_value());
  EXPECT_EQ(entity->af_status, "Organic");
  // A null member and a missing one both read as the empty string, so callers can't tell them
  // apart.
  EXPECT_EQ(entity->campaign_id, "");
  EXPECT_EQ(entity->media_source, "");
  EXPECT_EQ(entity->af_c_id, "12");
}

TEST(AFConversionEntityTest, TextWithoutAValueReadsAsNothing) {
  for (const char* text : {"", "  \n", "null"}) {
    EXPECT_FALSE(AFConversionEntity::Read(text).has_value()) << "for '" << text << "'";
  }
}

TEST(AFConversionEntityTest, MalformedDataIsAnError) {
  // Covers cut-off JSON, whole JSON values that are not objects, and known members that hold an
  // object or array instead of text.
  for (const char* text : {"{\"af_status\":", "[1,2]", "42", "\"text\"",
                           R"({"af_status":{"nested":1}})", R"({"campaign":[1]})"}) {
    EXPECT_THROW(AFConversionEntity::Read(text), ConversionDataError) << "for " << text;
  }
}

}  // namespace
