#pragma once

#include <memory>
#include <string>

#include "platform/engine/interface_asset_source.hpp"
#include "platform/engine/sprite.hpp"
#include "platform/engine/texture.hpp"

// Pictures for the template fuzzers: one small texture for any address, so sprites, slicing and
// fills take part whatever the document names.
class AnyPicture final : public engine::InterfaceAssetSource {
 public:
  AnyPicture() : texture_(std::make_shared<engine::Texture2D>(8, 8)) {}
  std::shared_ptr<engine::Sprite> LoadSprite(const std::string&, const std::string&,
                                             engine::Vector4 border) override {
    return engine::Sprite::Create(texture_, {0, 0, 8, 8}, {0.5F, 0.5F}, border);
  }
  std::shared_ptr<engine::Texture2D> LoadTexture(const std::string&) override { return texture_; }

 private:
  std::shared_ptr<engine::Texture2D> texture_;
};
