#pragma once

#include <filesystem>

namespace web {

// The certificates every HTTPS transfer of the process trusts: the system's, plus those of one
// extra PEM file (`pilewise run --ca-file`), for servers whose certificate comes from a private
// authority. Checks are never turned off. Set it before transfers start; main thread only.
class TlsTrust {
 public:
  // An empty path trusts the system's certificates alone. Throws std::runtime_error when the
  // file holds no readable certificate.
  static void SetExtraCaFile(const std::filesystem::path& pemFile);
  // Sets up certificate checks on a curl easy handle (CURL*).
  static void Apply(void* easy);
};

}  // namespace web
