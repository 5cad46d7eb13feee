/*
 * Converts catalog text into a ResourceLocator and back, refusing text that breaks the format.
 * Parse bounds size and nesting before building JSON, then reads bundles before assets, because an
 * asset's dependencies are resolved to the bundle locations already made. Write puts the host's
 * bundles first, emits one entry per line, checks that the host's text search would work, and
 * finally runs Parse on its own output. Broken rules throw CatalogError naming the entry
 * concerned.
 */
#include "platform/assets/content_catalog.hpp"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "platform/assets/asset_bundle.hpp"
#include "platform/assets/content_packer.hpp"
#include "platform/assets/download_cache.hpp"

namespace assets {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// A catalog as Write lays it out reaches depth 4: the root object, a list, an entry and its "keys"
// list.
constexpr int kMaxDepth = 8;
constexpr std::uint64_t kMaxBundleSize = std::uint64_t{4} * 1024 * 1024 * 1024;
// How far before a bundle's name the host's path rule looks, and how far after it.
constexpr std::size_t kWindowBefore = 58;
constexpr std::size_t kWindowAfter = 51;

// Never returns, so callers may use a looked-up value straight after the check. The text reads
// like "catalog bundle 3: has no "size"".
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw CatalogError("catalog " + where + ": " + what);
}

// nlohmann's parser keeps its own stack, but the values it builds are destroyed recursively;
// a catalog never nests deeper than a few levels, so deeper text is refused before parsing.
void CheckDepth(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Brackets inside strings do not count, and the character after a backslash is skipped so that
    // an escaped quote does not end the string.
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kMaxDepth) Fail("text", "nested deeper than " + std::to_string(kMaxDepth));
    } else if (c == '}' || c == ']') {
      // Stray closing brackets can take the depth below zero; such text is not valid JSON and the
      // parser refuses it later.
      --depth;
    }
  }
}

// Returns a reference into `entry`, so the parsed document must outlive its use.
const json& Member(const json& entry, const char* name, const std::string& where) {
  const auto found = entry.find(name);
  if (found == entry.end()) Fail(where, std::string("has no \"") + name + "\"");
  return *found;
}

std::string Text(const json& entry, const char* name, const std::string& where) {
  const json& value = Member(entry, name, where);
  if (!value.is_string()) Fail(where, std::string("\"") + name + "\" is not a string");
  auto text = value.get<std::string>();
  if (text.size() > ContentCatalog::kMaxStringBytes) {
    Fail(where, std::string("\"") + name + "\" is longer than " +
                    std::to_string(ContentCatalog::kMaxStringBytes) + " bytes");
  }
  return text;
}

// A missing list is empty. The item count is checked before memory is reserved, so `limit` also
// bounds the allocation.
std::vector<std::string> TextList(const json& entry, const char* name, std::size_t limit,
                                  const std::string& where) {
  const auto found = entry.find(name);
  if (found == entry.end()) return {};
  if (!found->is_array()) Fail(where, std::string("\"") + name + "\" is not a list");
  if (found->size() > limit) {
    Fail(where, std::string("\"") + name + "\" has more than " + std::to_string(limit) + " items");
  }
  std::vector<std::string> items;
  items.reserve(found->size());
  for (const json& item : *found) {
    // The type test must come first, because get_ref on a non-string throws the JSON library's own
    // exception instead of a CatalogError.
    if (!item.is_string() ||
        item.get_ref<const std::string&>().size() > ContentCatalog::kMaxStringBytes) {
      Fail(where, std::string("\"") + name + "\" holds an item that is not a short string");
    }
    items.push_back(item.get<std::string>());
  }
  return items;
}

bool IsLowerHex(std::string_view text, std::size_t length) {
  return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// The scheme must be in lower case. Spaces, control characters and backslashes are refused; the
// cast keeps bytes from 0x80 up from turning negative and being taken for control characters.
bool IsPlainUrl(std::string_view url) {
  if (!url.starts_with("https://") && !url.starts_with("http://")) return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    return static_cast<unsigned char>(c) <= 0x20U || c == '\\' || c == 0x7F;
  });
}

