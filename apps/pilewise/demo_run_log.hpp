#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pilewise_cli {

// What one run of the host in the demo showed in its log, read line by line while it runs.
// The first time a stage a newcomer should notice shows up, a short "demo:" note saying what
// it means goes to stderr.
class DemoRunLog {
 public:
  enum class Stage : std::size_t {
    UpdateOffered,    // the version check read a hot-fix entry for this application version
    UpdatePending,    // ... and recorded a pending update: the Hotfix scene comes next
    HotfixScene,      // the Hotfix scene started
    BundleQueued,     // it picked a remote bundle to download
    DownloadFailed,   // a download failed or stalled
    UpdateComplete,   // the update pass finished
    BackInGame,       // the Game scene's check saw the finished pass
    NothingNewer,     // the installed code version is the update's
    CheckTimedOut,    // the game server did not answer in time
    PackagedScripts,  // the scripts that shipped with the application ran
    UpdatedScripts,   // the scripts of the update ran
    kCount
  };

  // `updateCodeVersion`: the code version the demo's server offers.
  explicit DemoRunLog(const std::string& updateCodeVersion);

  void Read(std::string_view line);

  bool Saw(Stage stage) const { return seen_.test(static_cast<std::size_t>(stage)); }
  int bundlesQueued() const { return bundlesQueued_; }
  // The last snapshot written while the demo window stood open (after it opened, before it
  // began to close); empty when none was.
  const std::string& windowPicture() const { return windowPicture_; }

 private:
  struct Marker {
    Stage stage;
    std::string text;  // a log line of the stage contains this
    const char* note;  // said once when the stage first shows up; null for nothing
  };

  std::vector<Marker> markers_;
  std::bitset<static_cast<std::size_t>(Stage::kCount)> seen_;
  int bundlesQueued_ = 0;
  bool windowOpen_ = false;
  std::string windowPicture_;
};

}  // namespace pilewise_cli
