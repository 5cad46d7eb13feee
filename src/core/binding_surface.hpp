#pragma once

#include <span>

#include "platform/lua/runtime.hpp"

// Every class the scripts reach, in registration order: the platform types first, then the
// host's own classes. A new runtime is filled from this list before any script runs.
std::span<const lua::Runtime::Binder> BindingSurface();
