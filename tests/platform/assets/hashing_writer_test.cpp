#include "platform/assets/hashing_writer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "download_bytes.hpp"
#include "platform/assets/content_hash.hpp"
#include "support/eventually.hpp"
#include "support/temp_dir.hpp"
#include "zip_fixture.hpp"

namespace {

using assets::HashingWriter;
using assets_test::ReadFile;
using assets_test::WriteFile;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

constexpr std::size_t kMiB = std::size_t{1024} * 1024;

using assets_test::Noise;
using assets_test::Sha256;

HashingWriter::Buffer Piece(const std::string& bytes, std::size_t at, std::size_t length) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(at),
          bytes.begin() + static_cast<std::ptrdiff_t>(at + length)};
}

// Waits until the writer has given back `count` closed files, collecting them.
std::vector<HashingWriter::FilePtr> AwaitClosed(HashingWriter& writer, std::size_t count) {
  std::vector<HashingWriter::FilePtr> closed;
  testing_support::Eventually([&] {
    for (auto& file : writer.TakeClosed()) closed.push_back(std::move(file));
    return closed.size() >= count;
  });
  return closed;
}

// Counts the writer's wakes; a test waits for them with a guard, never for ever.
class WakeCount {
 public:
  void Wake() {
    const std::lock_guard lock(mutex_);
    ++wakes_;
    changed_.notify_all();
  }
  int count() {
    const std::lock_guard lock(mutex_);
    return wakes_;
  }
  bool AwaitWakes(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return wakes_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int wakes_ = 0;
};

// Reads `length` bytes from the named pipe, waiting up to 10 s for each part.
std::string ReadPipe(const fs::path& pipe, std::size_t length) {
  const int descriptor = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return "cannot open the pipe";
  std::string read;
  std::array<char, 65536> chunk{};
  while (read.size() < length) {
    pollfd ready{descriptor, POLLIN, 0};
    if (::poll(&ready, 1, 10000) <= 0) break;
    const ssize_t got = ::read(descriptor, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    read.append(chunk.data(), static_cast<std::size_t>(got));
  }
  ::close(descriptor);
  return read;
}

// Files interleaved over the workers, each in pieces of odd sizes that cross the buffers' and
// the digest's block boundaries; one resumes after a prefix already on disk.
TEST(HashingWriterTest, InterleavedFilesAreWrittenWholeInOrderAndHashedAcrossPieces) {
  testing_support::TempDir temp;
  HashingWriter writer(2, 4 * kMiB, [] {});
  const std::vector<std::string> wholes = {Noise(3 * kMiB + 17, 1), Noise(1, 2), Noise(777777, 3),
                                           Noise(2 * kMiB, 4)};
  const std::size_t held = 1234567;  // of the last file, already on disk
  WriteFile(temp / "f3" / "download.part", wholes[3].substr(0, held));
  std::vector<HashingWriter::FilePtr> files;
  std::vector<std::size_t> at(wholes.size(), 0);
  for (std::size_t i = 0; i < wholes.size(); ++i) {
    const std::size_t prefix = i == 3 ? held : 0;
    files.push_back(writer.Open(temp / ("f" + std::to_string(i)) / "download.part",
                                static_cast<std::int64_t>(prefix)));
    at[i] = prefix;
  }
  std::mt19937 random(5);
  for (bool any = true; any;) {
    any = false;
    for (std::size_t i = 0; i < wholes.size(); ++i) {
      if (at[i] == wholes[i].size()) continue;
      any = true;
      const std::size_t length =
          std::min<std::size_t>(wholes[i].size() - at[i], 1 + random() % 40000);
      writer.Append(files[i], Piece(wholes[i], at[i], length));
      at[i] += length;
    }
  }
  for (const auto& file : files) writer.Close(file);
  const auto closed = AwaitClosed(writer, files.size());
  ASSERT_EQ(closed.size(), files.size());
  for (std::size_t i = 0; i < wholes.size(); ++i) {
    SCOPED_TRACE("file " + std::to_string(i));
    EXPECT_FALSE(files[i]->failed()) << files[i]->error();
    EXPECT_EQ(files[i]->sha256(), Sha256(wholes[i]));
    EXPECT_EQ(ReadFile(temp / ("f" + std::to_string(i)) / "download.part"), wholes[i]);
  }
}

TEST(HashingWriterTest, ARestartDropsTheHeldPrefixFromFileAndDigest) {
  testing_support::TempDir temp;
  HashingWriter writer(1, kMiB, [] {});
  WriteFile(temp / "part", "stale bytes");
  const auto file = writer.Open(temp / "part", 11);
  writer.Restart(file);
  writer.Append(file, Piece("fresh", 0, 5));
  writer.Close(file);
  ASSERT_EQ(AwaitClosed(writer, 1).size(), 1U);
  EXPECT_EQ(ReadFile(temp / "part"), "fresh");
  EXPECT_EQ(file->sha256(), Sha256("fresh"));
}

TEST(HashingWriterTest, FailuresAreReportedAndLaterBytesDropped) {
  testing_support::TempDir temp;
  WriteFile(temp / "file", "a file, not a folder");
  WriteFile(temp / "grown", "longer than the caller saw");
  struct Case {
    const char* name;
    fs::path path;
    std::int64_t held;
    const char* error;
  };
  const Case cases[] = {
      {"folder is a file", temp / "file" / "part", 0, "cannot create"},
      {"file changed after it was measured", temp / "grown", 4, "changed while it was opened"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    HashingWriter writer(1, kMiB, [] {});
    const auto file = writer.Open(test.path, test.held);
    writer.Append(file, Piece("bytes", 0, 5));
    writer.Close(file);
    ASSERT_EQ(AwaitClosed(writer, 1).size(), 1U);
    EXPECT_TRUE(file->failed());
    EXPECT_THAT(file->error(), HasSubstr(test.error));
    EXPECT_THAT(file->sha256(), IsEmpty());
  }
  EXPECT_EQ(ReadFile(temp / "grown"), "longer than the caller saw");
}

// A transfer that fails before its body must end in the same frame, whether or not a worker
// has been scheduled since the file was opened.
TEST(HashingWriterTest, AFileWithNothingToWriteIsClosedAtOnce) {
  testing_support::TempDir temp;
  for (int round = 0; round < 50; ++round) {
    HashingWriter writer(2, kMiB, [] {});
    const auto file = writer.Open(temp / std::to_string(round) / "part", 0);
    writer.Close(file);
    const auto closed = writer.TakeClosed();
    ASSERT_EQ(closed.size(), 1U) << "round " << round;
    EXPECT_EQ(closed[0], file);
    EXPECT_FALSE(file->failed()) << file->error();
    EXPECT_EQ(file->sha256(), Sha256(""));
    EXPECT_TRUE(fs::exists(temp / std::to_string(round) / "part"));
  }
}

TEST(HashingWriterTest, AFullQueueIsReportedAndTheCallerWokenOnceItHasDrained) {
  testing_support::TempDir temp;
  WakeCount wakes;
  HashingWriter writer(1, kMiB, [&wakes] { wakes.Wake(); });
  // The one worker first writes more than a pipe holds into a pipe nobody reads yet, so it is
  // held there while the queue fills behind it.
  const fs::path pipe = temp / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string held = Noise(std::size_t{4} * 65536, 5);
  const auto first = writer.Open(pipe, 0);
  writer.Append(first, Piece(held, 0, held.size()));
  const std::string bytes = Noise(3 * kMiB, 6);
  const auto second = writer.Open(temp / "second", 0);
  constexpr std::size_t kPiece = std::size_t{256} * 1024;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    writer.Append(second, Piece(bytes, at, kPiece));
  }
  EXPECT_TRUE(writer.OverBudget());
  EXPECT_EQ(wakes.count(), 0);
  EXPECT_EQ(ReadPipe(pipe, held.size()), held);
  ASSERT_TRUE(wakes.AwaitWakes(1)) << "no wake once the queue fell back to half the budget";
  EXPECT_FALSE(writer.OverBudget());
  writer.Close(first);
  writer.Close(second);
  const auto closed = AwaitClosed(writer, 2);
  EXPECT_EQ(closed.size(), 2U);
  EXPECT_EQ(first->sha256(), Sha256(held));
  EXPECT_EQ(second->sha256(), Sha256(bytes));
}

// Ending the writer with work queued writes everything given (a later download resumes after
// it) and frees each file; the worker is joined, not left running.
TEST(HashingWriterTest, EndingWithWorkQueuedWritesEveryByteGiven) {
  testing_support::TempDir temp;
  const std::string bytes = Noise(6 * kMiB + 5, 7);
  std::weak_ptr<HashingWriter::File> left;
  {
    HashingWriter writer(2, 64 * kMiB, [] {});
    const auto file = writer.Open(temp / "part", 0);
    left = file;
    for (std::size_t at = 0; at < bytes.size(); at += 65536) {
      writer.Append(file, Piece(bytes, at, std::min<std::size_t>(65536, bytes.size() - at)));
    }
  }
  EXPECT_TRUE(left.expired());
  EXPECT_EQ(ReadFile(temp / "part"), bytes);
}

}  // namespace
