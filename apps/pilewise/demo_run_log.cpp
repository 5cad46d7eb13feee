/*
 * Follows one host run through its log, line by line, to learn which stages it reached. The
 * constructor builds a table of marker texts, and Read compares each line with all of them,
 * recording the stage, counting queued bundles and explaining some stages once. Read also tracks
 * whether the demo window is open, so that it can remember the last snapshot taken meanwhile.
 */
#include "demo_run_log.hpp"

#include <string>

#include "host_process.hpp"

namespace pilewise_cli {

// Each text must match the logged wording exactly, double spaces included; when a message changes,
// its stage silently stops being seen. Three markers carry the code version, so the same message
// with another version does not count.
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
  static constexpr std::string_view kSnapshot = " written to ";
  if (line.find("[demo] window \"") != std::string_view::npos &&
      line.find("\" opens") != std::string_view::npos) {
    windowOpen_ = true;
  } else if (line.find("[demo] window closes") != std::string_view::npos) {
    windowOpen_ = false;
  } else if (const auto at = line.find(kSnapshot);
             windowOpen_ && line.find("Snapshot of frame ") != std::string_view::npos &&
             at != std::string_view::npos) {
    // The path is whatever follows the separator: a line ending in "written to
    // screens/frame_000120.png" stores "screens/frame_000120.png". Later snapshots replace earlier
    // ones while the window is open.
    windowPicture_ = std::string(line.substr(at + kSnapshot.size()));
  }
  // The loop does not stop at a match, so one line can count for several stages.
  for (const auto& marker : markers_) {
    if (line.find(marker.text) == std::string_view::npos) continue;
    const auto index = static_cast<std::size_t>(marker.stage);
    if (marker.stage == Stage::BundleQueued) ++bundlesQueued_;
    // Tested before the stage is marked as seen; the other way round no note would be written.
    if (!seen_.test(index) && marker.note != nullptr) {
      HostProcess::WriteLine(std::string("demo: ") + marker.note);
    }
    seen_.set(index);
  }
}

}  // namespace pilewise_cli
