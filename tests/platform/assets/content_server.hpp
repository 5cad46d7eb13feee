#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/tls_test_server.hpp"

namespace assets_test {

// Serves the files of a folder over HTTPS at `/pilewise/Release/<name>` with range requests,
// and can misbehave per file on demand: cut the connection after a byte, flip a bit, stall.
class ContentServer {
 public:
  explicit ContentServer(std::filesystem::path root);
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  std::string BaseUrl() const { return server_->Url("/pilewise/Release/"); }
  const std::filesystem::path& CaFile() const { return server_->CaFile(); }

  // The next answer for `file` ends the connection once byte `byte` (of the file) is sent.
  void CutOnceAfter(const std::string& file, std::int64_t byte);
  // Every answer for `file` carries byte `byte` with its lowest bit flipped.
  void FlipBit(const std::string& file, std::int64_t byte);
  // Answers for `file` send half the file, then nothing until the server stops.
  void Stall(const std::string& file);
  // Each 16 KiB piece of every answer waits this long first, so a download spans frames.
  void SetPieceDelayMs(int milliseconds);

  int Requests(const std::string& file) const;
  // The Range headers of the requests for `file`, "" for a request without one.
  std::vector<std::string> Ranges(const std::string& file) const;

 private:
  struct Faults {
    std::int64_t cutAfter = -1;
    std::int64_t flip = -1;
    bool stall = false;
  };
  void Serve(const std::string& file, const std::string& range, void* response);

  std::filesystem::path root_;
  mutable std::mutex mutex_;
  std::condition_variable stopping_;
  bool stopped_ = false;
  int pieceDelayMs_ = 0;
  std::map<std::string, Faults> faults_;
  std::map<std::string, std::vector<std::string>> ranges_;
  std::unique_ptr<testing_support::TlsTestServer> server_;
};

}  // namespace assets_test
