#pragma once

#include <memory>
#include <string>

#include "platform/engine/sprite.hpp"
#include "platform/engine/texture.hpp"

namespace engine {

// Where templates' interface fields get their pictures by address: the content system gives
// them from the bundles it has loaded (a template's own bundle is loaded while it is made). The
// engine holds at most one; without one, an asset field logs that it has nowhere to load from.
class InterfaceAssetSource {
 public:
  // The sprite `spriteName` of the atlas at `address` or, with no name, the whole texture at
  // `address` as a sprite (pivot in its middle, with `border` for slicing). Throws
  // std::runtime_error with the reason when there is none.
  virtual std::shared_ptr<Sprite> LoadSprite(const std::string& address,
                                             const std::string& spriteName, Vector4 border) = 0;
  virtual std::shared_ptr<Texture2D> LoadTexture(const std::string& address) = 0;

 protected:
  InterfaceAssetSource() = default;
  ~InterfaceAssetSource() = default;
  InterfaceAssetSource(const InterfaceAssetSource&) = default;
  InterfaceAssetSource& operator=(const InterfaceAssetSource&) = default;
};

}  // namespace engine
