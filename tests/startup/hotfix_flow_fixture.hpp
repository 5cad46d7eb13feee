#pragma once

#include <gtest/gtest.h>

#include <asio.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/host_services.hpp"
#include "devserver/dev_server.hpp"
#include "platform/assets/content_system.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

class HotFixBehaviour;

namespace startup_test {

inline constexpr const char* kGlobalScript = "Assets/LuaScripts/global/Global.lua.txt";

// A TCP port that takes connections and never answers: a server that stopped sending.
class SilentServer {
 public:
  SilentServer() : acceptor_(io_, {asio::ip::address_v4::loopback(), 0}) {}
  std::string Base() const {
    return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + "/";
  }

 private:
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
};

// A device with packaged content (scripts, 600 KiB of data, interface art with the special
// background, a DLC group "dlc_forest"), the real "Hotfix" scene document, a bare "Game" scene
// and a development backend serving a remote build of the same content with another global
// script. Frames are stepped by hand on the engine's virtual clock.
class HotfixFlowTest : public testing::Test {
 protected:
  HotfixFlowTest();
  ~HotfixFlowTest() override;

  std::filesystem::path source() const { return temp_ / "src"; }
  std::filesystem::path remote() const { return temp_ / "remote"; }

  // (Re)starts the backend on the port it had before (the remote catalog names it), with the
  // given fault switches.
  void Serve(std::optional<std::uint64_t> cutAfterBytes = {}, bool corruptBundles = false);
  // Packs the source as the remote build, its bundles at `bundleBase` (the backend when empty).
  void PackRemote(const std::string& script, const std::string& bundleBase = "");
  // A new content system, as at the start of the process; without a remote catalog when
  // `remoteCatalogUrl` is empty and `withRemote` is false.
  void StartContent(bool withRemote = true, const std::string& remoteCatalogUrl = "");
  void SetDevice(const std::function<void(engine::DeviceProfile&)>& change);
  // Records a pending update as the version check does.
  void RecordPendingUpdate(int forced = 0);

  // Loads "Hotfix" and steps the frame in which it is entered; the flow component.
  HotFixBehaviour* EnterHotfix();
  // Steps frames of `dt` (about 1 ms of real time apart) until `done` or the guard expires.
  bool StepUntil(const std::function<bool()>& done, double dt = 1.0 / 60, int maxFrames = 20000);
  void Frames(int count, double dt = 1.0 / 60);
  bool InScene(const std::string& name) const { return engine_.activeScene().name() == name; }
  // The global script as the content system loads it now.
  std::string ScriptText();

  testing_support::TempDir temp_;
  testing_support::LogCapture log_;
  engine::Device::Scope device_;
  HostServices services_;
  std::vector<int> loadingStages_;
  engine::Engine engine_;
  std::unique_ptr<devserver::DevServer> server_;
  // The version answer file the backend serves, from the next Serve on; none when empty.
  std::filesystem::path versions_;
  int port_ = 0;
  std::string base_;
  std::unique_ptr<assets::ContentSystem> content_;
};

}  // namespace startup_test
