/*
 * Checks which boot line the login component shows for a device culture. Each case installs a
 * device profile, builds an engine with a text and the component, and reads the text after a
 * single frame.
 */
#include "startup/game_login.hpp"

#include <gtest/gtest.h>

#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/text.hpp"

namespace {

struct LoginCase {
  const char* culture;
  const char* shown;
};

// Lets a failing case be reported by its culture name.
void PrintTo(const LoginCase& value, std::ostream* out) { *out << value.culture; }

class GameLoginTest : public testing::TestWithParam<LoginCase> {};

TEST_P(GameLoginTest, TheBootLineFollowsTheCultureName) {
  engine::DeviceProfile profile;
  profile.cultureName = GetParam().culture;
  // Installed before the engine and component exist, so that both see this culture.
  const engine::Device::Scope device(profile);
  engine::Engine engine;
  auto& object = engine.CreateGameObject("LoginText");
  auto& text = object.AddComponent<engine::Text>();
  object.AddComponent<GameLogin>().loginText = &text;
  engine.Step(1.0 / 60);
  EXPECT_EQ(text.text(), GetParam().shown);
}

// German is chosen for "de-DE" alone here; "de-AT" falls back to English.
INSTANTIATE_TEST_SUITE_P(Cultures, GameLoginTest,
                         testing::Values(LoginCase{"de-DE", "Überprüfe auf Konfiguration Updates…"},
                                         LoginCase{"de-AT", "Checking for configuration updates…"},
                                         LoginCase{"ja-JP",
                                                   "Checking for configuration updates…"}));

}  // namespace
