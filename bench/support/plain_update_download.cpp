#include "support/plain_update_download.hpp"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "platform/assets/content_hash.hpp"
#include "support/curl_multi_run.hpp"
#include "support/plain_bundle_fetch.hpp"

namespace bench_support {
namespace {

namespace fs = std::filesystem;

using Digest = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

constexpr int kPollMilliseconds = 50;

Digest NewDigest() {
  Digest digest(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr);
  return digest;
}

std::string FinishHex(EVP_MD_CTX* digest) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> value{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(digest, value.data(), &length);
  return assets::LowerHex(std::span(value.data(), length));
}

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

}  // namespace

std::string PlainUpdateDownload(const std::string& contentBase, const fs::path& folder,
                                int concurrent) {
  CURLM* multi = curl_multi_init();
  curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(concurrent));
  std::string catalog;
  std::string error = FetchCatalog(multi, contentBase, catalog);
  std::vector<PlainBundle> bundles;
  if (error.empty()) {
    std::FILE* file = std::fopen((folder / "catalog.json").c_str(), "wb");
    if (file == nullptr || std::fwrite(catalog.data(), 1, catalog.size(), file) != catalog.size()) {
      error = "cannot write the catalog";
    }
    if (file != nullptr && std::fclose(file) != 0) error = "cannot write the catalog";
  }
  if (error.empty()) error = ReadBundles(catalog, folder, bundles);
  curl_multi_cleanup(multi);
  if (error.empty()) error = PlainFetchBundles(bundles, concurrent);
  return error;
}

}  // namespace bench_support
