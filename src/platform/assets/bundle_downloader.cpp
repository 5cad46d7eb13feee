#include "platform/assets/bundle_downloader.hpp"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/web/tls_trust.hpp"

namespace assets {
namespace {

namespace fs = std::filesystem;

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};

std::string Hex(const unsigned char* bytes, unsigned int length) {
  static constexpr std::string_view kHex = "0123456789abcdef";
  std::string hex;
  hex.reserve(std::size_t{length} * 2U);
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[bytes[i] >> 4U]);
    hex.push_back(kHex[bytes[i] & 0x0FU]);
  }
  return hex;
}

}  // namespace

struct BundleDownloader::Transfer {
  BundleRequest request;
  std::string url;
  std::string key;
  fs::path partial;
  std::FILE* file = nullptr;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest{nullptr, &EVP_MD_CTX_free};
  std::shared_ptr<Progress> progress = std::make_shared<Progress>();
  std::vector<Done> done;
  CURL* easy = nullptr;
  std::int64_t resumeFrom = 0;
  bool bodyStarted = false;
  bool ignoreBody = false;
  bool oversized = false;
  std::string early;  // a failure found before any transfer started
  std::array<char, CURL_ERROR_SIZE> errorBuffer{};

  ~Transfer() {
    if (file != nullptr) std::fclose(file);
    if (easy != nullptr) curl_easy_cleanup(easy);
  }

  void ResetDigest() {
    digest.reset(EVP_MD_CTX_new());
    if (digest == nullptr || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1) {
      throw std::runtime_error("cannot start a SHA-256 digest");
    }
  }

  // Opens the partial file for appending and feeds what it already holds into the digest.
  void OpenPartial() {
    std::error_code error;
    fs::create_directories(partial.parent_path(), error);
    if (error) throw std::runtime_error("cannot create " + partial.parent_path().string());
    ResetDigest();
    file = std::fopen(partial.c_str(), "a+b");
    if (file == nullptr) throw std::runtime_error("cannot open " + partial.string());
    std::fseek(file, 0, SEEK_SET);
    std::array<unsigned char, 65536> chunk{};
    std::int64_t held = 0;
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
      EVP_DigestUpdate(digest.get(), chunk.data(), got);
      held += static_cast<std::int64_t>(got);
    }
    resumeFrom = held;
    progress->bytes = held;
  }

  void Truncate() {
    std::fclose(file);
    file = std::fopen(partial.c_str(), "w+b");
    if (file == nullptr) throw std::runtime_error("cannot rewrite " + partial.string());
    ResetDigest();
    resumeFrom = 0;
    progress->bytes = 0;
  }

  std::string FinalHex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> value{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(digest.get(), value.data(), &length);
    return Hex(value.data(), length);
  }

  static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    if (!transfer.bodyStarted) {
      transfer.bodyStarted = true;
      long status = 0;
      curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
      if (status >= 300) {
        transfer.ignoreBody = true;
      } else if (status != 206 && transfer.resumeFrom > 0) {
        // The server sent the whole file rather than the rest: start over.
        try {
          transfer.Truncate();
        } catch (const std::exception&) {
          return 0;
        }
      }
    }
    if (transfer.ignoreBody) return bytes;
    const auto expected = static_cast<std::int64_t>(transfer.request.size);
    if (transfer.progress->bytes + static_cast<std::int64_t>(bytes) > expected) {
      transfer.oversized = true;
      return 0;
    }
    if (std::fwrite(data, 1, bytes, transfer.file) != bytes) return 0;
    EVP_DigestUpdate(transfer.digest.get(), data, bytes);
    transfer.progress->bytes += static_cast<std::int64_t>(bytes);
    return bytes;
  }
};

BundleDownloader::BundleDownloader(const DownloadCache& cache, int maxConcurrent, int stallSeconds)
    : cache_(cache),
      maxConcurrent_(maxConcurrent < 1 ? 1 : maxConcurrent),
      stallSeconds_(stallSeconds < 1 ? 1 : stallSeconds) {
  static CurlGlobal global;
  multi_ = curl_multi_init();
  if (multi_ == nullptr) throw std::runtime_error("curl_multi_init failed");
  activity_.emplace(multi_, [this] { return !active_.empty(); });
}

BundleDownloader::~BundleDownloader() {
  activity_.reset();
  for (auto& [easy, transfer] : active_) curl_multi_remove_handle(multi_, easy);
  active_.clear();
  queued_.clear();
  byBundle_.clear();
  curl_multi_cleanup(multi_);
}

