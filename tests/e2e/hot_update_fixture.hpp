#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/program_run.hpp"
#include "support/serve_process.hpp"
#include "support/temp_dir.hpp"

namespace e2e_test {

// The code version the newer build's global script records; the version answer offers it as
// the hot fix of the installed application version.
inline constexpr const char* kNewCodeVersion = "24060401";
// Enough frames on the virtual clock for a whole update pass with a few retries; frames with
// nothing to wait for take no real time.
inline constexpr int kFrames = 1500;
// The data bundles' incompressible part: large enough to be cut part-way through while the
// catalog and the script bundle still arrive whole.
inline constexpr std::size_t kNoiseBytes = std::size_t{512} * 1024;

// Every start of the game scripts in `output`, as "<scripts build>/<data build>": the global
// script of each build prints its own build beside the one of the data bundle it was given.
std::vector<std::string> GameStarts(const std::string& output);

// The address of a port of 127.0.0.1 that nothing listens on: a server that is down.
std::string ClosedPortBase();

// How many lines of a request log name `what`.
int CountRequests(const std::string& log, const std::string& what);

// A device with a packaged build "v1" (scripts and data), and a newer remote build "v2" whose
// global script sets the code version to kNewCodeVersion. Everything runs as the real programs:
// `pilewise pack`, `pilewise serve` and `pilewise run`, each case in its own folder.
class HotUpdateEndToEnd : public testing::Test {
 protected:
  void SetUp() override;

  // Starts `pilewise serve` on the remote build and the version answer, with the extra
  // arguments (fault switches, a port, TLS files).
  std::unique_ptr<testing_support::ServeProcess> Serve(const std::vector<std::string>& extra = {},
                                                       const std::string& name = "serve");
  // Packs the newer build as a remote build whose bundles live at `base`pilewise/Release/, its
  // data bundle holding `noiseBytes` of incompressible data.
  void PublishUpdate(const std::string& base, std::size_t noiseBytes = kNoiseBytes);
  // `pilewise run` on the packaged build against the server at `base` for `frames` frames.
  testing_support::ProgramResult Run(const std::string& base, const std::string& extra = "",
                                     int frames = kFrames) const;
  // The same command line as words, for a run in the background.
  std::vector<std::string> RunArguments(const std::string& base, int frames = kFrames) const;

  // The remote data bundle (the large one); where the device keeps its download while it is
  // unfinished, and its verified copy; and the device's partial downloads of any bundle.
  std::filesystem::path RemoteDataBundle() const;
  std::filesystem::path DataBundleCacheFolder() const;
  std::filesystem::path DataBundlePartial() const {
    return DataBundleCacheFolder() / "download.part";
  }
  std::filesystem::path DataBundleCached() const { return DataBundleCacheFolder() / "__data"; }
  std::vector<std::filesystem::path> PartialDownloads() const;

  std::filesystem::path path(const std::string& child) const { return temp_ / child; }

  testing_support::TempDir temp_;
};

}  // namespace e2e_test