ResourceLocationPtr ReadBundle(const json& entry, const std::string& where) {
  if (!entry.is_object()) Fail(where, "is not an object");
  auto location = std::make_shared<ResourceLocation>();
  BundleRequest request;
  request.sha256 = Text(entry, "sha256", where);
  if (!IsLowerHex(request.sha256, 64)) Fail(where, "\"sha256\" is not 64 lowercase hex digits");
  const std::string transport = Text(entry, "transport", where);
  location->primaryKey = Text(entry, "primaryKey", where);
  location->internalId = Text(entry, "internalId", where);
  location->providerId = Text(entry, "provider", where);
  request.bundleName = Text(entry, "bundleName", where);
  request.hash = Text(entry, "hash", where);
  const json& size = Member(entry, "size", where);
  // Negative numbers and fractions are not unsigned and fail here. Exactly 4294967296 bytes is
  // still accepted.
  if (!size.is_number_unsigned() || size.get<std::uint64_t>() > kMaxBundleSize) {
    Fail(where, "\"size\" is not a byte count up to 4 GiB");
  }
  request.size = size.get<std::uint64_t>();
  location->keys = TextList(entry, "keys", ContentCatalog::kMaxKeysPerLocation, where);

  if (!DownloadCache::IsSafeName(request.bundleName)) {
    Fail(where, "bundle name \"" + request.bundleName + "\" would leave the cache folder");
  }
  if (!DownloadCache::IsSafeName(request.hash)) {
    Fail(where, "bundle hash \"" + request.hash + "\" would leave the cache folder");
  }
  // Ties the key to the two parts checked above: name "ui" and hash "ab12" require
  // "ui_ab12.bundle". Assets refer to bundles by this key.
  if (location->primaryKey != request.bundleName + "_" + request.hash + ".bundle") {
    Fail(where, "bundle key \"" + location->primaryKey + "\" is not <bundleName>_<hash>.bundle");
  }
  // BundleJson derives "transport" by the same prefix test, so a written entry agrees with itself
  // when read back.
  const bool remote = location->internalId.starts_with("http");
  if (transport != (remote ? "http" : "file")) {
    Fail(where, "\"transport\" \"" + transport + "\" does not match internal id \"" +
                    location->internalId + "\"");
  }
  // The test for "http" is looser than a URL check: "httpdata/x" counts as remote and is then
  // refused here.
  if (remote) {
    if (!IsPlainUrl(location->internalId)) {
      Fail(where, "internal id \"" + location->internalId + "\" is not a plain http(s) URL");
    }
  } else {
    const std::string prefix = std::string(kPackagedContentToken) + "/";
    if (!location->internalId.starts_with(prefix) ||
        !AssetBundle::IsSafeAddress(std::string_view(location->internalId).substr(prefix.size()))) {
      Fail(where,
           "internal id \"" + location->internalId + "\" would leave the packaged content folder");
    }
  }
  // Moved in last, since the checks above still read the request. Having `data` is also what marks
  // a location as a bundle for Write.
  location->data = std::move(request);
  return location;
}

// Leaves `data` unset, which is how Write tells assets from bundles. `bundles` must already hold
// the complete bundle list, because a dependency on an unknown key is an error.
ResourceLocationPtr ReadAsset(
    const json& entry, const std::string& where,
    const std::map<std::string, ResourceLocationPtr, std::less<>>& bundles) {
  if (!entry.is_object()) Fail(where, "is not an object");
  auto location = std::make_shared<ResourceLocation>();
  location->primaryKey = Text(entry, "primaryKey", where);
  location->internalId = Text(entry, "internalId", where);
  location->providerId = Text(entry, "provider", where);
  location->keys = TextList(entry, "keys", ContentCatalog::kMaxKeysPerLocation, where);
  if (!AssetBundle::IsSafeAddress(location->internalId)) {
    Fail(where, "internal id \"" + location->internalId + "\" is not a safe asset address");
  }
  for (const auto& key : TextList(entry, "dependencies", ContentCatalog::kMaxDependencies, where)) {
    const auto found = bundles.find(key);
    if (found == bundles.end()) Fail(where, "depends on unknown bundle \"" + key + "\"");
    // Shares the bundle's location rather than copying it, so assets with a common dependency
    // point to the same object.
    location->dependencies.push_back(found->second);
  }
  return location;
}

