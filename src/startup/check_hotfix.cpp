/*
 * Decides at start-up whether to run on local content, go to the download scene or report an
 * outdated application. CheckHotFix first settles what stored settings and HotFixBehaviour's
 * one-shot flags already answer, and only then posts MakeRequest's body to the server. From there
 * it races TimeoutHelper over the shared isChecking: whichever resumes first while it is true
 * clears it and carries on, and the other backs off. A usable answer goes through the application
 * version comparison and then CheckHotfixCode, which leaves its verdict in PlayerPrefs for
 * CheckHotFix to read back.
 */
#include "startup/check_hotfix.hpp"

#include <array>
#include <charconv>
#include <memory>
#include <string>

#include "core/app_config.hpp"
#include "core/xlua_manager.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/web/http_multi.hpp"
#include "platform/web/http_request.hpp"
#include "services/ad_util.hpp"
#include "startup/hot_fix_behaviour.hpp"

namespace {

constexpr const char* kHotfixScene = "Hotfix";

// Succeeds only if the whole text is one number: "12" passes, while "", " 12" and "12a" fail. On
// failure `out` is not reliable: "12a" has already stored 12, whereas an overflowing number leaves
// the old value. Callers that go on after a failure must set it themselves.
template <class Integer>
bool ParseInteger(std::string_view text, Integer& out) {
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, out);
  return error == std::errc() && stop == end;
}

// 1 on iOS and in the desktop editor, 0 otherwise (Android): the server's system codes.
int SystemCode() {
  const auto& device = engine::Device::Current();
  return device.platform == engine::RuntimePlatform::IPhonePlayer || device.isEditor ? 1 : 0;
}

// The script host is cleared before the scene load is requested; without a current engine only the
// clearing happens.
void EnterHotfixScene() {
  XLuaManager::ClearAllResNoRegame();
  if (engine::Engine* current = engine::Engine::Current()) current->LoadScene(kHotfixScene);
}

std::array<int, 3> VersionParts(std::string_view text) {
  std::array<int, 3> parts{};
  for (auto& part : parts) {
    const auto dot = text.find('.');
    // For the last part `dot` is npos, and substr then takes the rest of the text. The reset to 0
    // is needed because a part such as "3b" has stored 3 before failing.
    if (!ParseInteger(text.substr(0, dot), part)) part = 0;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return parts;
}

}  // namespace

// Shared by CheckHotFix and TimeoutHelper to agree on who ends the check. It needs no lock because
// both run on the main thread.
bool CheckHotfix::isChecking = false;

CheckHotfixParam CheckHotfix::MakeRequest() {
  CheckHotfixParam param;
  param.version = engine::Device::Current().applicationVersion;
  param.os = SystemCode();
  const auto lastId = engine::PlayerPrefs::GetString(settings_keys::kLastId);
  engine::Log::Info("CheckHotFix uuidStr " + lastId);
  // An empty id is not an error and leaves the record's default uuid. A malformed one is logged
  // and replaced by 0, as the failed parse may have stored its leading digits.
  if (!lastId.empty() && !ParseInteger(std::string_view(lastId), param.uuid)) {
    engine::Log::Warning("CheckHotFix LastId is not a number: " + lastId);
    param.uuid = 0;
  }
  param.deviceId = ADUtil::GetDeviceId();
  param.appleId = engine::PlayerPrefs::GetString(settings_keys::kAppleId);
  engine::Log::Info("CheckHotFix appleId " + param.appleId);
  param.facebookId = engine::PlayerPrefs::GetString(settings_keys::kFacebookId);
  engine::Log::Info("CheckHotFix facebookId " + param.facebookId);
  return param;
}

