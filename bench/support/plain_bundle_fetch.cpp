/*
 * Downloads bundles through one libcurl multi handle on the calling thread, while two worker
 * threads write the bytes to partial files and hash them. Arriving data is gathered into blocks
 * and queued to the worker its transfer was given, and a last job closes the file. Once the
 * workers are joined, the calling thread compares sizes and hashes with the expected ones and
 * renames the files that match. A second entry point fetches the same addresses but drops the
 * bodies and counts the successes.
 */
#include "support/plain_bundle_fetch.hpp"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <array>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <utility>

#include "platform/assets/content_hash.hpp"
#include "support/curl_multi_run.hpp"

namespace bench_support {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlockBytes = std::size_t{128} * 1024;
constexpr std::size_t kWorkers = 2;
constexpr int kPollMilliseconds = 50;

// One bundle's partial file, owned by one worker from its first block to its close.
struct PartialFile {
  // Points into the caller's list, which must stay unchanged until the fetch returns.
  const PlainBundle* bundle = nullptr;
  fs::path partial;
  int descriptor = -1;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest{EVP_MD_CTX_new(),
                                                                 &EVP_MD_CTX_free};
  bool failed = false;
  std::string sha256;  // set by the worker on close
};

// A closing job also carries the bytes left over from the last full block, possibly none.
struct Job {
  PartialFile* file;
  std::vector<char> bytes;
  bool close = false;
};

// A worker thread with its queue: opens, writes and hashes in the order given.
class Worker {
 public:
  Worker() : thread_([this] { Run(); }) {}
  // Returns only when the queue has been worked off, so destroying a worker also finishes its
  // files.
  ~Worker() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_one();
    thread_.join();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void Push(Job job) {
    {
      const std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
  }

 private:
  void Run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // An empty queue here means the worker is stopping; jobs still queued at that point are
        // done first.
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // Done without the lock, so a slow disk write does not hold up Push on the curl thread.
      Do(job);
    }
  }

  // Needs no lock on the file, as its jobs all go to one worker. The first job opens it, even a
  // closing job without bytes, so an empty bundle still gets a file. The closing job must be the
  // last, since a later one would open the file again and truncate it.
  static void Do(Job& job) {
    PartialFile& file = *job.file;
    if (file.descriptor < 0 && !file.failed) {
      std::error_code error;
      fs::create_directories(file.bundle->folder, error);
      file.descriptor =
          ::open(file.partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      file.failed = error || file.descriptor < 0 ||
                    EVP_DigestInit_ex(file.digest.get(), EVP_sha256(), nullptr) != 1;
    }
    if (!file.failed && !job.bytes.empty()) {
      std::size_t written = 0;
      // A write may take fewer bytes than offered, so the rest is offered again.
      while (written < job.bytes.size()) {
        const ssize_t put =
            ::write(file.descriptor, job.bytes.data() + written, job.bytes.size() - written);
        if (put <= 0) {
          file.failed = true;
          break;
        }
        written += static_cast<std::size_t>(put);
      }
      EVP_DigestUpdate(file.digest.get(), job.bytes.data(), job.bytes.size());
    }
    if (job.close) {
      std::array<unsigned char, EVP_MAX_MD_SIZE> value{};
      unsigned int length = 0;
      // A failed file skips this and keeps length 0; otherwise the digest is 32 bytes long.
      if (!file.failed) EVP_DigestFinal_ex(file.digest.get(), value.data(), &length);
      file.sha256 = assets::LowerHex(std::span(value.data(), length));
      if (file.descriptor >= 0 && ::close(file.descriptor) != 0) file.failed = true;
      file.descriptor = -1;
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  // Declared last, so that the mutex, the condition and the queue exist before Run starts using
  // them.
  std::thread thread_;
};

// One transfer on the curl thread: collects what arrives into blocks for its worker.
struct Transfer {
  PartialFile file;
  Worker* worker = nullptr;
  std::vector<char> pending;
  std::uint64_t received = 0;
  CURL* easy = nullptr;

  // Hands the pending bytes over without copying them and leaves an empty vector, which needs its
  // capacity reserved again unless the file is closing.
  void Submit(bool close) {
    worker->Push({&file, std::exchange(pending, {}), close});
    if (!close) pending.reserve(kBlockBytes);
  }

  static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    // Returning less than was delivered makes libcurl end the transfer with a write error. For a
    // bundle of 100,000 bytes with 98,304 received, a further 16,384 are refused.
    if (transfer.received + bytes > transfer.file.bundle->size) return 0;
    transfer.pending.insert(transfer.pending.end(), data, data + bytes);
    transfer.received += bytes;
    // Blocks may exceed the limit by part of a delivery: 120,000 bytes pending and 16,384 more go
    // out as one block of 136,384.
    if (transfer.pending.size() >= kBlockBytes) transfer.Submit(false);
    return bytes;
  }
};

CURL* NewEasy(const std::string& url) {
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  return easy;
}

CURLM* NewMulti(int concurrent) {
  CURLM* multi = curl_multi_init();
  // Transfers beyond this number wait inside libcurl until a connection is free.
  curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(concurrent));
  return multi;
}

// Reports every byte as taken, as libcurl would otherwise abort the transfer.
std::size_t Drop(char* /*data*/, std::size_t size, std::size_t count, void* /*unused*/) {
  return size * count;
}

}  // namespace

