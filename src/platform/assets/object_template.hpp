#pragma once

#include "platform/engine/object_template.hpp"

namespace assets {

// Templates are engine objects, so that scripts can instantiate a loaded one directly.
using engine::ObjectTemplate;

}  // namespace assets
