#include "support/plain_update_download.hpp"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "core/app_config.hpp"
#include "platform/assets/content_hash.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/settings_store.hpp"
#include "support/curl_multi_run.hpp"
#include "support/plain_bundle_fetch.hpp"
#include "support/plain_script_host.hpp"

namespace bench_support {
namespace {

namespace fs = std::filesystem;

using Digest = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

constexpr int kPollMilliseconds = 50;

// The installed build the update pass's device runs, and the key that records that an update's
// download has begun.
constexpr std::string_view kInstalledVersion = "1.2.0";
constexpr int kInstalledCode = 24060400;
constexpr std::string_view kUpdateStartedKey = "1.2.0hadhotfix24060400";

Digest NewDigest() {
  Digest digest(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr);
  return digest;
}

// Finalising ends the digest, so a context can come through here only once; just the first
// `length` bytes of the buffer hold the hash.
std::string FinishHex(EVP_MD_CTX* digest) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> value{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(digest, value.data(), &length);
  return assets::LowerHex(std::span(value.data(), length));
}

// libcurl hands over the body in pieces, so each is appended; returning another number than it
// gave would abort the transfer.
std::size_t ToText(char* data, std::size_t size, std::size_t count, void* text) {
  static_cast<std::string*>(text)->append(data, size * count);
  return size * count;
}

CURL* NewEasy(const std::string& url) {
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  return easy;
}

std::string Sha256OfText(const std::string& text) {
  const Digest digest = NewDigest();
  EVP_DigestUpdate(digest.get(), text.data(), text.size());
  return FinishHex(digest.get());
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// The catalog and its hash, fetched together; "" and `catalog` filled when they match.
std::string FetchCatalog(CURLM* multi, const std::string& contentBase, std::string& catalog) {
  std::string hash;
  CURL* hashEasy = NewEasy(contentBase + "catalog.hash");
  CURL* catalogEasy = NewEasy(contentBase + "catalog.json");
  curl_easy_setopt(hashEasy, CURLOPT_WRITEFUNCTION, &ToText);
  curl_easy_setopt(hashEasy, CURLOPT_WRITEDATA, &hash);
  curl_easy_setopt(catalogEasy, CURLOPT_WRITEFUNCTION, &ToText);
  curl_easy_setopt(catalogEasy, CURLOPT_WRITEDATA, &catalog);
  curl_multi_add_handle(multi, hashEasy);
  curl_multi_add_handle(multi, catalogEasy);
  const int succeeded = PerformAll(multi, kPollMilliseconds);
  // The handles point at `hash` and the caller's `catalog`, so they are removed and freed before
  // any of the returns below.
  for (CURL* easy : {hashEasy, catalogEasy}) {
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
  }
  if (succeeded != 2) return "the catalog or its hash could not be fetched";
  if (Trimmed(hash) != Sha256OfText(catalog)) return "the catalog does not match its hash";
  return "";
}

// Names that cannot leave the folder they are put in.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The remote bundles of the catalog, each into a folder of its own below `folder`.
std::string ReadBundles(const std::string& catalog, const fs::path& folder,
                        std::vector<PlainBundle>& bundles) {
  const auto document = nlohmann::json::parse(catalog, nullptr, false);
  if (!document.is_object() || !document.contains("bundles") || !document["bundles"].is_array()) {
    return "the catalog has no bundle list";
  }
  for (const auto& entry : document["bundles"]) {
    if (!entry.is_object() || entry.value("transport", "") != "http") continue;
    PlainBundle bundle;
    bundle.url = entry.value("internalId", "");
    bundle.sha256 = entry.value("sha256", "");
    bundle.size = entry.value("size", std::uint64_t{0});
    const std::string name = entry.value("bundleName", "");
    const std::string hash = entry.value("hash", "");
    if (bundle.url.empty() || !IsPlainName(name) || !IsPlainName(hash)) {
      return "a bundle entry of the catalog is not usable";
    }
    bundle.folder = folder / name / hash;
    bundles.push_back(std::move(bundle));
  }
  return "";
}

// Asks the game server whether the installed build has a content update, as any updater must
// before it downloads; 0 when the answer names none.
std::string AskForUpdate(CURLM* multi, const std::string& serverBase, const std::string& deviceId,
                         int& hotfixcode) {
  const nlohmann::json question = {
      {"version", kInstalledVersion}, {"os", 0},       {"uuid", 0},
      {"deviceId", deviceId},         {"appleId", ""}, {"facebookId", ""}};
  const std::string body = question.dump();
  std::string answer;
  CURL* easy = NewEasy(serverBase + "getVersionInfo");
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &ToText);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
  curl_multi_add_handle(multi, easy);
  const int succeeded = PerformAll(multi, kPollMilliseconds);
  curl_multi_remove_handle(multi, easy);
  curl_easy_cleanup(easy);
  curl_slist_free_all(headers);
  if (succeeded != 1) return "the version request failed";
  const auto document = nlohmann::json::parse(answer, nullptr, false);
  hotfixcode = 0;
  if (!document.is_object() || !document.contains("hotfixcodeList") ||
      !document["hotfixcodeList"].is_array()) {
    return "the version answer has no hot fix list";
  }
  for (const auto& entry : document["hotfixcodeList"]) {
    if (entry.is_object() && entry.value("versioncode", "") == kInstalledVersion &&
        entry.value("hotfixcode", 0) > kInstalledCode) {
      hotfixcode = entry.value("hotfixcode", 0);
    }
  }
  return "";
}

void SyncPath(const fs::path& path, int flags) {
  const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

// The catalog kept where a crash cannot leave half of it: a temporary file synced, then
// renamed to its waiting name and the folder synced.
std::string StoreCatalog(const std::string& catalog, const fs::path& folder) {
  const fs::path temporary = folder / ".catalog.tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  bool written =
      file != nullptr && std::fwrite(catalog.data(), 1, catalog.size(), file) == catalog.size();
  if (file != nullptr) written = std::fclose(file) == 0 && written;
  if (!written) return "cannot write the catalog";
  SyncPath(temporary, O_RDONLY);
  std::error_code error;
  fs::rename(temporary, folder / "catalog.json.pending", error);
  if (error) return "cannot store the catalog";
  SyncPath(folder, O_RDONLY | O_DIRECTORY);
  return "";
}

std::string PutCatalogIntoEffect(const fs::path& folder) {
  std::error_code error;
  fs::rename(folder / "catalog.json.pending", folder / "catalog.json", error);
  if (error) return "cannot put the catalog into effect";
  SyncPath(folder, O_RDONLY | O_DIRECTORY);
  return "";
}

// What the fetch of a remote build needs: the catalog checked and stored, and its bundles.
std::string FetchBuild(CURLM* multi, const std::string& contentBase, const fs::path& folder,
                       std::vector<PlainBundle>& bundles) {
  std::string catalog;
  std::string error = FetchCatalog(multi, contentBase, catalog);
  if (error.empty()) error = StoreCatalog(catalog, folder);
  if (error.empty()) error = ReadBundles(catalog, folder, bundles);
  return error;
}

const PlainBundle* Named(const std::vector<PlainBundle>& bundles, const std::string& name) {
  for (const auto& bundle : bundles) {
    if (bundle.folder.parent_path().filename() == name) return &bundle;
  }
  return nullptr;
}

}  // namespace

std::string PlainUpdateDownload(const std::string& serverBase, const std::string& contentBase,
                                const fs::path& folder, int concurrent,
                                engine::SettingsStore& settings) {
  // Each step of the update is recorded with a synced commit, so that an interrupted update is
  // resumed, not trusted.
  if (!settings.HasKey(settings_keys::kTamselAndrodiDeviceId)) {
    settings.SetString(settings_keys::kTamselAndrodiDeviceId,
                       engine::Device::Current().deviceUniqueIdentifier);
    settings.Save();
  }
  CURLM* multi = curl_multi_init();
  curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(concurrent));
  int hotfixcode = 0;
  std::string error = AskForUpdate(
      multi, serverBase, settings.GetString(settings_keys::kTamselAndrodiDeviceId), hotfixcode);
  if (error.empty() && hotfixcode == 0) error = "the version answer names no update";
  std::vector<PlainBundle> bundles;
  if (error.empty()) {
    settings.SetInt(settings_keys::kNeedHotFix, 1);
    settings.SetInt(settings_keys::kCurHotfixcode, hotfixcode);
    settings.Save();
    error = FetchBuild(multi, contentBase, folder, bundles);
  }
  curl_multi_cleanup(multi);
  if (error.empty()) {
    settings.SetInt(kUpdateStartedKey, 1);
    settings.SetInt(settings_keys::kDownloadAsset, 0);
    settings.Save();
    error = PlainFetchBundles(bundles, concurrent);
  }
  if (error.empty()) error = PutCatalogIntoEffect(folder);
  if (!error.empty()) return error;
  settings.SetInt(settings_keys::kDownloadAsset, 1);
  settings.Save();
  settings.SetInt(settings_keys::kNeedHotFix, 0);
  settings.DeleteKey(settings_keys::kCurHotfixcode);
  settings.Save();

  // The new scripts started from the bundles just fetched, to their first update, with today's
  // load count saved as the host saves it.
  settings.SetString(settings_keys::kLoadingTimes, "2000-01-01 00:00:00,1");
  settings.SaveUnsynced();
  const PlainBundle* scripts = Named(bundles, "luascripts_assets_all");
  const PlainBundle* datas = Named(bundles, "datas_assets_all");
  if (scripts == nullptr || datas == nullptr) return "the remote build lacks the host's bundles";
  PlainScriptHost host(scripts->folder / "__data", datas->folder / "__data");
  host.RunGlobalScript();
  return "";
}

}  // namespace bench_support
