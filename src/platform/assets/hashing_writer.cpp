/*
 * Writes files and hashes them on worker lanes, each with its own job queue, all guarded by one
 * mutex. Open assigns a file to a lane in rotation; the calls on that file then queue jobs, which
 * Run takes in order, performs through Do with the mutex released, and settles in Done. Close can
 * instead finish a file on the calling thread when no byte work is left. Finished files gather in
 * closed_ until TakeClosed, and Close has to be the last call made for a file.
 */
#include "platform/assets/hashing_writer.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <span>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/assets/content_hash.hpp"

namespace assets {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kReadChunk = 65536;

}  // namespace

void HashingWriter::File::FreeDigest::operator()(EVP_MD_CTX* digest) const noexcept {
  EVP_MD_CTX_free(digest);
}

HashingWriter::File::File(fs::path path, std::int64_t held, std::size_t lane)
    : path_(std::move(path)), held_(held), lane_(lane), digest_(EVP_MD_CTX_new()) {
  if (digest_ == nullptr || EVP_DigestInit_ex(digest_.get(), EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("cannot start a SHA-256 digest");
  }
}

HashingWriter::File::~File() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

// Keeps the first failure. The text is written before the release store, so a thread that sees
// failed() return true also sees the finished text.
void HashingWriter::File::Fail(const std::string& what, int code) {
  if (failed()) return;
  error_ = what + ": " + std::strerror(code);
  failed_.store(true, std::memory_order_release);
}

void HashingWriter::File::Open() {
  std::error_code error;
  fs::create_directories(path_.parent_path(), error);
  if (error) {
    Fail("cannot create " + path_.parent_path().string(), error.value());
    return;
  }
  // Read access is needed to hash the bytes already held. With O_APPEND each write lands at the
  // current end, so after Restart cuts the file to nothing the next write starts at 0 without a
  // seek.
  descriptor_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (descriptor_ < 0) {
    Fail("cannot open " + path_.string(), errno);
    return;
  }
  struct stat info {};
  if (::fstat(descriptor_, &info) != 0) {
    Fail("cannot read " + path_.string(), errno);
    return;
  }
  if (info.st_size != held_) {
    Fail(path_.string() + " changed while it was opened", EAGAIN);
    return;
  }
  std::array<unsigned char, kReadChunk> chunk{};
  std::int64_t offset = 0;
  // The digest has to cover the whole file, so the held bytes go in before any appended ones. With
  // 150000 held and full reads, the steps are 65536, 65536 and 18928.
  while (offset < held_) {
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(held_ - offset, static_cast<std::int64_t>(chunk.size())));
    const ssize_t got = ::pread(descriptor_, chunk.data(), want, offset);
    if (got < 0 && errno == EINTR) continue;
    // A read of 0 means the file ended before held_ bytes; that sets no errno, so EIO is reported.
    if (got <= 0) {
      Fail("cannot read " + path_.string(), got == 0 ? EIO : errno);
      return;
    }
    EVP_DigestUpdate(digest_.get(), chunk.data(), static_cast<std::size_t>(got));
    offset += got;
  }
}

void HashingWriter::File::Append(const Buffer& bytes) {
  if (failed()) return;
  std::size_t written = 0;
  // One write may take just part of the bytes; the loop goes on from where it stopped.
  while (written < bytes.size()) {
    const ssize_t put = ::write(descriptor_, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      Fail("cannot write " + path_.string(), put == 0 ? EIO : errno);
      return;
    }
    written += static_cast<std::size_t>(put);
  }
  EVP_DigestUpdate(digest_.get(), bytes.data(), bytes.size());
}

void HashingWriter::File::Restart() {
  if (failed()) return;
  if (::ftruncate(descriptor_, 0) != 0) {
    Fail("cannot rewrite " + path_.string(), errno);
    return;
  }
  EVP_DigestInit_ex(digest_.get(), EVP_sha256(), nullptr);
}

