/*
 * Makes repeatable pseudo-random test bytes, since std::mt19937 gives the same sequence for the
 * same seed on every platform, and hashes strings by viewing their characters as unsigned bytes.
 */
#include "platform/assets/download_bytes.hpp"

#include <cstdint>
#include <random>
#include <span>

#include "platform/assets/content_hash.hpp"

namespace assets_test {

std::string Noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(random() & 0xFFU);
  return bytes;
}

std::string Sha256(const std::string& bytes) {
  return assets::Sha256Hex(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace assets_test
