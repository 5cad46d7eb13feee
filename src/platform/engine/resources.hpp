#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/object.hpp"

namespace engine {

// The assets the application ships with in its own folder (`Resources/` of the packaged app
// folder), loaded by their path there without the extension ("Configs/levels" for
// "Resources/Configs/levels.json"). Only what the application put in is reachable: a path is a
// key, never a file name. Process-wide like the device profile; main thread only.
class Resources {
 public:
  Resources() = delete;

  // path: relative to the resources folder, with its extension. A second file of the same
  // path without extension replaces the first.
  static void Add(std::string_view path, std::string bytes);
  static void Clear();

  // A Texture2D for a .png, .jpg or .jpeg file, a TextAsset (named after the file) for any
  // other; the same object on every load. Null for a path not added or an image that does not
  // decode.
  static std::shared_ptr<Object> Load(std::string_view path);
};

}  // namespace engine
