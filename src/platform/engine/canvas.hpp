#pragma once

#include "platform/engine/behaviour.hpp"

namespace engine {

// The root of a piece of interface: the graphics below it draw into it.
class Canvas : public Behaviour {};

}  // namespace engine
