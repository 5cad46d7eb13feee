#include "platform/lua/memory_limit.hpp"

#include <lua.hpp>

#include <atomic>
#include <cstdlib>
#include <utility>

#include "platform/lua/runtime_options.hpp"

namespace lua::detail {

namespace {

// Bytes held by every runtime of the process: the host's scripts may reach more than one
// runtime (a restart's old one, an analyser's own), and the limit is on all of them together.
std::atomic<std::size_t> hostUsed{0};

}  // namespace

void* MemoryLimit::Allocate(void* ud, void* block, std::size_t oldSize,
                            std::size_t newSize) noexcept {
  auto& self = *static_cast<MemoryLimit*>(ud);
  // Without a block, oldSize is the kind of object being made, not a size.
  const std::size_t held = block != nullptr ? oldSize : 0;
  if (newSize == 0) {
    std::free(block);
    self.used_ -= held;
    hostUsed.fetch_sub(held, std::memory_order_relaxed);
    return nullptr;
  }
  if (newSize > held) {
    const std::size_t growth = newSize - held;
    // The host's total includes this runtime's own bytes.
    const std::size_t total = hostUsed.load(std::memory_order_relaxed);
    const bool over = total > self.limit_ || growth > self.limit_ - total;
    if (over && self.InsideCall()) {
      self.refused_ = true;
      return nullptr;
    }
  }
  void* resized = std::realloc(block, newSize);
  if (resized == nullptr) return nullptr;
  self.used_ = self.used_ - held + newSize;
  if (newSize > held) {
    hostUsed.fetch_add(newSize - held, std::memory_order_relaxed);
  } else {
    hostUsed.fetch_sub(held - newSize, std::memory_order_relaxed);
  }
  return resized;
}

// Any active function on the main thread means Lua runs inside one of the host's protected
// calls (every call into Lua is one), where a memory error unwinds cleanly.
bool MemoryLimit::InsideCall() const noexcept {
  if (mainThread_ == nullptr) return false;
  lua_Debug frame;
  return lua_getstack(mainThread_, 0, &frame) == 1;
}

bool MemoryLimit::TakeRefusal() noexcept { return std::exchange(refused_, false); }

std::string MemoryLimit::Describe() const {
  const std::size_t mib = limit_ / RuntimeOptions::kMiB;
  if (mib * RuntimeOptions::kMiB == limit_) {
    return "the Lua memory limit of " + std::to_string(mib) + " MiB is reached";
  }
  return "the Lua memory limit of " + std::to_string(limit_) + " bytes is reached";
}

}  // namespace lua::detail
