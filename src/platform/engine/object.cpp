/*
 * Numbers objects from 1 with one atomic counter and keeps each object's shared anchor in step
 * with its construction and destruction.
 */
#include "platform/engine/object.hpp"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> nextInstanceId{1};
}

Object::Object()
    : instanceId_(nextInstanceId.fetch_add(1, std::memory_order_relaxed)),
      anchor_(std::make_shared<detail::ObjectAnchor>()) {
  anchor_->object = this;
}

Object::~Object() {
  anchor_->object = nullptr;
  anchor_->destroyed = true;
}

}  // namespace engine
