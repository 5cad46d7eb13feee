#include "platform/lua/runtime_handle.hpp"

#include "platform/lua/error.hpp"
#include "platform/lua/runtime.hpp"
#include "platform/lua/runtime_data.hpp"

namespace lua {

// A runtime clears its anchor's state before it is freed, so a live state means a live runtime.
RuntimeHandle::RuntimeHandle(const Runtime& runtime)
    : anchor_(runtime.state() != nullptr ? detail::Data(runtime.state()).anchor : nullptr),
      runtime_(const_cast<Runtime*>(&runtime)) {}

Runtime& RuntimeHandle::Get() const {
  if (anchor_ == nullptr || anchor_->state == nullptr) {
    throw Error("the Lua runtime has been disposed");
  }
  return *runtime_;
}

}  // namespace lua
