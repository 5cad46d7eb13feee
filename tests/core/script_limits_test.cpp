/*
 * Runs the script host inside the test process with scripts that loop, allocate or open files, and
 * checks the outcome through Lua values, the log and the files on disk. Runtime options and the
 * device profile are set first, then Pack, then StartGame, because the runtime comes up while the
 * scene runs. The fixture resets the options for each test, so a tight limit doesn't reach the
 * next one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/xlua_manager.hpp"
#include "platform/engine/device_profile.hpp"
#include "script_host_fixture.hpp"
#include "support/thread_sanitizer.hpp"

namespace {

using core_testing::ScriptHostTest;
using engine::LogType;
using ::testing::HasSubstr;

constexpr const char* kGlobal = "Assets/LuaScripts/global/Global.lua.txt";

// The script host's runtime with its limits: a frame whose script call misbehaves ends that
// call, and the next frame runs as usual.
class ScriptLimitsTest : public ScriptHostTest {
 protected:
  // Joins the logged tick errors so that a substring check finds a match in any of them. Other
  // errors are left out, and with no tick error the result is empty, which fails such a check.
  std::string TickErrors() const {
    std::string errors;
    for (const auto& entry : log.entries()) {
      if (entry.type == LogType::Error && entry.message.starts_with("LuaEnv.Tick Error:")) {
        errors += entry.message + "\n";
      }
    }
    return errors;
  }
};

TEST_F(ScriptLimitsTest, AnEndlessLoopInOnUpdateEndsThatFrameAndTheNextFrameRuns) {
  SKIP_STUCK_LUA_UNDER_THREAD_SANITIZER();
  XLuaManager::runtimeOptions.callTimeoutSeconds = 0.2;
  Pack({{kGlobal, R"(
          local App = { frames = 0 }
          function App._OnUpdate()
            App.frames = App.frames + 1
            if App.frames == 2 then while true do end end
          end
          return App, {}, {})"}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(host->luaGameApp);
  // StartGame may return before or after the first update, so the test compares with this
  // baseline. The script counts before it loops, so the stuck frame counts as well: from 0, three
  // frames give 1, 2 (cut off) and 3.
  const auto before = host->luaGameApp.Get("frames").AsInteger();
  Frames(3);
  EXPECT_EQ(host->luaGameApp.Get("frames").AsInteger(), before + 3);
  EXPECT_EQ(log.Count(LogType::Error, "LuaEnv.Tick Error:"), 1);
  EXPECT_THAT(TickErrors(),
              HasSubstr("script call timed out: it ran longer than the limit of 0.2 s"));
  EXPECT_THAT(TickErrors(),
              HasSubstr("stack traceback:\n\tAssets/LuaScripts/global/Global.lua.txt:5:"));
}

TEST_F(ScriptLimitsTest, AScriptThatAllocatesWithoutEndHitsTheMemoryLimitAndTheHostGoesOn) {
  // Each entry holds 65536 bytes plus the digits of its index, so fewer than 512 entries fit into
  // 32 MiB. The table keeps them all reachable, so the collector can't free them during the call.
  // It is local to the update, so once the call has failed they can be collected and the next
  // frame has room to run.
  XLuaManager::runtimeOptions.memoryLimit = 32 * lua::RuntimeOptions::kMiB;
  Pack({{kGlobal, R"(
          local App = { frames = 0 }
          function App._OnUpdate()
            App.frames = App.frames + 1
            if App.frames == 2 then
              local hoard = {}
              while true do hoard[#hoard + 1] = string.rep('x', 1 << 16) .. #hoard end
            end
          end
          return App, {}, {})"}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(host->luaGameApp);
  const auto before = host->luaGameApp.Get("frames").AsInteger();
  Frames(3);
  EXPECT_EQ(host->luaGameApp.Get("frames").AsInteger(), before + 3);
  EXPECT_THAT(TickErrors(), HasSubstr("the Lua memory limit of 32 MiB is reached"));
}

TEST_F(ScriptLimitsTest, ScriptFilesLiveInTheirOwnFolderBelowTheDataFolder) {
  engine::DeviceProfile profile;
  profile.persistentDataPath = (folder / "data").string();
  std::filesystem::create_directories(folder / "data");
  // Has to come before Pack, which takes the data path from the current device.
  const engine::Device::Scope device(profile);
  // The refused open raises an error instead of returning nil: pcall catches it, and select(2,
  // ...) keeps its message for the check below. The script closes its file, so the text is on disk
  // when the test reads it.
  Pack({{kGlobal, R"(
          local f = assert(io.open('progress.txt', 'w'))
          f:write('level 7')
          f:close()
          Escape = select(2, pcall(io.open, '../source/Assets/LuaScripts/global/Global.lua.txt'))
          return {}, {}, {})"}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  std::ostringstream written;
  written << std::ifstream(folder / "data/ScriptData/progress.txt").rdbuf();
  EXPECT_EQ(written.str(), "level 7");
  EXPECT_THAT(host->scriptEnv.Get("Escape").AsString(),
              HasSubstr("resolves outside the data folder"));
}

// What the host keeps in the data folder, each file with the bytes it must keep.
struct HostFile {
  const char* path;  // below the data folder
  const char* bytes;
};
constexpr HostFile kHostFiles[] = {
    {"settings.sqlite", "the player's settings"},
    {"ContentCache/luascripts_assets_all/0123456789abcdef0123456789abcdef/__data", "scripts"},
    {"DownloadedCatalogs/pilewise.json", "{\"catalog\": 1}"},
};

// The files exist before the host starts, and the proof is that their bytes are unchanged, not how
// many opens were refused. A plain "settings.sqlite" may well open, since it names a file in the
// scripts' own folder; "../settings.sqlite" and the absolute path point at the real one.
TEST_F(ScriptLimitsTest, ScriptsCannotWriteTheSettingsStoreTheCacheOrTheCatalogs) {
  const std::filesystem::path data = folder / "data";
  for (const auto& file : kHostFiles) {
    std::filesystem::create_directories((data / file.path).parent_path());
    std::ofstream(data / file.path, std::ios::binary) << file.bytes;
  }
  engine::DeviceProfile profile;
  profile.persistentDataPath = data.string();
  const engine::Device::Scope device(profile);
  // Each name as a script would try it: as it stands, from the parent folder, and absolute.
  std::string names;
  // Builds the inside of a Lua table, nine quoted names for three files. The comma after the last
  // one is valid Lua.
  for (const auto& file : kHostFiles) {
    for (const std::string& name :
         {std::string(file.path), "../" + std::string(file.path), (data / file.path).string()}) {
      names += "'" + name + "', ";
    }
  }
  Pack({{kGlobal,
         "Refused = 0\n"
         "for _, name in ipairs({" +
             names +
             "}) do\n"
             "  local ok, f = pcall(io.open, name, 'w')\n"
             "  if ok and f then f:write('tampered') f:close() else Refused = Refused + 1 end\n"
             "end\n"
             "return {}, {}, {}"}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  // If the script never ran, the files would be untouched for the wrong reason; a value here shows
  // that it started.
  ASSERT_FALSE(host->scriptEnv.Get("Refused").IsNil()) << "the script did not run";
  for (const auto& file : kHostFiles) {
    // A new stream for each file, so neither text nor an error state carries over from the one
    // before.
    std::ostringstream kept;
    kept << std::ifstream(data / file.path, std::ios::binary).rdbuf();
    EXPECT_EQ(kept.str(), file.bytes) << file.path;
  }
}

}  // namespace
