/*
 * Sets up and drives update runs of the real programs in one temporary folder, then reads back
 * what they printed, served and stored. SetUp packs v1 into "app" and leaves "remote" empty. A
 * test then calls Serve to get an address, and PublishUpdate packs v2 into "remote" with that
 * address in it. Run keeps the device's state in "data", so a second Run continues from what the
 * first one left.
 */
#include "hot_update_fixture.hpp"

#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "support/closed_port.hpp"

namespace e2e_test {
namespace {

namespace fs = std::filesystem;
using testing_support::ShellQuote;

// The hot fix code offered here as a number has to equal kNewCodeVersion, which the v2 script
// records as text.
constexpr const char* kVersionAnswer =
    R"({"code":0,"curVersioncode":"1.2.0","curHotfixcode":24060401,"hotfixcodeList":[)"
    R"({"versioncode":"1.2.0","hotfixcode":24060401,"forcedupdate":0,"isdebug":0,"os":0}]})";

void WriteFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// A content source of one build: a global script that names its build and the data bundle's,
// and a data bundle with that build's name and noise of its own.
void WriteBuild(const fs::path& source, const std::string& build, const std::string& scriptHead,
                unsigned seed, std::size_t noiseBytes) {
  // The data build's name is read when the script runs, so new scripts on old data would print
  // "scripts v2 with data v1". scriptHead comes first and must end its own line.
  WriteFile(source / "Assets/LuaScripts/global/Global.lua.txt",
            scriptHead + "print(\"[e2e] scripts " + build +
                " with data \" .. XLuaManager.LoadJson(\"Assets/Datas/build.txt\"))\n"
                "return {}, {}, {}\n");
  WriteFile(source / "Assets/Datas/build.txt", build);
  // A fixed seed gives the same bytes in each test run; v1 and v2 use seeds 1 and 2, so their
  // noise differs.
  std::mt19937 noise(seed);
  std::string bytes(noiseBytes, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(noise() & 0xFFU);
  WriteFile(source / "Assets/Datas/noise.bin", bytes);
}

void Pack(const fs::path& source, const fs::path& out, const std::string& remoteBase = "") {
  const auto packed = testing_support::RunPilewise(
      "pack " + ShellQuote(source.string()) + " " + ShellQuote(out.string()) +
      (remoteBase.empty() ? "" : " --remote " + ShellQuote(remoteBase)));
  ASSERT_EQ(packed.exitCode, 0) << packed.output;
}

}  // namespace

std::vector<std::string> GameStarts(const std::string& output) {
  static const std::regex marker(R"(\[e2e\] scripts (v\d) with data (v\d))");
  std::vector<std::string> starts;
  for (auto it = std::sregex_iterator(output.begin(), output.end(), marker);
       it != std::sregex_iterator(); ++it) {
    starts.push_back((*it)[1].str() + "/" + (*it)[2].str());
  }
  return starts;
}

std::string ClosedPortBase() {
  return "http://127.0.0.1:" + std::to_string(testing_support::ClosedLoopbackPort()) + "/";
}

int CountRequests(const std::string& log, const std::string& what) {
  std::istringstream lines(log);
  int count = 0;
  // A line counts once however often it names the text, and part of a name is enough: ".bundle"
  // counts the requests for every bundle.
  for (std::string line; std::getline(lines, line);) count += line.find(what) != std::string::npos;
  return count;
}

void HotUpdateEndToEnd::SetUp() {
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  WriteBuild(path("old"), "v1", "", 1, kNoiseBytes);
  Pack(path("old"), path("app"));
  // Tests start the server on this folder before PublishUpdate fills it, so it has to exist
  // already.
  fs::create_directories(path("remote"));
  WriteFile(path("versions.json"), kVersionAnswer);
}

std::unique_ptr<testing_support::ServeProcess> HotUpdateEndToEnd::Serve(
    const std::vector<std::string>& extra, const std::string& name) {
  std::vector<std::string> arguments{"--content", path("remote").string(), "--versions",
                                     path("versions.json").string()};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  auto serve = std::make_unique<testing_support::ServeProcess>(arguments, temp_.path(), name);
  // ASSERT macros cannot be used in a function that returns a value, so the server is handed back
  // even without an address and tests check base() again.
  EXPECT_FALSE(serve->base().empty()) << serve->RequestLog();
  return serve;
}

void HotUpdateEndToEnd::PublishUpdate(const std::string& base, std::size_t noiseBytes) {
  WriteBuild(path("new"), "v2",
             std::string("AppConfig.CodeVersion = \"") + kNewCodeVersion + "\"\n", 2, noiseBytes);
  Pack(path("new"), path("remote"), base + "pilewise/Release/");
}

std::vector<std::string> HotUpdateEndToEnd::RunArguments(const std::string& base,
                                                         int frames) const {
  return {"run",      "--content",           path("app").string(),
          "--data",   path("data").string(), "--server",
          base,       "--content-base",      base + "pilewise/Release/",
          "--frames", std::to_string(frames)};
}

testing_support::ProgramResult HotUpdateEndToEnd::Run(const std::string& base,
                                                      const std::string& extra, int frames) const {
  std::string command;
  for (const auto& word : RunArguments(base, frames)) command += ShellQuote(word) + " ";
  // extra is appended unquoted, so callers quote any path in it; the space after the last word
  // keeps the two apart.
  return testing_support::RunPilewise(command + extra);
}

fs::path HotUpdateEndToEnd::RemoteDataBundle() const {
  for (const auto& entry : fs::directory_iterator(path("remote"))) {
    if (entry.path().filename().string().starts_with("datas_assets_all_")) return entry.path();
  }
  ADD_FAILURE() << "the remote build has no data bundle";
  return {};
}

fs::path HotUpdateEndToEnd::DataBundleCacheFolder() const {
  // The cache keeps `<bundle name>/<hash>/`; the served file's name ends in the hash.
  static const std::regex name(R"((datas_assets_all)_([0-9a-f]{32})\.bundle)");
  // The hash comes from the remote build's file name, so the folder is known before the device has
  // downloaded anything.
  const std::string file = RemoteDataBundle().filename().string();
  std::smatch found;
  if (!std::regex_match(file, found, name)) {
    ADD_FAILURE() << "unexpected data bundle name " << file;
    return {};
  }
  return path("data") / "ContentCache" / found[1].str() / found[2].str();
}

std::vector<fs::path> HotUpdateEndToEnd::PartialDownloads() const {
  std::vector<fs::path> partial;
  // With an error code, a missing data folder gives an empty list instead of an exception; a later
  // error ends the walk with what was found so far.
  std::error_code error;
  for (fs::recursive_directory_iterator it(path("data"), error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().filename() == "download.part") partial.push_back(it->path());
  }
  return partial;
}

}  // namespace e2e_test
