#pragma once

#include <span>

#include "platform/lua/binding_index.hpp"

// Every class the scripts reach, in registration order: the platform types first, then the
// host's own classes; each with the globals it publishes and the C++ types it declares. A new
// runtime binds each from this index on first use.
std::span<const lua::Binding> BindingSurface();
