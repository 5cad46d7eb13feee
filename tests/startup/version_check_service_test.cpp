/*
 * Checks the showOutOfDate callback that InstallVersionCheck puts into the host services. Each
 * test builds an object with one behaviour, switches it off, calls the callback with a version and
 * a hotfix code, and reads back whether the object became active.
 */
#include "startup/version_check_service.hpp"

#include <gtest/gtest.h>

#include "core/app_config.hpp"
#include "core/host_services.hpp"
#include "platform/engine/button.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/player_prefs.hpp"
#include "startup/out_version_window.hpp"

namespace {

class VersionCheckServiceTest : public ::testing::Test {
 protected:
  VersionCheckServiceTest() {
    engine::PlayerPrefs::OpenInMemory();
    AppConfig::ResetToDefaults();
    InstallVersionCheck(services);
  }

  engine::Engine engine;
  HostServices services = HostServices::StandIns();
};

TEST_F(VersionCheckServiceTest, TheHostsOutOfDateWindowIsFilledAndShown) {
  engine::GameObject& object = engine.CreateGameObject("OutVersion");
  auto& window = object.AddComponent<OutVersionWindow>();
  // Switched off first, so that activeSelf() below shows the callback's own work.
  object.SetActive(false);
  ASSERT_TRUE(services.showOutOfDate);
  services.showOutOfDate(window, "1.3.0", 24070100);
  EXPECT_EQ(window.versionText(), "1.3.0");
  EXPECT_EQ(window.hotfixCode(), 24070100);
  EXPECT_FALSE(window.isHotfixFailure());
  EXPECT_TRUE(object.activeSelf());
}

// A script may put any behaviour where the host keeps its window: that one is left as it is.
TEST_F(VersionCheckServiceTest, AnotherBehaviourInTheWindowsPlaceIsLeftAlone) {
  engine::GameObject& object = engine.CreateGameObject("NotAWindow");
  auto& other = object.AddComponent<engine::Button>();
  object.SetActive(false);
  services.showOutOfDate(other, "1.3.0", 24070100);
  EXPECT_FALSE(object.activeSelf());
}

}  // namespace
