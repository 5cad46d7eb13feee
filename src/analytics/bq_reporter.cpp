#include "analytics/bq_reporter.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "analytics/af_conversion_entity.hpp"
#include "analytics/analytics_endpoint.hpp"
#include "analytics/bq_rows.hpp"
#include "analytics/loading_times.hpp"
#include "analytics/utf16_units.hpp"
#include "core/app_config.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/engine/wall_clock.hpp"
#include "platform/web/http_multi.hpp"
#include "platform/web/http_request.hpp"
#include "scriptbound/mono_coroutine.hpp"

namespace {

using engine::PlayerPrefs;

// The first call stores the device's identifier and later calls return the stored one, so the id
// stays the same even if the device profile later reports another.
std::string StoredDeviceId() {
  const auto key = settings_keys::kTamselAndrodiDeviceId;
  if (!PlayerPrefs::HasKey(key)) {
    PlayerPrefs::SetString(key, engine::Device::Current().deviceUniqueIdentifier);
    PlayerPrefs::Save();
  }
  return PlayerPrefs::GetString(key);
}

// An empty source is the initial state and makes DeviceId fall back to StoredDeviceId.
BQReporter::DeviceIdSource& Source() {
  static BQReporter::DeviceIdSource source;
  return source;
}

// Both strings stay empty when the device id is too short to be grouped.
struct Groups {
  std::string user;
  std::string level;
};

// Both groups from one reading of the device id; the level group's log line is written only
// when the level group is asked for.
Groups GroupsOf(const std::string& deviceId, bool logLevelGroup) {
  // The groups depend on whether the first two UTF-16 units have the same parity. For "a1" the
  // units are 97 and 49, both odd, giving U_A and L_A; for "a2" they are 97 and 50, giving U_B and
  // L_B.
  const auto units = Utf16Units(deviceId, 2);
  if (units.size() < 2) return {};
  const bool same = (units[0] & 1U) == (units[1] & 1U);
  if (logLevelGroup) {
    // The sum and its remainder are only logged and do not affect the group: "a1" logs 146 and 2.
    const std::uint32_t sum = units[0] + units[1];
    engine::Log::Info(fmt::format("{}-----------------------------------{}", sum, sum % 3));
  }
  return same ? Groups{"U_A", "L_A"} : Groups{"U_B", "L_B"};
}

using FormMaker = std::function<web::WWWForm()>;

// A post costs the frame that makes it nothing but the row's values: the form is made and
// encoded and the request made and sent by the next frame's pump, posts in the order they were
// made, so that no start waits on a connection to the reporting host or on encoding.
engine::Routine SendForm(std::string url, FormMaker makeForm, BQReporter::TextCallback onResponse,
                         BQReporter::TextCallback onError, int timeout) {
  co_await engine::NextFrame{};
  auto request = std::make_shared<web::HttpRequest>(web::HttpMulti::Shared(), url, "POST");
  request->SetHeader("Content-Type", std::string(web::WWWForm::kContentType));
  const std::string body = makeForm().Encode();
  request->SetBody(std::vector<std::uint8_t>(body.begin(), body.end()));
  if (timeout > 0) request->SetTimeout(timeout);
  request->Send();
  // Nothing else need be pumping the shared client, so the wait moves the transfer on itself.
  // The awaiter is a named local: g++ 12 destroys a temporary one twice when the routine is
  // stopped while it waits.
  const engine::Until answered{[request] {
    if (!request->isDone()) web::HttpMulti::Shared().Perform();
    return request->isDone();
  }};
  co_await answered;
  const auto result = request->result();
  if (result == web::HttpResult::ConnectionError || result == web::HttpResult::ProtocolError) {
    if (onError) onError(request->error());
  } else if (onResponse) {
    onResponse(request->text());
  }
}

void LogPutError(const std::string& error) { engine::Log::Info("PutBQError: " + error); }

// The row's values are taken now; its text is written when it is sent.
template <class Row>
void PutRow(Row row) {
  MonoCoroutine::Run(SendForm(
      AnalyticsEndpoint::Url(),
      [row = std::move(row)] {
        web::WWWForm form;
        form.AddField("row", row.ToJson());
        return form;
      },
      nullptr, &LogPutError, 0));
}

}  // namespace

void BQReporter::SetDeviceIdSource(DeviceIdSource source) { Source() = std::move(source); }

// The source is asked on every call and its answer is not kept, so it must return a steady id for
// rows and groups to agree.
std::string BQReporter::DeviceId() { return Source() ? Source()() : StoredDeviceId(); }

