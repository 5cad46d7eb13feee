#pragma once

#include <cstddef>
#include <string>

namespace assets_test {

// Bytes that do not compress and differ by seed, for files that must be checked byte for byte.
std::string Noise(std::size_t size, unsigned seed);
// The SHA-256 hex of text, as catalogs give it.
std::string Sha256(const std::string& bytes);

}  // namespace assets_test
