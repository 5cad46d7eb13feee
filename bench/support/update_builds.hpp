#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace devserver {
class DevServer;
}

namespace bench_support {

// A device's packaged build and a newer remote build of about 20 MiB (a new global script and
// five bundles of incompressible bytes, all of them changed), served by the development backend
// on loopback together with a version answer that names a hot fix for the installed version.
// Built once, removed with the object.
class UpdateBuilds {
 public:
  // Bytes of noise in each of the remote build's five data bundles.
  static constexpr std::size_t kBundleBytes = std::size_t{4} * 1024 * 1024;
  static constexpr int kDataBundles = 5;

  UpdateBuilds();
  ~UpdateBuilds();
  UpdateBuilds(const UpdateBuilds&) = delete;
  UpdateBuilds& operator=(const UpdateBuilds&) = delete;

  const std::filesystem::path& packaged() const { return packaged_; }
  // The game server's base address ("http://127.0.0.1:PORT/").
  const std::string& serverBase() const { return base_; }
  // Where the remote build is published, ending in "/".
  std::string contentBase() const { return base_ + "pilewise/Release/"; }
  // The size of every file of the remote build on the server.
  std::uintmax_t remoteBytes() const { return remoteBytes_; }
  // A fresh empty folder under the scratch folder, for one pass's data.
  std::filesystem::path FreshFolder(const std::string& name) const;

 private:
  std::filesystem::path scratch_;
  std::filesystem::path packaged_;
  std::unique_ptr<devserver::DevServer> server_;
  std::string base_;
  std::uintmax_t remoteBytes_ = 0;
};

}  // namespace bench_support
