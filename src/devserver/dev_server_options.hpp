#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace devserver {

// What `pilewise serve` is told on its command line. Empty paths leave that part out.
struct DevServerOptions {
  int port = 0;  // 0 picks a free port
  // A remote build (what `pilewise pack --remote` writes), served at <base>pilewise/Release/.
  std::filesystem::path content;
  // The version answer, re-read on every request so a test can change it between requests.
  std::filesystem::path versions;
  // SQLite file that keeps every analytics row posted.
  std::filesystem::path analyticsDb;
  // With both, the server speaks HTTPS only.
  std::filesystem::path tlsCertificate;
  std::filesystem::path tlsKey;

  // Seconds a client has for a request's line and headers (and the TLS handshake) from the
  // first byte: a client sending them a byte at a time holds a worker no longer than this.
  double headerDeadlineSeconds = 5;

  // Fault switches for testing the host against a bad server.
  double delayVersionSeconds = 0;              // answer the version check this late
  std::optional<std::uint64_t> cutAfterBytes;  // drop each content answer after so many bytes
  bool corruptBundles = false;                 // flip one byte in every .bundle sent

  // Receives the request log, one line per request without its line end (from the server's
  // threads); stderr when empty.
  std::function<void(const std::string& line)> requestLog;
};

}  // namespace devserver
