#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <openssl/types.h>

namespace assets {

// Appends downloaded bytes to partial files and computes their SHA-256 on a thread of its own,
// so the thread that moves the transfers only copies what arrives. Each file's work is done in
// the order it was given. The bytes given and not yet written are bounded by a budget the
// caller checks (OverBudget) before giving more; when the queue falls back to half the budget,
// or a file is closed, `wake` is called from the worker so the caller's wait ends.
class HashingWriter {
 public:
  using Buffer = std::vector<char>;

  // One partial file: its descriptor and digest belong to the worker from Adopt to Close.
  class File {
   public:
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    // A write or read failed; later bytes are dropped. Set by the worker, read by anyone.
    bool failed() const noexcept { return failed_.load(std::memory_order_acquire); }
    // Valid once TakeClosed gave the file back: the failure ("" when none) and the SHA-256 of
    // the whole file in lowercase hex.
    const std::string& error() const noexcept { return error_; }
    const std::string& sha256() const noexcept { return sha256_; }

   private:
    friend class HashingWriter;
    File(int descriptor, std::int64_t held, std::string name);
    void Fail(const std::string& what);
    void HashHeld();
    void Append(const Buffer& bytes);
    void Restart();
    void Finish();

    struct FreeDigest {
      void operator()(EVP_MD_CTX* digest) const noexcept;
    };

    int descriptor_;
    std::int64_t held_;
    std::string name_;
    std::unique_ptr<EVP_MD_CTX, FreeDigest> digest_;
    std::size_t jobs_ = 0;  // queued for the worker; guarded by the writer's mutex
    std::atomic<bool> failed_{false};
    std::string error_;
    std::string sha256_;
  };
  using FilePtr = std::shared_ptr<File>;

  HashingWriter(std::size_t budgetBytes, std::function<void()> wake);
  // Does the work already given (so a partial file keeps every byte received), then joins.
  ~HashingWriter();
  HashingWriter(const HashingWriter&) = delete;
  HashingWriter& operator=(const HashingWriter&) = delete;

  // Takes over `descriptor` (open for reading and appending; closed by the file), whose first
  // `held` bytes are hashed before anything appended. `name` is used in error texts.
  FilePtr Adopt(int descriptor, std::int64_t held, std::string name);
  void Append(const FilePtr& file, Buffer bytes);
  // Empties the file and starts its digest again.
  void Restart(const FilePtr& file);
  // Ends the file's work; TakeClosed hands it back once done (at once when the worker holds
  // nothing of it).
  void Close(const FilePtr& file);
  std::vector<FilePtr> TakeClosed();

  // More bytes are queued than the budget; remembers to wake the caller once there is room.
  bool OverBudget();
  // A cleared buffer, reused when the worker has one to give back.
  Buffer NewBuffer();

 private:
  enum class Kind { kHashHeld, kAppend, kRestart, kClose };
  struct Job {
    Kind kind;
    FilePtr file;
    Buffer bytes;
  };
  void Push(Job job);
  void Run();

  const std::size_t budget_;
  const std::function<void()> wake_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  std::vector<Buffer> spare_;
  std::vector<FilePtr> closed_;
  std::size_t spareBytes_ = 0;
  std::size_t queuedBytes_ = 0;
  bool waiting_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace assets
