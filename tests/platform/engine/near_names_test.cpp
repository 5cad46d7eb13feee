#include "platform/engine/near_names.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAreArray;

const std::vector<std::string> kTypes = {"Button",   "Canvas", "Image",   "RawImage",
                                         "RectMask", "Slider", "Text",    "RectTransform",
                                         "Animator", "Mask",   "Graphic", "Mesh"};

struct Near {
  std::string wanted;
  std::vector<std::string> found;
};

TEST(NearNames, AMistypedNameFindsWhatItWasMeantToBe) {
  const std::vector<Near> cases = {
      {"RectTanform", {"RectTransform"}},  // two letters dropped
      {"Buton", {"Button"}},
      {"Txt", {"Text"}},
      {"iamge", {"Image"}},  // swapped neighbours and letter case
      {"slider", {"Slider"}},
      {"Mak", {"Mask"}},
      {"RawImag", {"RawImage"}},
      {"Mash", {"Mask", "Mesh"}},  // as near as each other: in name order
      {"Spinner", {}},             // not near anything
      {"Text", {}},                // itself is no suggestion
      {"", {}},
      {std::string(65, 'T'), {}},  // longer than any name typed by hand
  };
  for (const auto& [wanted, found] : cases) {
    EXPECT_THAT(engine::NearNames(wanted, kTypes), ElementsAreArray(found)) << wanted;
  }
}

TEST(NearNames, TheSuggestionReadsAsAQuestion) {
  EXPECT_EQ(engine::DidYouMean("RectTanform", kTypes), "; did you mean \"RectTransform\"?");
  EXPECT_EQ(engine::DidYouMean("Mash", kTypes), "; did you mean \"Mask\" or \"Mesh\"?");
  EXPECT_EQ(engine::DidYouMean("Spinner", kTypes), "");
}

}  // namespace
