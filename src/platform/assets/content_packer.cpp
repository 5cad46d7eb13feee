#include "platform/assets/content_packer.hpp"

#include <string>
#include <system_error>

#include "platform/assets/bundle_error.hpp"

namespace assets {
namespace {

namespace fs = std::filesystem;

std::vector<BundleEntry> CollectEntries(const fs::path& source, const fs::path& folder) {
  std::vector<BundleEntry> entries;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return entries;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file(error)) {
      entries.push_back({it->path().lexically_relative(source).generic_string(), it->path()});
    }
  }
  if (error) throw BundleError("cannot list " + folder.string() + ": " + error.message());
  return entries;
}

}  // namespace

std::vector<WrittenBundle> ContentPacker::Pack(const fs::path& source, const fs::path& out) {
  std::error_code error;
  if (!fs::is_directory(source, error)) {
    throw BundleError("content folder not found: " + source.string());
  }
  const fs::path scripts = source / "Assets" / "LuaScripts";
  if (!fs::is_directory(scripts, error)) {
    throw BundleError("no Assets/LuaScripts folder in " + source.string());
  }
  const fs::path target = out / kPlatformFolder;
  return {
      BundleWriter::Write(target, kScriptBundlePrefix, CollectEntries(source, scripts)),
      BundleWriter::Write(target, kDataBundlePrefix,
                          CollectEntries(source, source / "Assets" / "Datas")),
  };
}

}  // namespace assets
