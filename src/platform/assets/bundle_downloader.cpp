#include "platform/assets/bundle_downloader.hpp"

#include <curl/curl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/web/transfer_policy.hpp"

namespace assets {
namespace {

namespace fs = std::filesystem;

// Received bytes go to the worker in blocks of this size, and at most about this many bytes
// wait for it before transfers pause.
constexpr std::size_t kBlockBytes = std::size_t{128} * 1024;
constexpr std::size_t kQueueBudgetBytes = std::size_t{8} * 1024 * 1024;
constexpr std::size_t kWorkers = 2;
// Curl's receive buffer for a bundle: larger than its default, so that a fast transfer reaches
// the write callback in fewer, larger pieces.
constexpr long kReceiveBytes = 512L * 1024;

// The constructor of BundleDownloader holds one of these as a function-local static, so curl is
// set up once, before the first multi handle, and cleaned up at program exit.
struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};

}  // namespace

// One download, from Fetch to its callbacks. Curl keeps raw pointers to it and to its error
// buffer, so it must stay alive, held by active_, while its easy handle is attached.
struct BundleDownloader::Transfer {
  BundleRequest request;
  std::string url;
  std::string key;
  fs::path partial;
  // Borrowed from the downloader, so it must not be used once writer_ has been reset.
  HashingWriter* writer = nullptr;
  HashingWriter::FilePtr file;
  HashingWriter::Buffer pending;  // received, not yet given to the worker
  std::shared_ptr<Progress> progress = std::make_shared<Progress>();
  std::vector<Done> done;
  CURL* easy = nullptr;
  // Bytes held when the request starts; above zero, a range is asked for.
  std::int64_t resumeFrom = 0;
  bool bodyStarted = false;
  bool ignoreBody = false;
  // Curl reports refused bytes only as a write error, so this flag carries the real cause to
  // Ended.
  bool oversized = false;
  bool paused = false;
  std::string early;    // a failure found before any transfer started
  std::string failure;  // what curl or the server reported
  // Marks a partial file that must not be resumed; Finish removes it.
  bool discard = false;
  std::array<char, CURL_ERROR_SIZE> errorBuffer{};

  ~Transfer() {
    if (easy != nullptr) curl_easy_cleanup(easy);
  }

  // Resumes after what the partial file holds; the writer opens it and hashes that first.
  void OpenPartial() {
    // A missing file counts as zero bytes held, while any other stat failure ends the attempt.
    std::int64_t held = 0;
    struct stat info {};
    if (::stat(partial.c_str(), &info) == 0) {
      held = info.st_size;
    } else if (errno != ENOENT) {
      throw std::runtime_error("cannot read " + partial.string() + ": " + std::strerror(errno));
    }
    file = writer->Open(partial, held);
    resumeFrom = held;
    // Progress includes the bytes from earlier attempts, so the size checks cover the whole file
    // and not just this response.
    progress->bytes = held;
  }

  void Submit() {
    if (pending.empty()) return;
    // The filled buffer moves to the writer and a new one takes its place in the same step.
    writer->Append(file, std::exchange(pending, writer->NewBuffer()));
  }

  // No exception may cross curl's frames: a failure to queue the bytes ends the transfer.
  static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
    try {
      return static_cast<Transfer*>(self)->Take(data, size * count);
    } catch (const std::exception&) {
      return 0;
    }
  }

  std::size_t Take(const char* data, std::size_t bytes) {
    if (!bodyStarted) {
      bodyStarted = true;
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      if (status >= 300) {
        ignoreBody = true;
      } else if (status != 206 && resumeFrom > 0) {
        // The server sent the whole file rather than the rest: start over.
        writer->Restart(file);
        // Both counts go back to zero with the file. Otherwise 300 bytes held plus a full body of
        // 1000 would count as 1300 and be refused as oversized.
        resumeFrom = 0;
        progress->bytes = 0;
      }
    }
    // Claiming an error body as taken lets curl end normally, so Ended can report the HTTP status.
    if (ignoreBody) return bytes;
    // Returning less than was offered makes curl abort the transfer; Finish then reports the
    // writer's own error.
    if (file->failed()) return 0;
    const auto expected = static_cast<std::int64_t>(request.size);
    // Checked before the bytes are kept. With 1000 expected and 900 counted, a piece of 100 is
    // taken and one of 101 ends the transfer.
    if (progress->bytes + static_cast<std::int64_t>(bytes) > expected) {
      oversized = true;
      return 0;
    }
    if (writer->OverBudget()) {
      // Curl hands the same bytes again once resumed; the worker gets what is held meanwhile.
      Submit();
      // Tells Resume which handles to continue. Progress stays as it is, because the same bytes
      // arrive again and would be counted twice.
      paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    if (pending.capacity() == 0) pending.reserve(kBlockBytes);
    pending.insert(pending.end(), data, data + bytes);
    if (pending.size() >= kBlockBytes) Submit();
    progress->bytes += static_cast<std::int64_t>(bytes);
    return bytes;
  }
};