std::shared_ptr<const BundleDownloader::Progress> BundleDownloader::Fetch(
    const BundleRequest& request, const std::string& url, Done done) {
  const std::string key = request.bundleName + "/" + request.hash;
  const auto running = byBundle_.find(key);
  if (running != byBundle_.end()) {
    running->second->done.push_back(std::move(done));
    return running->second->progress;
  }
  auto transfer = std::make_shared<Transfer>();
  transfer->request = request;
  transfer->url = url;
  transfer->key = key;
  transfer->done.push_back(std::move(done));
  try {
    transfer->partial = cache_.PartialPath(request.bundleName, request.hash);
  } catch (const std::invalid_argument& error) {
    transfer->early = error.what();
  }
  byBundle_.emplace(key, transfer);
  queued_.push_back(transfer);
  return transfer->progress;
}

void BundleDownloader::StartQueued() {
  while (!queued_.empty() && active_.size() < static_cast<std::size_t>(maxConcurrent_)) {
    auto transfer = queued_.front();
    queued_.pop_front();
    if (!transfer->early.empty()) {
      Finish(transfer, CURLE_OK);
      continue;
    }
    try {
      Start(transfer);
    } catch (const std::exception& error) {
      transfer->early = error.what();
      Finish(transfer, CURLE_OK);
    }
  }
}

void BundleDownloader::Start(const std::shared_ptr<Transfer>& transfer) {
  transfer->OpenPartial();
  // A partial file that already holds every byte needs no request, only the check.
  if (transfer->resumeFrom >= static_cast<std::int64_t>(transfer->request.size)) {
    Finish(transfer, CURLE_OK);
    return;
  }
  CURL* easy = curl_easy_init();
  if (easy == nullptr) throw std::runtime_error("curl_easy_init failed");
  transfer->easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  web::TlsTrust::Apply(easy);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer.data());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallSeconds_));
  const std::string range = std::to_string(transfer->resumeFrom) + "-";
  if (transfer->resumeFrom > 0) curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());
  if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
    throw std::runtime_error("curl_multi_add_handle failed");
  }
  active_.emplace(easy, transfer);
}

void BundleDownloader::Perform() {
  StartQueued();
  if (active_.empty()) return;
  int running = 0;
  curl_multi_perform(multi_, &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    const auto found = active_.find(message->easy_handle);
    if (found == active_.end()) continue;
    auto transfer = found->second;
    curl_multi_remove_handle(multi_, message->easy_handle);
    active_.erase(found);
    Finish(transfer, static_cast<int>(message->data.result));
  }
  StartQueued();
}

void BundleDownloader::Wait(int timeoutMs) {
  if (active_.empty()) return;
  curl_multi_poll(multi_, nullptr, 0, timeoutMs, nullptr);
}

void BundleDownloader::Finish(const std::shared_ptr<Transfer>& transfer, int curlCode) {
  byBundle_.erase(transfer->key);
  const BundleRequest& request = transfer->request;
  const std::string bundle = "bundle " + request.bundleName + " (" + transfer->url + ")";
  std::string error = transfer->early;
  bool discard = false;
  if (error.empty() && curlCode != CURLE_OK) {
    if (transfer->oversized) {
      error = bundle + " is larger than the " + std::to_string(request.size) +
              " bytes its catalog gives";
      discard = true;
    } else {
      error =
          bundle + ": " +
          (transfer->errorBuffer[0] != '\0' ? std::string(transfer->errorBuffer.data())
                                            : curl_easy_strerror(static_cast<CURLcode>(curlCode)));
    }
  }
  long status = 0;
  if (error.empty() && transfer->easy != nullptr) {
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300) error = bundle + ": HTTP " + std::to_string(status);
    // The server holds less than the partial file: what was kept is not its file.
    if (status == 416) discard = true;
  }
  if (transfer->file != nullptr) {
    if (std::fflush(transfer->file) != 0 && error.empty()) error = "cannot write " + bundle;
    std::fclose(transfer->file);
    transfer->file = nullptr;
  }
  if (error.empty()) {
    const auto bytes = transfer->progress->bytes;
    if (bytes < static_cast<std::int64_t>(request.size)) {
      error = bundle + " ended after " + std::to_string(bytes) + " of " +
              std::to_string(request.size) + " bytes";
    } else if (bytes > static_cast<std::int64_t>(request.size)) {
      error = bundle + " is larger than the " + std::to_string(request.size) +
              " bytes its catalog gives";
      discard = true;
    } else if (const std::string sha = transfer->FinalHex(); sha != request.sha256) {
      error = "SHA-256 mismatch for " + bundle + ": expected " + request.sha256 + ", got " + sha;
      discard = true;
    } else {
      try {
        cache_.Enter(transfer->partial, request.bundleName, request.hash);
      } catch (const std::exception& failure) {
        error = failure.what();
      }
    }
  }
  if (discard) {
    std::error_code ignored;
    fs::remove(transfer->partial, ignored);
  }
  for (const auto& done : transfer->done) done(error);
}

}  // namespace assets
