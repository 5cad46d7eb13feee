/*
 * Both accessors go through the owning game object, so gameObject_ must be set first.
 */
#include "platform/engine/component.hpp"

#include "platform/engine/game_object.hpp"

namespace engine {

Transform& Component::transform() const noexcept { return gameObject_->transform(); }

Engine& Component::engine() const noexcept { return gameObject_->engine(); }

}  // namespace engine
