#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace assets {

// Lowercase hexadecimal: of any bytes (two digits a byte), and of digests (MD5: 32 characters,
// SHA-256: 64). MD5 only names bundles; integrity checks use SHA-256. The file forms read in chunks
// and throw std::runtime_error naming the file when it cannot be read.
std::string LowerHex(std::span<const unsigned char> bytes);
std::string Md5Hex(std::span<const std::uint8_t> bytes);
std::string Sha256Hex(std::span<const std::uint8_t> bytes);
std::string Md5HexOfFile(const std::filesystem::path& path);
std::string Sha256HexOfFile(const std::filesystem::path& path);

}  // namespace assets
