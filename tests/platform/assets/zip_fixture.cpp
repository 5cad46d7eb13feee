/*
 * Builds zip archives for tests in two ways: through libzip for ordinary entries, and byte by byte
 * where the headers must disagree with the data. The hand-made archive is gathered in a string, so
 * offsets and sizes come from its length, and then goes through the same file writer that tests
 * use directly.
 */
#include "platform/assets/zip_fixture.hpp"

#include <zip.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace assets_test {
namespace {

// Appends the low byte first, as zip requires: 0x0102 becomes 02 01.
void Put16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFFU));
  out.push_back(static_cast<char>((value >> 8U) & 0xFFU));
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFFU);
  Put16(out, value >> 16U);
}

}  // namespace

void WriteZip(const std::filesystem::path& path,
              const std::vector<std::pair<std::string, std::string>>& entries) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (archive == nullptr) throw std::runtime_error("zip_open failed");
  for (const auto& [name, contents] : entries) {
    // The final 0 leaves the buffer with the caller, and libzip reads it only in zip_close, so
    // `entries` must stay unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, contents.data(), contents.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW);
    if (index < 0) throw std::runtime_error(std::string("zip_file_add: ") + zip_strerror(archive));
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
}

void WriteZipClaiming(const std::filesystem::path& path, const std::string& name,
                      std::uint32_t claimedSize) {
  // The length is given because the second byte is zero and would end a plain C string.
  const std::string data("\x03\x00", 2);  // a deflate stream with no content
  const auto nameLength = static_cast<std::uint32_t>(name.size());
  const auto dataLength = static_cast<std::uint32_t>(data.size());
  std::string zip;
  // Local file header: method 8 is deflate, the CRC of no data is 0, and the compressed size is
  // the true 2 bytes; only the uncompressed size is the claim.
  Put32(zip, 0x04034b50U);
  Put16(zip, 20);
  Put16(zip, 0);
  Put16(zip, 8);
  Put16(zip, 0);
  Put16(zip, 0x21);
  Put32(zip, 0);
  Put32(zip, dataLength);
  Put32(zip, claimedSize);
  Put16(zip, nameLength);
  Put16(zip, 0);
  zip += name + data;

  const auto centralOffset = static_cast<std::uint32_t>(zip.size());
  // The central directory entry repeats the method, sizes and name, so both headers make the same
  // claim. Its last field is 0 because the local header starts the file.
  Put32(zip, 0x02014b50U);
  Put16(zip, 0x031E);
  Put16(zip, 20);
  Put16(zip, 0);
  Put16(zip, 8);
  Put16(zip, 0);
  Put16(zip, 0x21);
  Put32(zip, 0);
  Put32(zip, dataLength);
  Put32(zip, claimedSize);
  Put16(zip, nameLength);
  Put16(zip, 0);
  Put16(zip, 0);
  Put16(zip, 0);
  Put16(zip, 0);
  Put32(zip, 0);
  Put32(zip, 0);
  zip += name;
  // With a one-letter name the local part takes 30 + 1 + 2 = 33 bytes, which is the offset, and
  // this entry takes 46 + 1 = 47.
  const auto centralSize = static_cast<std::uint32_t>(zip.size()) - centralOffset;

  Put32(zip, 0x06054b50U);
  Put16(zip, 0);
  Put16(zip, 0);
  Put16(zip, 1);
  Put16(zip, 1);
  Put32(zip, centralSize);
  Put32(zip, centralOffset);
  Put16(zip, 0);
  WriteFile(path, zip);
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::string& contents) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << contents;
}

}  // namespace assets_test
