#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/engine/object.hpp"

namespace engine {

// An object template loaded from a bundle: the engine's template document (see
// DocumentReader), checked to be a JSON object when loaded. Instances are made through the
// content system (InstantiateAsync) or by Engine::Instantiate. The document is shared with the
// roots of the instances, so that an instance can be made again from it.
class ObjectTemplate : public Object {
 public:
  explicit ObjectTemplate(nlohmann::json document)
      : document_(std::make_shared<const nlohmann::json>(std::move(document))) {}

  const nlohmann::json& document() const noexcept { return *document_; }
  const std::shared_ptr<const nlohmann::json>& sharedDocument() const noexcept { return document_; }

 private:
  std::shared_ptr<const nlohmann::json> document_;
};

}  // namespace engine
