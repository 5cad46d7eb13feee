/*
 * Produces the list of bundles for a content source, either from its JSON layout file or, when
 * there is none, from the folders found on disk. Both paths end in the same Check, so a caller
 * gets the same guarantees whichever one ran. The reading step only judges JSON types and
 * presence, while rules about names, folders and repeats are left to Check. The helpers share no
 * state; they pass along a description of the place being read, which opens the text of the errors
 * they throw.
 */
#include "platform/assets/bundle_layout.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/assets/asset_bundle.hpp"
#include "platform/assets/bundle_error.hpp"
#include "platform/assets/content_packer.hpp"
#include "platform/assets/download_cache.hpp"

namespace assets {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::size_t kMaxLayoutBytes = std::size_t{1} * 1024 * 1024;

// Drops the last character, the separator between bundle name and hash: "x_assets_all_" gives
// "x_assets_all". The prefix must not be empty.
std::string HostName(std::string_view prefix) {
  return std::string(prefix.substr(0, prefix.size() - 1));
}

// An absent member means an empty list, but one of the wrong type throws, so a mistyped layout is
// not taken for one without folders or keys.
std::vector<std::string> Strings(const json& entry, const char* member, const std::string& where) {
  const auto found = entry.find(member);
  if (found == entry.end()) return {};
  if (!found->is_array()) throw BundleError(where + ": \"" + member + "\" is not a list");
  std::vector<std::string> items;
  for (const json& item : *found) {
    if (!item.is_string()) throw BundleError(where + ": \"" + member + "\" holds a non-string");
    items.push_back(item.get<std::string>());
  }
  return items;
}

// The script and data bundles are listed without looking at the disk. If Assets cannot be opened,
// the iteration yields nothing and those two are the whole result.
BundleLayout Default(const fs::path& source) {
  BundleLayout layout;
  layout.bundles.push_back({HostName(kScriptBundlePrefix), {"Assets/LuaScripts"}, {}, false});
  layout.bundles.push_back({HostName(kDataBundlePrefix), {"Assets/Datas"}, {}, false});
  std::vector<std::string> others;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(source / "Assets", error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory(error) && name != "LuaScripts" && name != "Datas") {
      others.push_back(name);
    }
  }
  // Directory iteration has no fixed order, so sorting gives the same layout on different
  // machines.
  std::sort(others.begin(), others.end());
  for (const auto& folder : others) {
    std::string name = folder;
    // Folders that differ only in case, such as "UI" and "ui", both become "ui_assets_all", which
    // Check then refuses as a name given twice. The unsigned char parameter matters because
    // tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    layout.bundles.push_back({name + "_assets_all", {"Assets/" + folder}, {}, false});
  }
  return layout;
}

BundleLayout Read(const fs::path& file) {
  const std::string where = file.string();
  std::error_code error;
  // When the size cannot be read, file_size returns the largest possible value, so that case is
  // refused here as well.
  if (fs::file_size(file, error) > kMaxLayoutBytes) throw BundleError(where + " is too large");
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // With exceptions turned off, malformed text yields a discarded value, which the next test turns
  // into a BundleError.
  const json root = json::parse(text.str(), nullptr, false);
  if (root.is_discarded() || !root.is_object() || !root.contains("bundles") ||
      !root["bundles"].is_array()) {
    throw BundleError(where + " is not a layout: a JSON object with a \"bundles\" list");
  }
  BundleLayout layout;
  for (const json& entry : root["bundles"]) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
      throw BundleError(where + ": every bundle needs a \"name\"");
    }
    BundleLayout::Bundle bundle;
    bundle.name = entry["name"].get<std::string>();
    const std::string place = where + ", bundle " + bundle.name;
    bundle.folders = Strings(entry, "folders", place);
    bundle.keys = Strings(entry, "keys", place);
    if (const auto local = entry.find("local"); local != entry.end()) {
      if (!local->is_boolean()) throw BundleError(place + ": \"local\" is not true or false");
      bundle.local = local->get<bool>();
    }
    layout.bundles.push_back(std::move(bundle));
  }
  return layout;
}

// Both sets span the whole layout, so a folder cannot be listed in two bundles. Nested folders
// pass, since only equal strings count as repeats. A name of 150 bytes makes a file name of 150 +
// 1 + 32 + 7 = 190 bytes, below the usual limit of 255.
void Check(const BundleLayout& layout, const std::string& where) {
  std::set<std::string> names;
  std::set<std::string> folders;
  for (const auto& bundle : layout.bundles) {
    // 32 hex digits, "_" and ".bundle" follow the name in the file name.
    if (!DownloadCache::IsSafeName(bundle.name) || bundle.name.size() > 150) {
      throw BundleError(where + ": bundle name \"" + bundle.name + "\" is not a plain file name");
    }
    if (!names.insert(bundle.name).second) {
      throw BundleError(where + ": bundle " + bundle.name + " is named twice");
    }
    for (const auto& folder : bundle.folders) {
      if (!AssetBundle::IsSafeAddress(folder)) {
        throw BundleError(where + ": folder \"" + folder + "\" is not a relative path inside SRC");
      }
      if (!folders.insert(folder).second) {
        throw BundleError(where + ": folder " + folder + " is listed twice");
      }
    }
  }
  // Tested after the loop because the script bundle may stand anywhere in the list. A missing data
  // bundle is accepted.
  if (!names.contains(HostName(kScriptBundlePrefix))) {
    throw BundleError(where + " has no " + HostName(kScriptBundlePrefix) + " bundle");
  }
}

}  // namespace

BundleLayout BundleLayout::Of(const fs::path& source) {
  const fs::path file = source / kFileName;
  std::error_code error;
  const bool given = fs::is_regular_file(file, error);
  BundleLayout layout = given ? Read(file) : Default(source);
  Check(layout, given ? file.string() : "the default layout");
  return layout;
}

}  // namespace assets
