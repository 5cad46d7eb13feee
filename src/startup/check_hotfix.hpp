#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/routine.hpp"
#include "startup/hotfix_records.hpp"

// The version check before the scripts start: asks the game server which application and
// script code versions are current and ends in one of three ways: proceed with the content on
// the device, leave for the "Hotfix" scene to download newer content, or call the out-of-date
// action because the installed application is older than the server's. The wait for the
// answer is bounded by TimeoutHelper. Main thread only; the routines run on the script host.
class CheckHotfix {
 public:
  using Proceed = std::function<void()>;
  using ShowVersionWindow = std::function<void(const ServerHotFixConfig& answer)>;

  static constexpr std::string_view DownloadAssetKey = "DownloadAsset";
  // How long the check waits for the server, in seconds of engine time.
  static constexpr double kTimeoutSeconds = 5;

  CheckHotfix() = delete;

  static bool isChecking;

  static engine::Routine CheckHotFix(Proceed callback, ShowVersionWindow showVersionWindow);
  static engine::Routine TimeoutHelper(Proceed callback);
  // Records a pending update when the server offers a newer script code version for this
  // application version, mode and system.
  static engine::Routine CheckHotfixCode(ServerHotFixConfig serverConfig, int luaConfigCodeVerison);
  // The last entry for this application version, debug mode and system; null when none.
  static const HotfixcodeList* GetVersionHotFixcodeList(const ServerHotFixConfig& config);
  // Compares "major.minor.patch" texts part by part as numbers; a missing or non-numeric part
  // counts as 0.
  static VersionCompareType LocalVersionCompareServerVersion(std::string_view localversion,
                                                             std::string_view serverversion);

  // The request body from the settings store and the device, logging what it read.
  static CheckHotfixParam MakeRequest();
};
