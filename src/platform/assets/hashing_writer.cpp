#include "platform/assets/hashing_writer.hpp"

#include <openssl/evp.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace assets {
namespace {

constexpr std::size_t kReadChunk = 65536;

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

void HashingWriter::File::FreeDigest::operator()(EVP_MD_CTX* digest) const noexcept {
  EVP_MD_CTX_free(digest);
}

HashingWriter::File::File(int descriptor, std::int64_t held, std::string name)
    : descriptor_(descriptor), held_(held), name_(std::move(name)), digest_(EVP_MD_CTX_new()) {
  if (digest_ == nullptr || EVP_DigestInit_ex(digest_.get(), EVP_sha256(), nullptr) != 1) {
    ::close(descriptor_);
    throw std::runtime_error("cannot start a SHA-256 digest");
  }
}

HashingWriter::File::~File() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void HashingWriter::File::Fail(const std::string& what) {
  if (failed()) return;
  error_ = what + " " + name_ + ": " + std::strerror(errno);
  failed_.store(true, std::memory_order_release);
}

void HashingWriter::File::HashHeld() {
  std::array<unsigned char, kReadChunk> chunk{};
  std::int64_t offset = 0;
  while (offset < held_) {
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(held_ - offset, static_cast<std::int64_t>(chunk.size())));
    const ssize_t got = ::pread(descriptor_, chunk.data(), want, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = EIO;
      Fail("cannot read");
      return;
    }
    EVP_DigestUpdate(digest_.get(), chunk.data(), static_cast<std::size_t>(got));
    offset += got;
  }
}

void HashingWriter::File::Append(const Buffer& bytes) {
  if (failed()) return;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = ::write(descriptor_, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      Fail("cannot write");
      return;
    }
    written += static_cast<std::size_t>(put);
  }
  EVP_DigestUpdate(digest_.get(), bytes.data(), bytes.size());
}

void HashingWriter::File::Restart() {
  if (failed()) return;
  if (::ftruncate(descriptor_, 0) != 0) {
    Fail("cannot rewrite");
    return;
  }
  EVP_DigestInit_ex(digest_.get(), EVP_sha256(), nullptr);
}

void HashingWriter::File::Finish() {
  if (::close(std::exchange(descriptor_, -1)) != 0) Fail("cannot write");
  if (failed()) return;
  std::array<unsigned char, EVP_MAX_MD_SIZE> value{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(digest_.get(), value.data(), &length);
  sha256_ = Hex(value.data(), length);
}

HashingWriter::HashingWriter(std::size_t budgetBytes, std::function<void()> wake)
    : budget_(budgetBytes), wake_(std::move(wake)), thread_([this] { Run(); }) {}

HashingWriter::~HashingWriter() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_one();
  thread_.join();
}

HashingWriter::FilePtr HashingWriter::Adopt(int descriptor, std::int64_t held, std::string name) {
  FilePtr file(new File(descriptor, held, std::move(name)));
  if (held > 0) Push({Kind::kHashHeld, file, {}});
  return file;
}

void HashingWriter::Append(const FilePtr& file, Buffer bytes) {
  if (bytes.empty()) return;
  Push({Kind::kAppend, file, std::move(bytes)});
}

void HashingWriter::Restart(const FilePtr& file) { Push({Kind::kRestart, file, {}}); }

void HashingWriter::Close(const FilePtr& file) {
  std::unique_lock lock(mutex_);
  if (file->jobs_ > 0) {
    lock.unlock();
    Push({Kind::kClose, file, {}});
    return;
  }
  // Nothing of the file is left for the worker, so it is finished here at once: a transfer that
  // failed before any byte came does not wait for the worker to be scheduled.
  lock.unlock();
  file->Finish();
  lock.lock();
  closed_.push_back(file);
}

std::vector<HashingWriter::FilePtr> HashingWriter::TakeClosed() {
  const std::lock_guard lock(mutex_);
  return std::exchange(closed_, {});
}

bool HashingWriter::OverBudget() {
  const std::lock_guard lock(mutex_);
  if (queuedBytes_ <= budget_) return false;
  waiting_ = true;
  return true;
}

HashingWriter::Buffer HashingWriter::NewBuffer() {
  const std::lock_guard lock(mutex_);
  if (spare_.empty()) return {};
  Buffer buffer = std::move(spare_.back());
  spare_.pop_back();
  spareBytes_ -= buffer.capacity();
  return buffer;
}

void HashingWriter::Push(Job job) {
  {
    const std::lock_guard lock(mutex_);
    queuedBytes_ += job.bytes.size();
    ++job.file->jobs_;
    jobs_.push_back(std::move(job));
  }
  ready_.notify_one();
}

void HashingWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    switch (job.kind) {
      case Kind::kHashHeld: job.file->HashHeld(); break;
      case Kind::kAppend: job.file->Append(job.bytes); break;
      case Kind::kRestart: job.file->Restart(); break;
      case Kind::kClose: job.file->Finish(); break;
    }
    bool wake = false;
    lock.lock();
    queuedBytes_ -= job.bytes.size();
    --job.file->jobs_;
    if (waiting_ && queuedBytes_ <= budget_ / 2) {
      waiting_ = false;
      wake = true;
    }
    if (job.kind == Kind::kClose) {
      closed_.push_back(std::move(job.file));
      wake = true;
    }
    // Buffers are kept for reuse up to the budget, so a burst does not pin more than that.
    if (job.bytes.capacity() > 0 && spareBytes_ + job.bytes.capacity() <= budget_) {
      spareBytes_ += job.bytes.capacity();
      job.bytes.clear();
      spare_.push_back(std::move(job.bytes));
    }
    if (wake && !stopping_) {
      lock.unlock();
      wake_();
      lock.lock();
    }
  }
}

}  // namespace assets
