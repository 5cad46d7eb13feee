/*
 * Gives analytics tests a fixed starting point and puts shared state back afterwards. The settings
 * store, clock, endpoint and log lines are static, so they would otherwise leak from one test into
 * the next. FramesUntil and FramesFor step the engine while real time passes, which lets web
 * requests to a loopback server finish.
 */
#include "analytics_fixture.hpp"

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "analytics/analytics_endpoint.hpp"
#include "analytics/bq_reporter.hpp"
#include "analytics/log_collect.hpp"
#include "platform/engine/player_prefs.hpp"

namespace analytics_testing {

engine::WallClock::TimePoint At(int year, int month, int day, int hour, int minute) {
  using namespace std::chrono;
  const sys_days date =
      year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                     std::chrono::day{static_cast<unsigned>(day)}};
  // The parts are added to a UTC day, so the result is local time only while the zone offset is
  // zero.
  return date + hours{hour} + minutes{minute};
}

engine::DeviceProfile DeviceIn(const testing_support::TempDir& folder) {
  engine::DeviceProfile profile;
  profile.persistentDataPath = folder.path().string();
  return profile;
}

AnalyticsTest::AnalyticsTest() {
  engine::PlayerPrefs::OpenInMemory();
  engine::WallClock::SetZoneOffset(std::chrono::minutes{0});
  engine::WallClock::SetFixed(At(2026, 3, 5, 8));
  LogCollect::ClearLines();
  LogCollect::isDebug = false;
  LogCollect::isDebugShow = true;
}

AnalyticsTest::~AnalyticsTest() {
  engine::WallClock::Reset();
  AnalyticsEndpoint::ResetToDefault();
  BQReporter::SetDeviceIdSource(nullptr);
  LogCollect::ClearLines();
  // Runs before the folder member is destroyed, so a store that a test opened there is replaced
  // before its files go.
  engine::PlayerPrefs::OpenInMemory();
}

bool AnalyticsTest::FramesUntil(const std::function<bool()>& done) {
  // The limit uses the steady clock because the engine's wall clock is pinned and would never
  // reach it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    engine.Step(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void AnalyticsTest::FramesFor(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    engine.Step(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::vector<std::string> MemberNames(const std::string& json) {
  std::vector<std::string> names;
  // ordered_json keeps the members in text order, where plain nlohmann::json would sort them by
  // name.
  const auto object = nlohmann::ordered_json::parse(json);
  for (auto member = object.begin(); member != object.end(); ++member) {
    names.push_back(member.key());
  }
  return names;
}

}  // namespace analytics_testing