void BQReporter::PutBaseData(const std::string& conversionData) {
  const auto entity = AFConversionEntity::Read(conversionData);
  if (!entity) return;
  const auto& device = engine::Device::Current();
  BQBaseData row;
  row.userIDGroup = GetUserGroup();
  row.userid = DeviceId();
  row.version = GetVersion();
  row.appid = device.applicationIdentifier;
  row.firstVersion = row.version;
  row.phoneModel = device.deviceModel;
  row.systemLanguage = device.systemLanguage;
  row.installTime = GetInstalldateTime();
  row.installationChannel = entity->media_source;
  row.ChannelType = entity->af_status.find("Non") != std::string::npos ? 1 : 0;
  row.CampaignId = entity->campaign_id.empty() ? entity->campaign : entity->campaign_id;
  row.Channel = entity->af_channel;
  row.af_c_id = entity->af_c_id;
  row.ad_id = entity->ad_id;
  row.af_ad_id = entity->af_ad_id;
  row.region = device.region;
  row.levelGroup = GetLevelGroup();
  PutRow(std::move(row));
}

void BQReporter::PutRecordLoading(int stage) {
  const auto& device = engine::Device::Current();
  RecordLoading row;
  row.userIDGroup = GetUserGroup();
  row.userid = DeviceId();
  row.gameid = PlayerPrefs::GetString(settings_keys::kLastId);
  row.loadingStage = stage;
  row.loadingTimes = GetLoadingTimes();
  row.appid = device.applicationIdentifier;
  row.region = device.region;
  row.version = GetVersion();
  row.firstversion = row.version;
  row.phoneModel = device.deviceModel;
  row.systemLanguage = device.systemLanguage;
  row.TaskGroup = PlayerPrefs::GetInt(settings_keys::kTaskGroupBq, 0);
  PutRow(std::move(row));
}

void BQReporter::PutTamselLog(const std::string& errorLog) {
  const auto& device = engine::Device::Current();
  TamselLog row;
  row.userid = DeviceId();
  row.appName = device.applicationIdentifier;
  row.errorLog = errorLog;
  row.version = device.applicationVersion;
  PutRow(std::move(row));
}

void BQReporter::Put(const std::string& json, const std::string& url, PutCallback callback) {
  web::WWWForm form;
  form.AddField("row", json);
  TextCallback onResponse;
  if (callback) {
    onResponse = [callback = std::move(callback), json](const std::string& /*answer*/) {
      callback(true, json);
    };
  }
  PostForm(url, form, std::move(onResponse), &LogPutError, 0);
}

void BQReporter::PostForm(const std::string& pURL, const web::WWWForm& pForm,
                          TextCallback pOnResponse, TextCallback pOnError, int pTimeout) {
  MonoCoroutine::Run(
      PostFormTask(pURL, pForm, std::move(pOnResponse), std::move(pOnError), pTimeout));
}

engine::Routine BQReporter::PostFormTask(std::string pURL, web::WWWForm pForm,
                                         TextCallback pOnResponse, TextCallback pOnError,
                                         int pTimeout) {
  return SendForm(
      std::move(pURL), [form = std::move(pForm)] { return form; }, std::move(pOnResponse),
      std::move(pOnError), pTimeout);
}

std::string BQReporter::GetUserGroup() { return GroupsOf(DeviceId(), false).user; }

// Unlike GetUserGroup, each call writes a log line when the id has at least two units.
std::string BQReporter::GetLevelGroup() { return GroupsOf(DeviceId(), true).level; }

// The install time is really the local time of the first call that finds nothing stored; it is
// saved at once so later rows repeat the same value.
std::string BQReporter::GetInstalldateTime() {
  std::string installed = PlayerPrefs::GetString(settings_keys::kInstalldate);
  if (installed.empty()) {
    installed = loading_times::FormatTime(engine::WallClock::Local());
    PlayerPrefs::SetString(settings_keys::kInstalldate, installed);
    PlayerPrefs::Save();
  }
  return installed;
}

std::string BQReporter::GetVersion() {
  return "Android_" + engine::Device::Current().applicationVersion;
}

void BQReporter::SetLoadingTimes() {
  const std::string stored = PlayerPrefs::GetString(settings_keys::kLoadingTimes);
  if (const auto next = loading_times::AfterOneLoad(stored, engine::WallClock::Local())) {
    PlayerPrefs::SetString(settings_keys::kLoadingTimes, *next);
  }
  // A count of loads is statistics: it may lose a load to a power cut, and the start does not
  // wait on the disk for it.
  PlayerPrefs::SaveUnsynced();
}

int BQReporter::GetLoadingTimes() {
  return loading_times::Count(PlayerPrefs::GetString(settings_keys::kLoadingTimes));
}
