#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace devserver {

// The files of a remote build as the backend hands them out.
class ContentFiles {
 public:
  explicit ContentFiles(std::filesystem::path root);

  // The file that `relative` (the request path below the content base) names, or none when it
  // names no regular file inside the root: unsafe segments, and links that lead out of the
  // root, are treated as missing.
  std::optional<std::filesystem::path> Resolve(std::string_view relative) const;

  // The position of the byte the corrupting fault flips in a file of `size` bytes.
  static std::uint64_t CorruptedByte(std::uint64_t size) { return size / 2; }

 private:
  std::filesystem::path root_;
};

}  // namespace devserver
