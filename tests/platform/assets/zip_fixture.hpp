#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace assets_test {

// Writes a zip archive holding `entries` (name, contents) exactly as named, so tests can build
// archives that the bundle writer would refuse. Stored uncompressed, so data bytes can be
// found and damaged in the file.
void WriteZip(const std::filesystem::path& path,
              const std::vector<std::pair<std::string, std::string>>& entries);

// Writes by hand a zip with one deflated entry whose headers claim `claimedSize` bytes while the
// data is an empty stream.
void WriteZipClaiming(const std::filesystem::path& path, const std::string& name,
                      std::uint32_t claimedSize);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& contents);

}  // namespace assets_test
