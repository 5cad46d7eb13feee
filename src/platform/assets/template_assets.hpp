#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/assets/content_system.hpp"
#include "platform/engine/interface_asset_source.hpp"

namespace assets {

// Gives templates' interface fields their pictures from the bundles the content system has
// loaded: a template is read while its own bundle (and its dependencies) are open, so its
// pictures are there without waiting a frame. A picture whose bundle is not loaded is refused,
// not fetched: a field is set while its template is made, and cannot wait.
class TemplateAssets final : public engine::InterfaceAssetSource {
 public:
  // Reads an asset of a loaded bundle; throws std::runtime_error when none has it.
  using Reader = std::function<std::shared_ptr<engine::Object>(const std::string&, AssetType)>;

  explicit TemplateAssets(Reader reader) : reader_(std::move(reader)) {}

  std::shared_ptr<engine::Sprite> LoadSprite(const std::string& address,
                                             const std::string& spriteName,
                                             engine::Vector4 border) override;
  std::shared_ptr<engine::Texture2D> LoadTexture(const std::string& address) override;

 private:
  Reader reader_;
};

}  // namespace assets