BundleDownloader::BundleDownloader(const DownloadCache& cache, int maxConcurrent, int stallSeconds)
    : cache_(cache),
      maxConcurrent_(maxConcurrent < 1 ? 1 : maxConcurrent),
      stallSeconds_(stallSeconds < 1 ? 1 : stallSeconds) {}

// Most starts fetch nothing, so the multi handle and the writer's threads wait for the first
// fetch rather than being paid for by every start.
void BundleDownloader::EnsureStarted() {
  if (multi_ != nullptr) return;
  static CurlGlobal global;
  multi_ = curl_multi_init();
  if (multi_ == nullptr) throw std::runtime_error("curl_multi_init failed");
  writer_ = std::make_unique<HashingWriter>(kWorkers, kQueueBudgetBytes,
                                            [multi = multi_] { curl_multi_wakeup(multi); });
  // A frame loop also waits for files the workers are still finishing.
  activity_.emplace(
      multi_, [this] { return !active_.empty() || (!closing_.empty() && !writer_->HasClosed()); });
}

BundleDownloader::~BundleDownloader() {
  if (multi_ == nullptr) return;
  activity_.reset();
  for (auto& [easy, transfer] : active_) {
    curl_multi_remove_handle(multi_, easy);
    // Kept for the next attempt, which resumes after every byte received.
    if (transfer->file != nullptr) transfer->Submit();
  }
  writer_.reset();
  active_.clear();
  closing_.clear();
  queued_.clear();
  unstarted_.clear();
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
  EnsureStarted();
  auto transfer = std::make_shared<Transfer>();
  transfer->request = request;
  transfer->url = url;
  transfer->key = key;
  transfer->writer = writer_.get();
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

// A transfer that fails before it starts is finished by the caller (FinishUnstarted), so that
// callbacks run from Perform only, even when Wait started the transfers.
void BundleDownloader::StartQueued() {
  while (!queued_.empty() && active_.size() < static_cast<std::size_t>(maxConcurrent_)) {
    auto transfer = queued_.front();
    queued_.pop_front();
    if (!transfer->early.empty()) {
      unstarted_.push_back(std::move(transfer));
      continue;
    }
    try {
      Start(transfer);
    } catch (const std::exception& error) {
      transfer->early = error.what();
      if (transfer->file != nullptr) {
        CloseFile(transfer);
      } else {
        unstarted_.push_back(std::move(transfer));
      }
    }
  }
}

void BundleDownloader::FinishUnstarted() {
  for (const auto& transfer : std::exchange(unstarted_, {})) Finish(transfer);
}

void BundleDownloader::Start(const std::shared_ptr<Transfer>& transfer) {
  transfer->OpenPartial();
  // A partial file that already holds every byte needs no request, only the check.
  if (transfer->resumeFrom >= static_cast<std::int64_t>(transfer->request.size)) {
    CloseFile(transfer);
    return;
  }
  CURL* easy = curl_easy_init();
  if (easy == nullptr) throw std::runtime_error("curl_easy_init failed");
  transfer->easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
  web::ApplyTransferPolicy(easy);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer.data());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBytes);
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
  if (multi_ == nullptr) return;
  for (const auto& file : writer_->TakeClosed()) {
    const auto found = closing_.find(file.get());
    if (found == closing_.end()) continue;
    auto transfer = found->second;
    closing_.erase(found);
    Finish(transfer);
  }
  Resume();
  StartQueued();
  FinishUnstarted();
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
    Ended(transfer, static_cast<int>(message->data.result));
  }
  StartQueued();
  FinishUnstarted();
}