const json& List(const json& root, const char* name) {
  const auto found = root.find(name);
  if (found == root.end() || !found->is_array()) {
    Fail("text", std::string("has no \"") + name + "\" list");
  }
  return *found;
}

// Requires `data` to be set. The whole name is compared, so a longer name that merely begins like
// a host bundle's does not match.
bool IsHostBundle(const ResourceLocation& location) {
  const std::string& name = location.data->bundleName;
  return name + "_" == kScriptBundlePrefix || name + "_" == kDataBundlePrefix;
}

// The member order is part of the format: ordered_json keeps it, while plain json would sort
// "bundleName" to the front. "transport" has to stand shortly before "primaryKey" to fall inside
// the window CheckWindows examines.
ordered_json BundleJson(const ResourceLocation& location) {
  const BundleRequest& request = *location.data;
  ordered_json entry;
  entry["sha256"] = request.sha256;
  entry["transport"] = location.internalId.starts_with("http") ? "http" : "file";
  entry["primaryKey"] = location.primaryKey;
  entry["internalId"] = location.internalId;
  entry["provider"] = location.providerId;
  entry["bundleName"] = request.bundleName;
  entry["hash"] = request.hash;
  entry["size"] = request.size;
  entry["keys"] = location.keys;
  return entry;
}

// Writes dependencies as bundle keys, the form ReadAsset looks up again.
ordered_json AssetJson(const ResourceLocation& location) {
  ordered_json entry;
  entry["primaryKey"] = location.primaryKey;
  entry["internalId"] = location.internalId;
  entry["provider"] = location.providerId;
  std::vector<std::string> dependencies;
  dependencies.reserve(location.dependencies.size());
  for (const auto& dependency : location.dependencies) {
    dependencies.push_back(dependency->primaryKey);
  }
  entry["dependencies"] = dependencies;
  entry["keys"] = location.keys;
  return entry;
}

// The host finds its own two bundles by a text search of the catalog (see the format above);
// make sure each name is found in its own entry, with its window telling remote from packaged
// correctly.
void CheckWindows(const std::string& text,
                  const std::vector<std::pair<std::size_t, const ResourceLocation*>>& entries) {
  for (const auto& [start, location] : entries) {
    const std::string name = location->data->bundleName + "_";
    // Searches from the start of the text, so an earlier occurrence, for example in the catalog
    // id, is found first and fails the comparison below. The 14 added to `expected` is the length
    // of "primaryKey":" with its opening quote.
    const std::size_t found = text.find(name);
    const std::size_t expected = text.find("\"primaryKey\":\"", start) + 14;
    if (found != expected || found < start + kWindowBefore) {
      throw CatalogError("bundle name " + name +
                         " also occurs earlier in the catalog; the host could not find its "
                         "entry by name");
    }
    // In a written entry the name starts 110 bytes in, so the window opens at byte 52: the last 23
    // checksum digits, then "transport" and its value. Hex digits cannot spell "http", so the
    // transport value decides. With a 32-digit hash, the 51 bytes after the name end before the
    // internal id's value begins.
    const std::string window =
        text.substr(found - kWindowBefore, kWindowBefore + name.size() + kWindowAfter);
    if ((window.find("http") != std::string::npos) != location->IsRemoteBundle()) {
      throw CatalogError("the entry of bundle " + name + " reads as " +
                         (location->IsRemoteBundle() ? "packaged" : "remote") +
                         " to the host's path rule");
    }
  }
}

}  // namespace

