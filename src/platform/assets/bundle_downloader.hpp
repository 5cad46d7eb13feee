#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/download_cache.hpp"
#include "platform/assets/hashing_writer.hpp"
#include "platform/assets/resource_location.hpp"
#include "platform/web/transfer_activity.hpp"

namespace assets {

// Fetches remote bundles into the cache over a curl multi handle: several at once, each
// appended to its partial file (resumed there by an HTTP range request after an interruption),
// its SHA-256 computed as the bytes arrive, and moved into the cache only when size and
// checksum match the catalog. A mismatch deletes the partial file; any other failure keeps it
// for the next attempt. Transfers move on only in Perform and Wait, on the thread that calls
// them, which only copies the bytes received: a worker thread writes and hashes them, within a
// bounded queue (a transfer that finds it full pauses until the worker has caught up). Callbacks
// run from Perform once the worker has finished the file.
class BundleDownloader {
 public:
  struct Progress {
    std::int64_t bytes = 0;  // received so far, resumed prefix included
  };
  // Called once per fetch from Perform: "" on success, else the reason.
  using Done = std::function<void(const std::string& error)>;

  BundleDownloader(const DownloadCache& cache, int maxConcurrent, int stallSeconds);
  ~BundleDownloader();
  BundleDownloader(const BundleDownloader&) = delete;
  BundleDownloader& operator=(const BundleDownloader&) = delete;

  // Queues the bundle of `url`; a second fetch of a bundle already under way joins the first.
  // The returned progress is updated by Perform.
  std::shared_ptr<const Progress> Fetch(const BundleRequest& request, const std::string& url,
                                        Done done);
  void Perform();
  bool idle() const noexcept {
    return active_.empty() && queued_.empty() && closing_.empty() && unstarted_.empty();
  }
  // Starts what is queued, then blocks up to timeoutMs for socket activity or the worker
  // (benchmarks and tools).
  void Wait(int timeoutMs);

 private:
  struct Transfer;
  void EnsureStarted();
  void StartQueued();
  void FinishUnstarted();
  void Start(const std::shared_ptr<Transfer>& transfer);
  void Ended(const std::shared_ptr<Transfer>& transfer, int curlCode);
  void CloseFile(const std::shared_ptr<Transfer>& transfer);
  void Resume();
  void Finish(const std::shared_ptr<Transfer>& transfer);

  const DownloadCache& cache_;
  int maxConcurrent_;
  int stallSeconds_;
  void* multi_ = nullptr;
  std::map<std::string, std::shared_ptr<Transfer>> byBundle_;  // "<name>/<hash>"
  std::deque<std::shared_ptr<Transfer>> queued_;
  std::vector<std::shared_ptr<Transfer>> unstarted_;   // failed before starting, to finish
  std::map<void*, std::shared_ptr<Transfer>> active_;  // by curl easy handle
  std::map<const HashingWriter::File*, std::shared_ptr<Transfer>> closing_;
  std::unique_ptr<HashingWriter> writer_;
  std::optional<web::TransferActivity::Registration> activity_;
};

}  // namespace assets
