/*
 * Serves test files over HTTPS and spoils answers on request. The test thread sets faults and
 * reads the request log while server threads run Serve, so mutex_ guards what they share. Serve
 * takes a copy of the faults for its request, and the content provider it installs sends the bytes
 * piece by piece, cutting or stalling where that copy says.
 */
#include "content_server.hpp"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace assets_test {

namespace {
constexpr std::size_t kPiece = 16 * 1024;
}  // namespace

ContentServer::ContentServer(std::filesystem::path root) : root_(std::move(root)) {
  server_ = std::make_unique<testing_support::TlsTestServer>([this](httplib::Server& server) {
    server.Get(R"(/pilewise/Release/([A-Za-z0-9_.\-]+))",
               [this](const httplib::Request& request, httplib::Response& response) {
                 Serve(request.matches[1], request.get_header_value("Range"), &response);
               });
  });
}

ContentServer::~ContentServer() {
  {
    // Set under the lock, so a stalled answer about to wait cannot miss the notification. This
    // must come before the server is reset, which could otherwise wait for that answer without
    // end.
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  stopping_.notify_all();
  server_.reset();
}

void ContentServer::CutOnceAfter(const std::string& file, std::int64_t byte) {
  const std::lock_guard lock(mutex_);
  faults_[file].cutAfter = byte;
}

void ContentServer::FlipBit(const std::string& file, std::int64_t byte) {
  const std::lock_guard lock(mutex_);
  faults_[file].flip = byte;
}

void ContentServer::Stall(const std::string& file) {
  const std::lock_guard lock(mutex_);
  faults_[file].stall = true;
}

void ContentServer::SetPieceDelayMs(int milliseconds) {
  const std::lock_guard lock(mutex_);
  pieceDelayMs_ = milliseconds;
}

// Counts the logged requests; one for a file that does not exist is answered with 404 before it is
// logged.
int ContentServer::Requests(const std::string& file) const {
  const std::lock_guard lock(mutex_);
  const auto found = ranges_.find(file);
  return found == ranges_.end() ? 0 : static_cast<int>(found->second.size());
}

std::vector<std::string> ContentServer::Ranges(const std::string& file) const {
  const std::lock_guard lock(mutex_);
  const auto found = ranges_.find(file);
  return found == ranges_.end() ? std::vector<std::string>{} : found->second;
}

void ContentServer::Serve(const std::string& file, const std::string& range, void* raw) {
  auto& response = *static_cast<httplib::Response*>(raw);
  std::ifstream in(root_ / file, std::ios::binary);
  if (!in) {
    response.status = 404;
    return;
  }
  std::ostringstream read;
  read << in.rdbuf();
  // Shared because the provider runs after Serve has returned and must still own the bytes.
  auto bytes = std::make_shared<std::string>(read.str());
  Faults faults;
  int delay = 0;
  {
    const std::lock_guard lock(mutex_);
    ranges_[file].push_back(range);
    faults = faults_[file];
    // Cleared in the map but kept in the local copy, so this answer is cut and the next one is
    // whole.
    faults_[file].cutAfter = -1;
    delay = pieceDelayMs_;
  }
  if (faults.flip >= 0 && faults.flip < static_cast<std::int64_t>(bytes->size())) {
    (*bytes)[static_cast<std::size_t>(faults.flip)] ^= 1;
  }
  const auto size = bytes->size();
  // cpp-httplib answers a Range header itself by asking the provider for that part only.
  response.set_content_provider(
      size, "application/octet-stream",
      [this, bytes, faults, delay](std::size_t offset, std::size_t length,
                                   httplib::DataSink& sink) {
        const std::size_t end = offset + length;
        // A range that starts in the second half of a stalled file sends nothing at all.
        const std::size_t stallAt = faults.stall ? bytes->size() / 2 : end;
        const std::size_t cutAt =
            faults.cutAfter >= 0 ? static_cast<std::size_t>(faults.cutAfter) : end;
        std::size_t at = offset;
        while (at < end) {
          if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
          if (at >= stallAt) {
            std::unique_lock lock(mutex_);
            stopping_.wait(lock, [this] { return stopped_; });
            return false;
          }
          // With a cut at 20000 in a longer file, the pieces are 0 to 16384 and 16384 to 20000,
          // and then the answer ends. For a range that starts beyond the cut, limit falls below at
          // and nothing is written.
          const std::size_t limit = std::min({end, at + kPiece, cutAt, stallAt});
          if (limit > at && !sink.write(bytes->data() + at, limit - at)) return false;
          at = limit;
          if (at >= cutAt && at < end) return false;
        }
        return true;
      });
}

}  // namespace assets_test
