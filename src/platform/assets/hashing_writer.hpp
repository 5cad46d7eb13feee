#pragma once

#include <openssl/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace assets {

// Writes downloaded bytes to partial files and computes their SHA-256 on worker threads of its
// own, so the thread that moves the transfers only copies what arrives. Each file keeps to one
// worker, which does its work in the order it was given. The bytes given and not yet written
// are bounded by a budget the caller checks (OverBudget) before giving more; when the queues
// fall back to half the budget, or a file is closed, `wake` is called from a worker so the
// caller's wait ends.
class HashingWriter {
 public:
  using Buffer = std::vector<char>;

  // One partial file; its descriptor and digest belong to the writer from Open to Close.
  class File {
   public:
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    // Opening, reading or writing failed; later bytes are dropped. Readable from any thread.
    bool failed() const noexcept { return failed_.load(std::memory_order_acquire); }
    // Valid once TakeClosed gave the file back: the failure ("" when none) and the SHA-256 of
    // the whole file in lowercase hex.
    const std::string& error() const noexcept { return error_; }
    const std::string& sha256() const noexcept { return sha256_; }

   private:
    friend class HashingWriter;
    File(std::filesystem::path path, std::int64_t held, std::size_t lane);
    void Fail(const std::string& what, int code);
    void Open();
    void Append(const Buffer& bytes);
    void Restart();
    void Finish();

    struct FreeDigest {
      void operator()(EVP_MD_CTX* digest) const noexcept;
    };

    std::filesystem::path path_;
    std::int64_t held_;
    std::size_t lane_;
    int descriptor_ = -1;
    std::unique_ptr<EVP_MD_CTX, FreeDigest> digest_;
    // Guarded by the writer's mutex: jobs queued or running, those of them that write or hash
    // bytes, and whether one is running.
    std::size_t jobs_ = 0;
    std::size_t heavy_ = 0;
    bool running_ = false;
    std::atomic<bool> failed_{false};
    std::string error_;
    std::string sha256_;
  };
  using FilePtr = std::shared_ptr<File>;

  HashingWriter(std::size_t threads, std::size_t budgetBytes, std::function<void()> wake);
  // Does the work already given (so a partial file keeps every byte received), then joins.
  ~HashingWriter();
  HashingWriter(const HashingWriter&) = delete;
  HashingWriter& operator=(const HashingWriter&) = delete;

  // Creates the folder of `path` and opens the file there for appending, then hashes the
  // `held` bytes the caller found in it (a file of any other length by then fails).
  FilePtr Open(std::filesystem::path path, std::int64_t held);
  void Append(const FilePtr& file, Buffer bytes);
  // Empties the file and starts its digest again.
  void Restart(const FilePtr& file);
  // Ends the file's work; TakeClosed hands it back once done.
  void Close(const FilePtr& file);
  std::vector<FilePtr> TakeClosed();
  // Some closed file waits for TakeClosed.
  bool HasClosed();

  // More bytes are queued than the budget; remembers to wake the caller once there is room.
  bool OverBudget();
  // A cleared buffer, reused when a worker has one to give back.
  Buffer NewBuffer();

 private:
  enum class Kind { kOpen, kAppend, kRestart, kClose };
  struct Job {
    Kind kind;
    FilePtr file;
    Buffer bytes;
  };
  struct Lane {
    std::deque<Job> jobs;
    std::condition_variable ready;
    std::thread thread;
  };
  void Push(Job job);
  static bool IsHeavy(const Job& job);
  static void Do(Job& job);
  // Called with the mutex held after a job was done; true when the caller is to be woken.
  bool Done(Job& job);
  void Run(Lane& lane);
  void Stop() noexcept;

  const std::size_t budget_;
  const std::function<void()> wake_;
  std::mutex mutex_;
  std::condition_variable idle_;  // a job has ended
  std::vector<std::unique_ptr<Lane>> lanes_;
  std::size_t nextLane_ = 0;
  std::vector<Buffer> spare_;
  std::size_t spareBytes_ = 0;
  std::vector<FilePtr> closed_;
  std::size_t queuedBytes_ = 0;
  bool waiting_ = false;
  bool stopping_ = false;
};

}  // namespace assets
