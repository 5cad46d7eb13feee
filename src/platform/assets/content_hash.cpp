/*
 * Computes MD5 and SHA-256 digests through OpenSSL's EVP interface and returns them as lowercase
 * hex. The public functions differ only in the algorithm they pass and in whether the input is
 * memory or a file. Both routes run the same sequence on one context: start it, feed it bytes,
 * finish it. A failure at any step throws, so a returned string always comes from a completed
 * digest.
 */
#include "platform/assets/content_hash.hpp"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace assets {
namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

DigestContext BeginDigest(const EVP_MD* kind) {
  // The smart pointer owns the context from here on, so it is freed on the throws below and in
  // later steps too.
  DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (context == nullptr || EVP_DigestInit_ex(context.get(), kind, nullptr) != 1) {
    throw std::runtime_error("cannot start a digest");
  }
  return context;
}

void Feed(EVP_MD_CTX* context, const void* data, std::size_t size) {
  if (EVP_DigestUpdate(context, data, size) != 1) throw std::runtime_error("digest update failed");
}

std::string FinishHex(EVP_MD_CTX* context) {
  // The buffer fits the longest digest; `length` receives the real one, and only that many bytes
  // become hex: 16 for MD5, giving 32 characters.
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context, digest.data(), &length) != 1) {
    throw std::runtime_error("digest final failed");
  }
  return LowerHex(std::span(digest.data(), length));
}

std::string HexOfBytes(const EVP_MD* kind, std::span<const std::uint8_t> bytes) {
  auto context = BeginDigest(kind);
  Feed(context.get(), bytes.data(), bytes.size());
  return FinishHex(context.get());
}

std::string HexOfFile(const EVP_MD* kind, const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path.string() + " for hashing");
  auto context = BeginDigest(kind);
  std::array<char, std::size_t{64} * 1024U> chunk{};
  // The last read usually comes up short and sets the fail state, yet gcount() still counts its
  // bytes, so they are fed before the loop ends. A file of 100000 bytes feeds 65536, then 34464;
  // an empty file feeds 0 and gets the digest of empty input.
  while (file) {
    file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    Feed(context.get(), chunk.data(), static_cast<std::size_t>(file.gcount()));
  }
  // End of file and a read error both end the loop; only the latter sets bad(), and without this
  // check a truncated read would yield a plausible but wrong digest.
  if (file.bad()) throw std::runtime_error("cannot read " + path.string() + " for hashing");
  return FinishHex(context.get());
}

}  // namespace

std::string LowerHex(std::span<const unsigned char> bytes) {
  static constexpr std::string_view kHex = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2U);
  for (const unsigned char byte : bytes) {
    // High half first: 0xA7 becomes "a7".
    hex.push_back(kHex[byte >> 4U]);
    hex.push_back(kHex[byte & 0x0FU]);
  }
  return hex;
}

std::string Md5Hex(std::span<const std::uint8_t> bytes) { return HexOfBytes(EVP_md5(), bytes); }
std::string Sha256Hex(std::span<const std::uint8_t> bytes) {
  return HexOfBytes(EVP_sha256(), bytes);
}
std::string Md5HexOfFile(const std::filesystem::path& path) { return HexOfFile(EVP_md5(), path); }
std::string Sha256HexOfFile(const std::filesystem::path& path) {
  return HexOfFile(EVP_sha256(), path);
}

}  // namespace assets
