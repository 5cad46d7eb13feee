#include "support/update_builds.hpp"

#include <fstream>
#include <random>
#include <string_view>
#include <system_error>

#include "devserver/dev_server.hpp"
#include "platform/assets/content_packer.hpp"

namespace bench_support {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kGlobalScript = "Assets/LuaScripts/global/Global.lua.txt";
constexpr int kFilesPerBundle = 4;
// The packaged build is small: none of it is downloaded.
constexpr std::size_t kPackagedBundleBytes = std::size_t{64} * 1024;

// The packaged scripts return hooks that do nothing; the new ones count their updates, so that
// the first update of the new scripts can be told from anything the old ones do.
constexpr std::string_view kOldScript = "return { _OnUpdate = function() end }, {}, {}";
constexpr std::string_view kNewScript =
    "local app = { updates = 0 }\n"
    "function app._OnUpdate() app.updates = app.updates + 1 end\n"
    "return app, {}, {}";

// The installed version is 1.2.0 on Android with code version 24060400; the server offers
// 24060401 for it.
constexpr std::string_view kVersionAnswer =
    R"({"code":0,"curVersioncode":"1.2.0","curHotfixcode":24060401,"hotfixcodeList":[)"
    R"({"versioncode":"1.2.0","hotfixcode":24060401,"forcedupdate":1,"isdebug":0,"os":0}]})";

void Write(const fs::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Noise(std::mt19937_64& random, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; i += sizeof(std::uint64_t)) {
    const std::uint64_t word = random();
    for (std::size_t j = 0; j < sizeof(word) && i + j < size; ++j) {
      bytes[i + j] = static_cast<char>((word >> (8 * j)) & 0xFFU);
    }
  }
  return bytes;
}

// A content source with the host's two bundles and four more, each data bundle holding
// `bundleBytes` of noise from `seed`.
void WriteSource(const fs::path& source, std::string_view script, std::size_t bundleBytes,
                 std::uint64_t seed) {
  fs::remove_all(source);
  Write(source / kGlobalScript, script);
  std::string layout = R"({"bundles": [{"name": "luascripts_assets_all", "folders": )"
                       R"(["Assets/LuaScripts"]})";
  std::mt19937_64 random(seed);
  for (int bundle = 0; bundle < UpdateBuilds::kDataBundles; ++bundle) {
    const std::string folder = bundle == 0 ? "Datas" : "Pack" + std::to_string(bundle);
    const std::string name = bundle == 0 ? "datas_assets_all" : "pack" + std::to_string(bundle);
    layout += R"(, {"name": ")" + name + R"(", "folders": ["Assets/)" + folder + R"("]})";
    for (int file = 0; file < kFilesPerBundle; ++file) {
      Write(source / "Assets" / folder / ("noise" + std::to_string(file) + ".bytes"),
            Noise(random, bundleBytes / kFilesPerBundle));
    }
  }
  Write(source / "bundle_layout.json", layout + "]}");
}

std::uintmax_t FolderBytes(const fs::path& folder) {
  std::uintmax_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) total += entry.file_size();
  }
  return total;
}

}  // namespace

UpdateBuilds::UpdateBuilds()
    : scratch_(fs::temp_directory_path() /
               ("pilewise-bench-update-" + std::to_string(std::random_device{}()))) {
  const fs::path remote = scratch_ / "remote";
  fs::create_directories(remote);
  Write(scratch_ / "versions.json", kVersionAnswer);
  devserver::DevServerOptions options;
  options.content = remote;
  options.versions = scratch_ / "versions.json";
  // The benchmark prints its figures, not a line per request.
  options.requestLog = [](const std::string& /*line*/) {};
  server_ = std::make_unique<devserver::DevServer>(options);
  base_ = server_->Start();

  const fs::path source = scratch_ / "source";
  packaged_ = scratch_ / "packaged";
  WriteSource(source, kOldScript, kPackagedBundleBytes, 1);
  assets::ContentPacker::Pack(source, packaged_);
  WriteSource(source, kNewScript, kBundleBytes, 2);
  assets::ContentPacker::Pack(source, remote, assets::PackOptions{contentBase()});
  fs::remove_all(source);
  remoteBytes_ = FolderBytes(remote);
}

UpdateBuilds::~UpdateBuilds() {
  server_->Stop();
  std::error_code ignored;
  fs::remove_all(scratch_, ignored);
}

std::filesystem::path UpdateBuilds::FreshFolder(const std::string& name) const {
  const fs::path folder = scratch_ / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

}  // namespace bench_support
