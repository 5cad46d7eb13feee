/*
 * Recognises the stages of a host run by fixed pieces of text in its log lines. The constructor
 * builds the table of markers, and Read searches each line for them, records the stages in a bit
 * set and prints a stage's note the first time. The texts must match what the host and the demo
 * scripts log, or a stage goes unnoticed.
 */
#include "demo_run_log.hpp"

#include <fmt/format.h>

namespace pilewise_cli {

DemoRunLog::DemoRunLog(const std::string& updateCodeVersion)
    : markers_{
          {Stage::UpdateOffered,
           "CheckHotFix versionHotFixList: serverVersion : " + updateCodeVersion, nullptr},
          {Stage::UpdatePending, "NeedHotfixKey",
           "the server offers a newer code version for this application: an update is pending, so "
           "the host leaves for the Hotfix scene"},
          {Stage::HotfixScene, "HotFixBehaviour HotFixBehaviour, Start",
           "the Hotfix scene updates the catalog from the server"},
          {Stage::BundleQueued, "HotFixBehaviour downLoadLocation  ",
           "it downloads the update's bundles into the cache"},
          {Stage::DownloadFailed, "CheckHotFix fail, re-download", nullptr},
          {Stage::UpdateComplete, "HotFixBehaviour CheckHotFix hotfix complete",
           "every bundle of the update is in the cache: back to the Game scene"},
          {Stage::BackInGame, "CheckHotFix  xluamanager curHotfixHadDone",
           "the Game scene starts the scripts from the cached bundles"},
          {Stage::NothingNewer, "CheckHotFix luaConfigCodeVerison : " + updateCodeVersion,
           "the installed code version is the update's: nothing newer to download"},
          {Stage::CheckTimedOut, "CheckHotFix TimeoutHelper no answer in time", nullptr},
          {Stage::PackagedScripts, "[demo] running the packaged scripts", nullptr},
          {Stage::UpdatedScripts,
           "[demo] running the updated scripts (code version " + updateCodeVersion + ")", nullptr},
      } {}

void DemoRunLog::Read(std::string_view line) {
  // No early exit after a match, so one line can record several stages.
  for (const auto& marker : markers_) {
    if (line.find(marker.text) == std::string_view::npos) continue;
    const auto index = static_cast<std::size_t>(marker.stage);
    // Counted on each matching line, unlike the note, so a bundle logged again counts again.
    if (marker.stage == Stage::BundleQueued) ++bundlesQueued_;
    // Must come before the bit is set, or the note would never be printed.
    if (!seen_.test(index) && marker.note != nullptr) fmt::print(stderr, "demo: {}\n", marker.note);
    seen_.set(index);
  }
}

}  // namespace pilewise_cli
