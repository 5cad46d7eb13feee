#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/assets/content_system.hpp"

namespace engine {
class Object;
class Texture2D;
}  // namespace engine

namespace assets {

class AssetBundle;

// An asset that is in its bundle but cannot be had as the type asked for.
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Makes assets from bundle entries; every entry is outside input.
class AssetReader {
 public:
  static constexpr std::size_t kMaxDocumentBytes = std::size_t{16} * 1024 * 1024;

  // The type an address is loaded as when none is asked for.
  static AssetType TypeOf(std::string_view address);
  // The asset at `entry` of `bundle`, named after the address's file stem; null when the bundle
  // has no such entry. Throws AssetError (or BundleError for a damaged bundle) when the entry is
  // not of the type: an image that does not decode, an atlas or template that does not read.
  static std::shared_ptr<engine::Object> Read(AssetBundle& bundle, std::string_view entry,
                                              AssetType type);
  // Reads an atlas description (see SpriteAtlas) against its texture.
  static std::shared_ptr<engine::Object> ReadAtlas(
      std::string_view description, const std::shared_ptr<engine::Texture2D>& texture,
      std::string_view name);
  // The texture address an atlas description names; throws AssetError when it names none.
  static std::string AtlasTextureOf(std::string_view description);
};

}  // namespace assets