void BundleDownloader::Resume() {
  bool anyPaused = false;
  for (const auto& [easy, transfer] : active_) anyPaused = anyPaused || transfer->paused;
  // While the writer is still over budget, a resumed transfer would only pause again.
  if (!anyPaused || writer_->OverBudget()) return;
  for (const auto& [easy, transfer] : active_) {
    if (!transfer->paused) continue;
    // Resuming hands the held bytes to OnWrite again, which may pause once more.
    transfer->paused = false;
    // The flag is cleared before this call because OnWrite can run inside it and set it again;
    // clearing it afterwards would lose that pause and leave the transfer stuck.
    curl_easy_pause(transfer->easy, CURLPAUSE_CONT);
  }
}

// Fetches made after this frame's Perform would otherwise leave nothing to wait on, and the
// wait would pass with no byte received: they start here, and their connections are opened
// before the wait so the sockets have something to report.
void BundleDownloader::Wait(int timeoutMs) {
  if (idle()) return;
  const std::size_t before = active_.size();
  StartQueued();
  if (!unstarted_.empty()) return;  // Perform has callbacks to run
  if (active_.size() > before) {
    int running = 0;
    curl_multi_perform(multi_, &running);
  }
  if (active_.empty() && closing_.empty()) return;
  curl_multi_poll(multi_, nullptr, 0, timeoutMs, nullptr);
}

// What curl and the server said is kept; the worker then finishes the file.
void BundleDownloader::Ended(const std::shared_ptr<Transfer>& transfer, int curlCode) {
  const BundleRequest& request = transfer->request;
  const std::string bundle = "bundle " + request.bundleName + " (" + transfer->url + ")";
  if (curlCode != CURLE_OK) {
    if (transfer->oversized) {
      transfer->failure = bundle + " is larger than the " + std::to_string(request.size) +
                          " bytes its catalog gives";
      transfer->discard = true;
    } else {
      transfer->failure =
          bundle + ": " +
          (transfer->errorBuffer[0] != '\0' ? std::string(transfer->errorBuffer.data())
                                            : curl_easy_strerror(static_cast<CURLcode>(curlCode)));
    }
  } else {
    // An HTTP error is still a success to curl with the options set in Start, so the status needs
    // its own check.
    long status = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300) transfer->failure = bundle + ": HTTP " + std::to_string(status);
    // The server holds less than the partial file: what was kept is not its file.
    if (status == 416) transfer->discard = true;
  }
  CloseFile(transfer);
}

void BundleDownloader::CloseFile(const std::shared_ptr<Transfer>& transfer) {
  // Received bytes are handed over even after a failure, so the next attempt can resume after
  // them.
  transfer->Submit();
  // Keyed by the file's address, which is how Perform gets from a closed file back to its
  // transfer.
  closing_.emplace(transfer->file.get(), transfer);
  writer_->Close(transfer->file);
}

void BundleDownloader::Finish(const std::shared_ptr<Transfer>& transfer) {
  // Freed before the callbacks run, so one that fetches the same bundle again starts a new
  // transfer instead of joining this ended one.
  byBundle_.erase(transfer->key);
  const BundleRequest& request = transfer->request;
  const std::string bundle = "bundle " + request.bundleName + " (" + transfer->url + ")";
  std::string error = transfer->early;
  bool discard = transfer->discard;
  // A writer failure comes before curl's report, because Take stops curl when the file has failed
  // and curl would name only the write error.
  if (error.empty() && transfer->file != nullptr && transfer->file->failed()) {
    error = transfer->file->error() + " for " + bundle;
  }
  if (error.empty()) error = transfer->failure;
  if (error.empty()) {
    const auto bytes = transfer->progress->bytes;
    // A short file is an error but is kept: 600 of 1000 bytes can be resumed. One that is too
    // large or has the wrong hash cannot be mended by adding bytes, so it is discarded.
    if (bytes < static_cast<std::int64_t>(request.size)) {
      error = bundle + " ended after " + std::to_string(bytes) + " of " +
              std::to_string(request.size) + " bytes";
    } else if (bytes > static_cast<std::int64_t>(request.size)) {
      error = bundle + " is larger than the " + std::to_string(request.size) +
              " bytes its catalog gives";
      discard = true;
    } else if (const std::string& sha = transfer->file->sha256(); sha != request.sha256) {
      error = "SHA-256 mismatch for " + bundle + ": expected " + request.sha256 + ", got " + sha;
      discard = true;
    } else {
      try {
        // A failure to enter the cache becomes the error, but discard stays false, so the checked
        // file is not removed below.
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
  // An empty string means success. Callers that joined this transfer all get the same result, in
  // the order they asked.
  for (const auto& done : transfer->done) done(error);
}

}  // namespace assets