std::shared_ptr<const ResourceLocator> ContentCatalog::Parse(std::string_view text) {
  if (text.size() > kMaxTextBytes) {
    Fail("text", "is larger than " + std::to_string(kMaxTextBytes) + " bytes");
  }
  // Must run before json::parse, which would already have built the nested values.
  CheckDepth(text);
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) Fail("text", "is not valid JSON");
  if (!root.is_object()) Fail("text", "is not a JSON object");
  const std::string id = Text(root, "catalogId", "text");
  if (!DownloadCache::IsSafeName(id)) Fail("text", "catalog id \"" + id + "\" is not a plain name");
  const json& bundleList = List(root, "bundles");
  const json& assetList = List(root, "assets");
  // The two lists share one limit, checked before space is reserved for them.
  if (bundleList.size() + assetList.size() > kMaxLocations) {
    Fail("text", "lists more than " + std::to_string(kMaxLocations) + " locations");
  }

  std::vector<ResourceLocationPtr> locations;
  locations.reserve(bundleList.size() + assetList.size());
  std::map<std::string, ResourceLocationPtr, std::less<>> bundles;
  for (std::size_t i = 0; i < bundleList.size(); ++i) {
    auto location = ReadBundle(bundleList[i], "bundle " + std::to_string(i));
    // The map keeps its own pointer to the location for dependency lookups, so the original can be
    // moved into the list afterwards.
    if (!bundles.emplace(location->primaryKey, location).second) {
      Fail("bundle " + std::to_string(i), "repeats key \"" + location->primaryKey + "\"");
    }
    locations.push_back(std::move(location));
  }
  std::set<std::string, std::less<>> addresses;
  for (std::size_t i = 0; i < assetList.size(); ++i) {
    auto location = ReadAsset(assetList[i], "asset " + std::to_string(i), bundles);
    // Keys are unique across both kinds, so an asset may repeat neither another asset's key nor a
    // bundle's.
    if (bundles.contains(location->primaryKey) || !addresses.insert(location->primaryKey).second) {
      Fail("asset " + std::to_string(i), "repeats key \"" + location->primaryKey + "\"");
    }
    locations.push_back(std::move(location));
  }
  return std::make_shared<const ResourceLocator>(id, std::move(locations));
}

std::string ContentCatalog::Write(const ResourceLocator& locator) {
  std::vector<const ResourceLocation*> bundles;
  std::vector<const ResourceLocation*> others;
  for (const auto& location : locator.AllLocations()) {
    if (!location->data) {
      others.push_back(location.get());
    } else if (IsHostBundle(*location)) {
      // Inserts behind the host bundles already placed, which keeps their relative order: x,
      // host1, y, host2 becomes host1, host2, x, y. Coming first keeps other bundle entries from
      // mentioning a host name ahead of its own entry.
      bundles.insert(
          bundles.begin() + static_cast<std::ptrdiff_t>(std::count_if(
                                bundles.begin(), bundles.end(),
                                [](const ResourceLocation* b) { return IsHostBundle(*b); })),
          location.get());
    } else {
      bundles.push_back(location.get());
    }
  }
  std::string text = "{\"catalogId\":" + json(locator.LocatorId()).dump() + ",\"bundles\":[\n";
  std::vector<std::pair<std::size_t, const ResourceLocation*>> starts;
  for (std::size_t i = 0; i < bundles.size(); ++i) {
    // Records an offset before the entry is appended; a pointer would not survive the string
    // growing.
    if (IsHostBundle(*bundles[i])) starts.emplace_back(text.size(), bundles[i]);
    text += BundleJson(*bundles[i]).dump();
    text += i + 1 < bundles.size() ? ",\n" : "\n";
  }
  text += "],\"assets\":[\n";
  for (std::size_t i = 0; i < others.size(); ++i) {
    text += AssetJson(*others[i]).dump();
    text += i + 1 < others.size() ? ",\n" : "\n";
  }
  text += "]}\n";
  // Needs the finished text, because the search it imitates runs over the whole catalog.
  CheckWindows(text, starts);
  // What Parse would refuse must not be written: a catalog that cannot be read back is lost.
  Parse(text);
  return text;
}

}  // namespace assets
