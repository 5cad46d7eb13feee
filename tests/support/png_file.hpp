#pragma once

#include <filesystem>
#include <memory>

#include "platform/engine/texture.hpp"

namespace testing_support {

// The picture in a PNG file the program wrote, or nullptr when the file is missing or is not a
// PNG the engine reads.
std::unique_ptr<engine::Texture2D> ReadPngFile(const std::filesystem::path& path);

}  // namespace testing_support
