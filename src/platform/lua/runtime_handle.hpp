#pragma once

#include <memory>

#include "platform/lua/reference.hpp"

namespace lua {

class Runtime;

// What a script holds as a runtime (a LuaEnv handle). The runtime belongs to its host, which
// may dispose it and free it while scripts still keep the handle, so the handle never points
// at the runtime alone: it shares the runtime's anchor, which outlives it and reads as
// disposed from the moment the runtime is.
class RuntimeHandle {
 public:
  explicit RuntimeHandle(const Runtime& runtime);

  // Throws Error once the runtime is disposed.
  Runtime& Get() const;

  // Handles of one runtime are equal, whether it still lives or not.
  bool operator==(const RuntimeHandle& other) const noexcept { return anchor_ == other.anchor_; }

 private:
  std::shared_ptr<detail::StateAnchor> anchor_;
  Runtime* runtime_;
};

}  // namespace lua
