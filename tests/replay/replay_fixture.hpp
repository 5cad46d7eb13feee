#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.hpp"
#include "replay/replay_manager.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace replay_testing {

// A fresh engine, a temporary folder for the analyser's files and play log, a log capture, and
// text assets by address in place of the content system (every address asked is kept).
class ReplayManagerTest : public ::testing::Test {
 protected:
  ReplayManagerTest();
  ~ReplayManagerTest() override;
  // Every analyser made here ends with its runtime's stack as it started, whatever the
  // bindings did.
  void TearDown() override;

  // Creates the analyser with this analysis script (and block module); its files go to the
  // temporary folder and its play log is log.csv there.
  ReplayManager& Create(std::optional<std::string> script,
                        std::optional<std::string> block = std::nullopt);
  // Runs code in the analysis script's environment, as more of the analysis script would.
  std::vector<lua::Value> Script(ReplayManager& manager, const std::string& code);
  // The message of the error code raises (empty when it raises none).
  std::string ErrorOf(ReplayManager& manager, const std::string& code);
  std::string ReadOutput(const std::string& name) const;
  void WriteLog(const std::string& text) const;

  testing_support::TempDir folder;
  testing_support::LogCapture log;
  engine::Engine engine;
  std::map<std::string, std::string, std::less<>> assets;
  std::vector<std::string> asked;
  std::vector<engine::WeakRef<ReplayManager>> made;
};

}  // namespace replay_testing
