/*
 * Performs a content update with bare libcurl and OpenSSL. PlainUpdateDownload fetches the catalog
 * and its hash, stores the catalog, turns its http entries into BundleFile records and downloads
 * those together. One multi handle serves both rounds and carries the connection limit. Each step
 * returns its error as text, and a later step runs only if the earlier ones left none. A bundle is
 * written and hashed as it arrives, and takes its final name only after its size and digest match.
 */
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

// One bundle on its way into a file.
struct BundleFile {
  std::string url;
  std::string sha256;
  std::uint64_t size = 0;
  fs::path partial;
  fs::path final;
  std::FILE* file = nullptr;
  Digest digest = NewDigest();
  std::uint64_t received = 0;
  CURL* easy = nullptr;

  // Returning 0 for a piece with data makes libcurl end the transfer with a write error, which
  // PerformAll then does not count. With size 100 and 90 received, a piece of 16 would make 106
  // and is refused before any of it is written.
  static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
    auto& bundle = *static_cast<BundleFile*>(self);
    const std::size_t bytes = size * count;
    // Never more than the catalog promised.
    if (bundle.received + bytes > bundle.size) return 0;
    if (std::fwrite(data, 1, bytes, bundle.file) != bytes) return 0;
    EVP_DigestUpdate(bundle.digest.get(), data, bytes);
    bundle.received += bytes;
    return bytes;
  }
};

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

// The remote bundles of the catalog.
std::string ReadBundles(const std::string& catalog, const fs::path& folder,
                        std::vector<std::unique_ptr<BundleFile>>& bundles) {
  // With exceptions off, malformed JSON gives a discarded value, which is not an object and so
  // ends in the error below.
  const auto document = nlohmann::json::parse(catalog, nullptr, false);
  if (!document.is_object() || !document.contains("bundles") || !document["bundles"].is_array()) {
    return "the catalog has no bundle list";
  }
  for (const auto& entry : document["bundles"]) {
    if (!entry.is_object() || entry.value("transport", "") != "http") continue;
    auto bundle = std::make_unique<BundleFile>();
    bundle->url = entry.value("internalId", "");
    bundle->sha256 = entry.value("sha256", "");
    bundle->size = entry.value("size", std::uint64_t{0});
    const std::string name = entry.value("primaryKey", "");
    // A slash in the name could lead the path into another directory, so such an entry fails the
    // whole catalog.
    if (bundle->url.empty() || name.empty() || name.find('/') != std::string::npos) {
      return "a bundle entry of the catalog is not usable";
    }
    bundle->final = folder / name;
    bundle->partial = folder / (name + ".part");
    bundles.push_back(std::move(bundle));
  }
  return "";
}

std::string FetchBundles(CURLM* multi, std::vector<std::unique_ptr<BundleFile>>& bundles) {
  std::string error;
  for (auto& bundle : bundles) {
    bundle->file = std::fopen(bundle->partial.c_str(), "wb");
    if (bundle->file == nullptr) {
      error = "cannot write " + bundle->partial.string();
      // Later bundles keep null file and easy pointers, which the clean-up loop below checks for.
      break;
    }
    bundle->easy = NewEasy(bundle->url);
    curl_easy_setopt(bundle->easy, CURLOPT_WRITEFUNCTION, &BundleFile::OnWrite);
    curl_easy_setopt(bundle->easy, CURLOPT_WRITEDATA, bundle.get());
    // Queues the transfer without starting it; those beyond the connection limit wait inside
    // libcurl.
    curl_multi_add_handle(multi, bundle->easy);
  }
  // An empty bundle list passes: PerformAll returns 0, which equals the size.
  if (error.empty() && PerformAll(multi, kPollMilliseconds) != static_cast<int>(bundles.size())) {
    error = "a bundle failed";
  }
  for (auto& bundle : bundles) {
    if (bundle->easy != nullptr) {
      curl_multi_remove_handle(multi, bundle->easy);
      curl_easy_cleanup(bundle->easy);
    }
    // fclose flushes what is still buffered, so its result counts as part of the write. It comes
    // before the error check so that every opened file is closed, even after a failure.
    const bool written = bundle->file != nullptr && std::fclose(bundle->file) == 0;
    if (!error.empty()) continue;
    if (!written || bundle->received != bundle->size ||
        FinishHex(bundle->digest.get()) != bundle->sha256) {
      error = "bundle " + bundle->url + " does not match its catalog entry";
      continue;
    }
    std::error_code failure;
    fs::rename(bundle->partial, bundle->final, failure);
    if (failure) error = "cannot move " + bundle->partial.string() + " into place";
  }
  return error;
}

}  // namespace

// `contentBase` must end in a slash, as the file names are appended directly, and `folder` must
// exist, since fopen creates no directories.
std::string PlainUpdateDownload(const std::string& contentBase, const fs::path& folder,
                                int concurrent) {
  CURLM* multi = curl_multi_init();
  curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(concurrent));
  std::string catalog;
  std::string error = FetchCatalog(multi, contentBase, catalog);
  std::vector<std::unique_ptr<BundleFile>> bundles;
  if (error.empty()) {
    std::FILE* file = std::fopen((folder / "catalog.json").c_str(), "wb");
    if (file == nullptr || std::fwrite(catalog.data(), 1, catalog.size(), file) != catalog.size()) {
      error = "cannot write the catalog";
    }
    if (file != nullptr && std::fclose(file) != 0) error = "cannot write the catalog";
  }
  if (error.empty()) error = ReadBundles(catalog, folder, bundles);
  if (error.empty()) error = FetchBundles(multi, bundles);
  curl_multi_cleanup(multi);
  return error;
}

}  // namespace bench_support