std::string PlainFetchBundles(const std::vector<PlainBundle>& bundles, int concurrent) {
  std::vector<std::unique_ptr<Transfer>> transfers;
  std::string error;
  {
    std::array<Worker, kWorkers> workers;
    CURLM* multi = NewMulti(concurrent);
    for (std::size_t i = 0; i < bundles.size(); ++i) {
      // Held by pointer because libcurl and the queued jobs keep its address while the vector
      // grows.
      auto transfer = std::make_unique<Transfer>();
      transfer->file.bundle = &bundles[i];
      transfer->file.partial = bundles[i].folder / "download.part";
      // Bundles 0, 2 and 4 go to the first worker, 1 and 3 to the second.
      transfer->worker = &workers[i % kWorkers];
      transfer->pending.reserve(kBlockBytes);
      transfer->easy = NewEasy(bundles[i].url);
      curl_easy_setopt(transfer->easy, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
      curl_easy_setopt(transfer->easy, CURLOPT_WRITEDATA, transfer.get());
      curl_easy_setopt(transfer->easy, CURLOPT_PRIVATE, transfer.get());
      curl_multi_add_handle(multi, transfer->easy);
      transfers.push_back(std::move(transfer));
    }
    // Each file is closed as soon as its transfer ends, so its worker finishes it meanwhile.
    int running = 1;
    // Finished transfers are drained before running is tested again, so those that end in the last
    // turn are closed too.
    while (running > 0) {
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        long code = 0;
        curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &code);
        char* self = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &self);
        auto& transfer = *reinterpret_cast<Transfer*>(self);
        // A failure is noted but does not stop the other transfers.
        if (message->data.result != CURLE_OK || code != 200) error = "a bundle failed";
        // Sent after a failed transfer as well, so that its descriptor is closed.
        transfer.Submit(true);
      }
      if (running > 0) curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
    for (auto& transfer : transfers) {
      curl_multi_remove_handle(multi, transfer->easy);
      curl_easy_cleanup(transfer->easy);
    }
    curl_multi_cleanup(multi);
  }  // the workers finish every file before they are joined
  for (const auto& transfer : transfers) {
    const PartialFile& file = transfer->file;
    if (!error.empty()) break;
    // The size check catches a body that ended short; OnWrite has already refused a longer one.
    if (file.failed || transfer->received != file.bundle->size ||
        file.sha256 != file.bundle->sha256) {
      error = "bundle " + file.bundle->url + " does not match its catalog entry";
      break;
    }
    std::error_code failure;
    // The final name appears only after the checks pass. Both names lie in the bundle's folder, so
    // no data is copied.
    fs::rename(file.partial, file.bundle->folder / "__data", failure);
    if (failure) error = "cannot move " + file.partial.string() + " into place";
  }
  return error;
}

// Returns the number of successes, which the caller can compare with the number of bundles; sizes
// and hashes are not checked.
int PlainFetchDiscarding(const std::vector<PlainBundle>& bundles, int concurrent) {
  CURLM* multi = NewMulti(concurrent);
  std::vector<CURL*> handles;
  for (const auto& bundle : bundles) {
    CURL* easy = NewEasy(bundle.url);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Drop);
    curl_multi_add_handle(multi, easy);
    handles.push_back(easy);
  }
  const int succeeded = PerformAll(multi, kPollMilliseconds);
  for (CURL* easy : handles) {
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
  }
  curl_multi_cleanup(multi);
  return succeeded;
}

}  // namespace bench_support