void HashingWriter::File::Finish() {
  // The exchange leaves -1 behind, so the destructor does not close the descriptor a second time.
  // This runs before the failure check so that a failed file is closed too.
  if (descriptor_ >= 0 && ::close(std::exchange(descriptor_, -1)) != 0) {
    Fail("cannot write " + path_.string(), errno);
  }
  if (failed()) return;
  std::array<unsigned char, EVP_MAX_MD_SIZE> value{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(digest_.get(), value.data(), &length);
  sha256_ = LowerHex(std::span(value.data(), length));
}

HashingWriter::HashingWriter(std::size_t threads, std::size_t budgetBytes,
                             std::function<void()> wake)
    : budget_(budgetBytes), wake_(std::move(wake)) {
  const std::size_t count = std::max<std::size_t>(threads, 1);
  for (std::size_t i = 0; i < count; ++i) lanes_.push_back(std::make_unique<Lane>());
  try {
    for (auto& lane : lanes_) lane->thread = std::thread([this, &lane = *lane] { Run(lane); });
  } catch (...) {
    Stop();
    throw;
  }
}

HashingWriter::~HashingWriter() { Stop(); }

void HashingWriter::Stop() noexcept {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  for (auto& lane : lanes_) {
    lane->ready.notify_one();
    if (lane->thread.joinable()) lane->thread.join();
  }
}

HashingWriter::FilePtr HashingWriter::Open(fs::path path, std::int64_t held) {
  std::size_t lane = 0;
  {
    const std::lock_guard lock(mutex_);
    lane = nextLane_;
    nextLane_ = (nextLane_ + 1) % lanes_.size();
  }
  FilePtr file(new File(std::move(path), held, lane));
  Push({Kind::kOpen, file, {}});
  return file;
}

void HashingWriter::Append(const FilePtr& file, Buffer bytes) {
  if (bytes.empty()) return;
  Push({Kind::kAppend, file, std::move(bytes)});
}

void HashingWriter::Restart(const FilePtr& file) { Push({Kind::kRestart, file, {}}); }

void HashingWriter::Close(const FilePtr& file) {
  std::unique_lock lock(mutex_);
  // Byte work is still queued or running, so the close takes its place behind it in the lane.
  if (file->heavy_ > 0) {
    lock.unlock();
    Push({Kind::kClose, file, {}});
    return;
  }
  // Nothing of the file is left to write or hash (a transfer that failed before its body): it
  // is finished here, after at most an opening under way, so that its end does not wait for a
  // worker to be scheduled again.
  idle_.wait(lock, [&file] { return !file->running_; });
  // The remaining jobs leave the queue under the mutex, so the worker cannot run them while this
  // thread does.
  std::vector<Job> stolen;
  auto& jobs = lanes_[file->lane_]->jobs;
  for (auto it = jobs.begin(); it != jobs.end();) {
    if (it->file == file) {
      stolen.push_back(std::move(*it));
      it = jobs.erase(it);
    } else {
      ++it;
    }
  }
  // Done does not run for the stolen jobs, so the count is settled here. With heavy_ at 0 they
  // carry no bytes, and queuedBytes_ needs no change.
  file->jobs_ = 0;
  lock.unlock();
  for (auto& job : stolen) Do(job);
  file->Finish();
  lock.lock();
  // No wake is sent on this path: the file is already in closed_ when Close returns.
  closed_.push_back(file);
}

std::vector<HashingWriter::FilePtr> HashingWriter::TakeClosed() {
  const std::lock_guard lock(mutex_);
  return std::exchange(closed_, {});
}

bool HashingWriter::HasClosed() {
  const std::lock_guard lock(mutex_);
  return !closed_.empty();
}

bool HashingWriter::OverBudget() {
  const std::lock_guard lock(mutex_);
  // With a budget of 1000, 1000 queued bytes are within it and 1001 are over; the wake then comes
  // once 500 or fewer are left.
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
  // Looked up first because job is moved from below. lanes_ does not change once the threads run,
  // so this needs no lock.
  Lane& lane = *lanes_[job.file->lane_];
  {
    const std::lock_guard lock(mutex_);
    queuedBytes_ += job.bytes.size();
    ++job.file->jobs_;
    if (IsHeavy(job)) ++job.file->heavy_;
    lane.jobs.push_back(std::move(job));
  }
  lane.ready.notify_one();
}

// Push and Done have to get the same answer for a job or heavy_ drifts, so Done asks before it
// clears the buffer or moves the file pointer away.
bool HashingWriter::IsHeavy(const Job& job) {
  return !job.bytes.empty() || (job.kind == Kind::kOpen && job.file->held_ > 0);
}

void HashingWriter::Do(Job& job) {
  switch (job.kind) {
    case Kind::kOpen:
      job.file->Open();
      break;
    case Kind::kAppend:
      job.file->Append(job.bytes);
      break;
    case Kind::kRestart:
      job.file->Restart();
      break;
    case Kind::kClose:
      job.file->Finish();
      break;
  }
}

bool HashingWriter::Done(Job& job) {
  bool wake = false;
  queuedBytes_ -= job.bytes.size();
  --job.file->jobs_;
  if (IsHeavy(job)) --job.file->heavy_;
  job.file->running_ = false;
  idle_.notify_all();
  if (waiting_ && queuedBytes_ <= budget_ / 2) {
    // Cleared so that one OverBudget answer leads to one wake for room, not one per finished job.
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
  return wake && !stopping_;
}

void HashingWriter::Run(Lane& lane) {
  std::unique_lock lock(mutex_);
  for (;;) {
    lane.ready.wait(lock, [this, &lane] { return stopping_ || !lane.jobs.empty(); });
    // While stopping, the wait also ends with jobs still queued; they are run first, and the
    // worker leaves once its queue is empty.
    if (lane.jobs.empty()) return;
    Job job = std::move(lane.jobs.front());
    lane.jobs.pop_front();
    // Set under the same lock as the pop, so Close cannot find a job that is neither queued nor
    // running.
    job.file->running_ = true;
    lock.unlock();
    Do(job);
    lock.lock();
    if (Done(job)) {
      // The callback runs without the mutex, so it may call back into the writer, for instance
      // HasClosed, without a deadlock.
      lock.unlock();
      wake_();
      lock.lock();
    }
  }
}

}  // namespace assets
