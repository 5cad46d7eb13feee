#pragma once

#include <nlohmann/json.hpp>

#include "platform/engine/object.hpp"

namespace assets {

// An object template loaded from a bundle: the engine's template document (see
// engine::DocumentReader), checked to be a JSON object when loaded. Instances are made through
// the content system (InstantiateAsync) or by Engine::Instantiate with the document.
class ObjectTemplate : public engine::Object {
 public:
  explicit ObjectTemplate(nlohmann::json document) : document_(std::move(document)) {}

  const nlohmann::json& document() const noexcept { return document_; }

 private:
  nlohmann::json document_;
};

}  // namespace assets