// The order of the tests is the priority: an interrupted download, then a finished pass, then an
// abandoned wait, then a recorded update, and last the server. Each HotFixBehaviour flag is
// cleared as it is used, so it answers one check only.
engine::Routine CheckHotfix::CheckHotFix(Proceed callback, ShowVersionWindow showVersionWindow) {
  isChecking = true;
  // A missing key reads as 1, so a device that never began a download does not count as
  // interrupted.
  if (engine::PlayerPrefs::GetInt(DownloadAssetKey, 1) == 0) {
    // Tested inside the interrupted case because the key is still 0 after a failed pass; entering
    // the download scene again would loop between the two scenes.
    if (HotFixBehaviour::downloadGaveUp) {
      HotFixBehaviour::downloadGaveUp = false;
      engine::Log::Info("CheckHotFix the download failed in this run, starting with local content");
      callback();
      co_return;
    }
    engine::Log::Info("CheckHotFix DownloadAssetKey is Downloading");
    EnterHotfixScene();
    co_return;
  }
  if (HotFixBehaviour::curHotfixHadDone) {
    HotFixBehaviour::curHotfixHadDone = false;
    engine::Log::Info("CheckHotFix  xluamanager curHotfixHadDone");
    callback();
    co_return;
  }
  if (HotFixBehaviour::timeoutAndNotForced) {
    HotFixBehaviour::timeoutAndNotForced = false;
    engine::Log::Info("CheckHotFix  xluamanager timeoutAndNotForced");
    callback();
    co_return;
  }
  if (engine::PlayerPrefs::GetInt(settings_keys::kNeedHotFix) == 1) {
    engine::Log::Info("CheckHotFix NeedHotfixKey");
    EnterHotfixScene();
    co_return;
  }

  const std::string codeText = AppConfig::CodeVersion();
  int luaConfigCodeVerison = 0;
  if (!ParseInteger(std::string_view(codeText), luaConfigCodeVerison)) {
    // Without a code version there is nothing to compare a hot fix with.
    isChecking = false;
    engine::Log::Error("CheckHotFix the code version is not a number: " + codeText);
    co_await engine::NextFrame{};
    callback();
    co_return;
  }
  engine::Log::Info("CheckHotFix luaConfigCodeVerison : " + std::to_string(luaConfigCodeVerison));

  const std::string body = MakeRequest().ToJson();
  engine::Log::Info("CheckHotFix bodyJsonString " + body);
  // Started before the request so that the time limit covers sending too. It gets its own copy of
  // the callback, since either routine may be the one to call it.
  if (XLuaManager* host = XLuaManager::FindInstance())
    host->StartCoroutine(TimeoutHelper(callback));
  auto request = std::make_shared<web::HttpRequest>(
      web::HttpMulti::Shared(), AppConfig::ServerAddress() + "getVersionInfo", "POST");
  request->SetHeader("Content-Type", "application/json");
  request->SetBody({body.begin(), body.end()});
  try {
    request->Send();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("CheckHotFix ") + error.what());
  }
  // A named awaiter: g++ 12 destroys a temporary one with captures twice.
  const engine::Until answered{[request] {
    // Each poll also drives the shared transfer handle, so the request advances while this routine
    // waits. The lambda shares ownership of the request.
    if (!request->isDone()) web::HttpMulti::Shared().Perform();
    return request->isDone();
  }};
  co_await answered;

  // False here means that TimeoutHelper has already proceeded; a late answer must not start the
  // game a second time or record an update.
  if (!isChecking) co_return;
  isChecking = false;
  engine::Log::Info(std::string("CheckHotFix request.result ") + web::ToString(request->result()) +
                    " --- " + request->error());

  // A failed request is treated like an empty answer: both skip the version logic and reach the
  // pending-update test at the end.
  const std::string text = request->result() == web::HttpResult::Success ? request->text() : "";
  if (!text.empty()) {
    engine::Log::Info("CheckHotFix downJson:" + text);
    const auto answer = ServerHotFixConfig::FromJson(text);
    if (!answer) {
      engine::Log::Warning("CheckHotFix the answer is not a version record");
    } else {
      engine::Log::Info("CheckHotFix getVersionInfo code:" + std::to_string(answer->code));
      if (answer->code == 0) {
        const auto& local = engine::Device::Current().applicationVersion;
        const auto compare = LocalVersionCompareServerVersion(local, answer->curVersioncode);
        const std::string versions =
            "localversion : " + local + " serverVersion : " + answer->curVersioncode;
        // An outdated application ends the check here without the callback, so the start does not
        // go on and script updates for the server's newer application are not considered.
        if (compare == VersionCompareType::LessThan) {
          engine::Log::Info("CheckHotFix lessthan " + versions + " 需要下载大版本");
          if (showVersionWindow) showVersionWindow(*answer);
          co_return;
        }
        engine::Log::Info(std::string(compare == VersionCompareType::MoreThan
                                          ? "CheckHotFix morethan "
                                          : "CheckHotFix EqualTo ") +
                          versions);
        // Must finish before the test below, which reads the setting that it may write.
        co_await CheckHotfixCode(*answer, luaConfigCodeVerison);
      }
    }
  }

  // The setting was not 1 when the check began, so a 1 now marks an update recorded since then. In
  // every other case, including no usable answer, the game starts on local content one frame
  // later.
  if (engine::PlayerPrefs::GetInt(settings_keys::kNeedHotFix) != 1) {
    co_await engine::NextFrame{};
    callback();
    co_return;
  }
  XLuaManager::ClearAllResNoRegame();
  engine::Log::Info("NeedHotfixKey");
  if (engine::Engine* current = engine::Engine::Current()) current->LoadScene(kHotfixScene);
}

