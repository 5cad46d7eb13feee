/*
 * Reads a whole file into memory and has an engine texture decode it, giving nullptr when either
 * step fails.
 */
#include "support/png_file.hpp"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace testing_support {

std::unique_ptr<engine::Texture2D> ReadPngFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  auto image = std::make_unique<engine::Texture2D>(0, 0);
  if (!image->LoadImage(bytes)) return nullptr;
  return image;
}

}  // namespace testing_support
