#pragma once

#include <memory>
#include <string>

#include "platform/engine/object.hpp"

namespace engine {

// A text file as an asset: a name and its text (script sources, data tables).
class TextAsset : public Object {
 public:
  static std::shared_ptr<TextAsset> Create(std::string name, std::string text) {
    auto asset = std::shared_ptr<TextAsset>(new TextAsset(std::move(text)));
    asset->set_name(std::move(name));
    return asset;
  }

  const std::string& text() const noexcept { return text_; }

 private:
  explicit TextAsset(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace engine
