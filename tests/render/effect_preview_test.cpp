/*
 * Checks the single-picture effect preview at two levels: by calling ApplyEffect directly, and by
 * running the program's render command on files. Requests name an effect, its properties as text
 * and a number of frames. Text that cannot be read as the property's type is refused with an
 * error, whereas numbers that parse but cannot be used are held to a usable value and logged. The
 * command tests are skipped if the program is not there, and refused requests must end with exit
 * code 2.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effects_fixture.hpp"
#include "platform/engine/texture.hpp"
#include "render/effect_preview.hpp"
#include "support/log_capture.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace {

using effects::EffectRequest;
using effects::EffectRequestError;
using ::testing::HasSubstr;

// Makes each size once and keeps it until the program ends, so the returned reference stays valid
// and can be shared between tests. The first lookup inserts an empty pointer, which `slot` then
// fills in place.
const engine::Texture2D& Image(int width, int height) {
  static std::map<std::pair<int, int>, std::unique_ptr<engine::Texture2D>> made;
  auto& slot = made[{width, height}];
  if (slot) return *slot;
  slot = std::make_unique<engine::Texture2D>(width, height);
  engine::Texture2D& image = *slot;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red rises from 0 to exactly 255: at width 16 the step is 255 / 15 = 17. The max keeps a
      // width of 1 from dividing by zero. Green alternates between 0 and 200 in squares of 3
      // pixels, which gives the effects edges to work on.
      image.SetPixel(x, y,
                     {static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1)),
                      static_cast<std::uint8_t>(((x / 3 + y / 3) % 2) * 200), 90, 255});
    }
  }
  return image;
}

// `message` is a part of the expected error text, not the whole of it.
struct Refused {
  EffectRequest request;
  const char* message;
};

class RefusedRequests : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedRequests, SayWhatIsWrong) {
  testing_support::LogCapture log;
  try {
    effects::ApplyEffect(Image(16, 8), GetParam().request);
    // Reached only if ApplyEffect returns. An exception of another type is not caught below and
    // fails the test as well.
    ADD_FAILURE() << "refused nothing";
  } catch (const EffectRequestError& error) {
    EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
  }
}

// The limits differ by type: 99999999999 is whole but above 2147483647, 1e400 is beyond a double,
// and 1e39 fits a double but not a float, whose largest value is about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Requests, RefusedRequests,
    ::testing::Values(Refused{{"sharpen", {}, 0}, "no effect \"sharpen\""},
                      Refused{{"bloom", {{"radius", "2"}}, 0}, "bloom has no property \"radius\""},
                      Refused{{"dual-kawase", {{"iteration", "2.5"}}, 0}, "not a whole number"},
                      Refused{{"dual-kawase", {{"iteration", "99999999999"}}, 0},
                              "does not fit a 32-bit"},
                      Refused{{"dual-kawase", {{"blurRadius", "1e400"}}, 0}, "too large"},
                      Refused{{"dual-kawase", {{"blurRadius", "1e39"}}, 0}, "too large"},
                      Refused{{"dual-kawase", {{"blurRadius", "five"}}, 0}, "is not a number"},
                      Refused{{"dual-kawase", {{"tintColor", "1,1,1"}}, 0}, "is not a colour"},
                      Refused{{"dual-kawase", {{"tintColor", "1,1,1,1,1"}}, 0}, "is not a colour"},
                      Refused{{"bloom", {{"useBloom", "yes"}}, 0}, "is not true or false"},
                      Refused{{"wave", {{"startPos", "0.5"}}, 0}, "is not a x,y"},
                      Refused{{"wave", {}, -1}, "--frames -1"}));

TEST(ApplyEffect, GivesEachEffectsResultAtItsSize) {
  const auto& image = Image(40, 20);
  // The dual Kawase result is half as wide as the input, while the Gaussian's 40 x 40 does not
  // even keep the input's proportions, so callers must read the size from the result.
  EXPECT_EQ(effects::ApplyEffect(image, {"dual-kawase", {}, 0})->width(), 20);
  const auto gaussian = effects::ApplyEffect(image, {"gaussian", {}, 0});
  EXPECT_EQ(gaussian->width(), 40);
  EXPECT_EQ(gaussian->height(), 40);
  EXPECT_EQ(effects::ApplyEffect(image, {"bloom", {}, 0})->height(), 20);
}

TEST(ApplyEffect, TheWaveMovesWithItsFramesAndIsStillAtFactorZero) {
  const auto& image = Image(48, 32);
  const auto still = effects::ApplyEffect(image, {"wave", {}, 0});
  for (int y = 0; y < 32; ++y) {
    // ASSERT stops at the first wrong pixel instead of reporting up to 1536 of them.
    for (int x = 0; x < 48; ++x) ASSERT_EQ(still->GetPixel(x, y), image.GetPixel(x, y));
  }
  const auto moved = effects::ApplyEffect(image, {"wave", {{"waveLength", "20"}}, 20});
  int changed = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 48; ++x) changed += moved->GetPixel(x, y) == image.GetPixel(x, y) ? 0 : 1;
  }
  // Asks only for clear movement, more than 50 of the 1536 pixels, and does not fix the shape of
  // the wave.
  EXPECT_GT(changed, 50);
}

TEST(ApplyEffect, ValuesTheEffectCannotUseAreHeldAndLogged) {
  testing_support::LogCapture log;
  const auto& image = Image(16, 8);
  // All four parse as numbers that a float can represent, so they are not refused like 1e39; the
  // effect still has to deliver its usual half-width picture.
  for (const char* radius : {"nan", "inf", "-inf", "1e30"}) {
    const auto result = effects::ApplyEffect(image, {"dual-kawase", {{"blurRadius", radius}}, 0});
    EXPECT_EQ(result->width(), 8) << radius;
  }
  // The picture is ignored here; what counts are the two log lines, which show that one bad
  // property does not hide the other.
  effects::ApplyEffect(image,
                       {"bloom", {{"bloomThreshold", "nan"}, {"iteration", "1000000000"}}, 0});
  EXPECT_TRUE(log.Contains("blurRadius nan is not a finite number"));
  EXPECT_TRUE(log.Contains("blurRadius 1e+30 is outside"));
  EXPECT_TRUE(log.Contains("bloomThreshold nan is not a finite number"));
  EXPECT_TRUE(log.Contains("iteration 1000000000 is outside 1 … 16"));
}

class RenderCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test goes on without its files.
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "no pilewise program";
    const auto png = Image(30, 20).EncodeToPNG();
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the program opens it.
    std::ofstream(dir / "in.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(dir / "not.png") << "not a picture";
  }
  // `arguments` becomes part of a shell command line, so file names must go through Path, which
  // quotes them.
  testing_support::ProgramResult Run(const std::string& arguments) {
    return testing_support::RunPilewise("render " + arguments);
  }
  std::string Path(const char* name) const {
    return testing_support::ShellQuote((dir / name).string());
  }
  testing_support::TempDir dir;
};

TEST_F(RenderCommand, WritesTheEffectsPicture) {
  const auto result =
      Run("--input " + Path("in.png") + " --effect bloom --set bloomThreshold=0.2 " +
          "--set iteration=2 --out " + Path("out.png"));
  // Stops here on failure, with the program's output, since there would be no picture worth
  // reading.
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_THAT(result.output, HasSubstr("(30 x 20)"));
  std::ifstream file(dir / "out.png", std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration; the iterators
  // then read the file to its end.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
  // Starts at 0 x 0, so the width of 30 checked below can only come from the decoded file.
  engine::Texture2D written(0, 0);
  ASSERT_TRUE(written.LoadImage(bytes));
  EXPECT_EQ(written.width(), 30);
}

TEST_F(RenderCommand, RefusesBadRequestsWithExitTwo) {
  // Each entry pairs the arguments with a part of the message. 1e12 is accepted as a whole number
  // but is too large for 32 bits, so it fails on its range and not on its notation.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--input " + Path("in.png") + " --effect blur", "no effect \"blur\""},
      {"--input " + Path("in.png") + " --effect wave --set speed=2", "no property \"speed\""},
      {"--input " + Path("in.png") + " --effect wave --set factor", "is not PROPERTY=VALUE"},
      {"--input " + Path("in.png") + " --effect gaussian --set iterations=1e12",
       "does not fit a 32-bit integer"},
      {"--input " + Path("in.png") + " --effect wave --frames 99999999999", "--frames"},
      {"--input " + Path("not.png") + " --effect wave", "is not a PNG or JPEG image"},
      {"--input " + Path("missing.png") + " --effect wave", "cannot read"},
  };
  for (const auto& [arguments, message] : cases) {
    const auto result = Run(arguments + " --out " + Path("out.png"));
    // EXPECT lets the remaining cases run after a failure, and the arguments in the message tell
    // which one it was.
    EXPECT_EQ(result.exitCode, 2) << arguments << "\n" << result.output;
    EXPECT_THAT(result.output, HasSubstr(message)) << arguments;
  }
}

}  // namespace