engine::Routine CheckHotfix::TimeoutHelper(Proceed callback) {
  co_await engine::Seconds{kTimeoutSeconds};
  // Still true means that CheckHotFix has not resumed with an answer. Clearing it before the
  // callback makes CheckHotFix quit when its request ends.
  if (isChecking) {
    isChecking = false;
    engine::Log::Info("CheckHotFix TimeoutHelper no answer in time, starting with local content");
    callback();
  } else {
    engine::Log::Info("CheckHotFix TimeoutHelper the check ended in time");
  }
}

// Takes the record by value so that the routine's frame owns it: `entry` points into its list and
// must stay valid.
engine::Routine CheckHotfix::CheckHotfixCode(ServerHotFixConfig serverConfig,
                                             int luaConfigCodeVerison) {
  if (const HotfixcodeList* entry = GetVersionHotFixcodeList(serverConfig)) {
    engine::Log::Info(
        "CheckHotFix versionHotFixList: serverVersion : " + std::to_string(entry->hotfixcode) +
        " forcedupdate: " + std::to_string(entry->forcedupdate) +
        " isdebug: " + std::to_string(entry->isdebug) + " os: " + std::to_string(entry->os));
    // Only a strictly newer code version is recorded: local 7 against 9 stores the update, 9
    // against 9 changes nothing. The force flag and target versions are stored together with the
    // pending mark and saved at once.
    if (luaConfigCodeVerison < entry->hotfixcode) {
      engine::PlayerPrefs::SetInt(settings_keys::kNeedHotFix, 1);
      engine::PlayerPrefs::SetInt(settings_keys::kForcedHotfix, entry->forcedupdate);
      engine::PlayerPrefs::SetString(settings_keys::kCurVersioncode, entry->versioncode);
      engine::PlayerPrefs::SetInt(settings_keys::kCurHotfixcode, entry->hotfixcode);
      engine::PlayerPrefs::Save();
    }
  }
  co_await engine::NextFrame{};
}

// The result points into `config`, so it is valid only while that record lives and its list is
// unchanged.
const HotfixcodeList* CheckHotfix::GetVersionHotFixcodeList(const ServerHotFixConfig& config) {
  const bool debug = AppConfig::Debug() == 1;
  const int debugFlag = debug ? 1 : 0;
  const int systemCode = SystemCode();
  engine::Log::Info(std::string("CheckHotFix GetVersionHotFixcodeList isdebug ： ") +
                    (debug ? "True" : "False") + " comp :" + std::to_string(debugFlag) +
                    " osComp: " + std::to_string(systemCode));
  const auto& version = engine::Device::Current().applicationVersion;
  const HotfixcodeList* found = nullptr;
  for (const auto& entry : config.hotfixcodeList) {
    if (entry.versioncode == version && entry.isdebug == debugFlag && entry.os == systemCode) {
      // No break here: a later match replaces an earlier one, so the list's order decides between
      // duplicates.
      found = &entry;
    }
  }
  return found;
}

VersionCompareType CheckHotfix::LocalVersionCompareServerVersion(std::string_view localversion,
                                                                 std::string_view serverversion) {
  // Without a server version there is nothing to be older than, so an empty text counts as equal
  // and does not trigger the out-of-date action.
  if (serverversion.empty() || localversion == serverversion) return VersionCompareType::EqualTo;
  const auto local = VersionParts(localversion);
  const auto server = VersionParts(serverversion);
  if (local[0] < server[0]) return VersionCompareType::LessThan;
  if (local[0] == server[0] && local[1] < server[1]) return VersionCompareType::LessThan;
  // Past this line the major parts are equal and the local minor part is not smaller, so the patch
  // part decides only when the minors match. For example, 1.9.0 against 1.10.0 is already LessThan
  // above, as 9 < 10, and 2.0.0 against 1.9.9 ends here as MoreThan.
  if (local[0] != server[0]) return VersionCompareType::MoreThan;
  if (local[1] == server[1] && local[2] < server[2]) return VersionCompareType::LessThan;
  return VersionCompareType::MoreThan;
}
