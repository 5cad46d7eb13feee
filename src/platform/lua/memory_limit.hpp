#pragma once

#include <cstddef>
#include <string>

struct lua_State;

namespace lua::detail {

// The runtime's allocator: counts the bytes the state holds and refuses what would take the
// bytes of every runtime of the process together past the limit while a script runs. Outside any
// call into Lua the host's own small pushes (keys, arguments, references) are let through even at
// the limit: Lua cannot report a failure there except by aborting the process, and a script can
// never allocate there.
class MemoryLimit {
 public:
  explicit MemoryLimit(std::size_t limit) noexcept : limit_(limit) {}

  // The lua_Alloc; ud is the MemoryLimit.
  static void* Allocate(void* ud, void* block, std::size_t oldSize, std::size_t newSize) noexcept;

  // The state whose calls decide whether a refusal is safe; set once it exists.
  void Attach(lua_State* mainThread) noexcept { mainThread_ = mainThread; }
  std::size_t used() const noexcept { return used_; }
  std::size_t limit() const noexcept { return limit_; }
  // True once after a refusal: the next "not enough memory" was this limit's doing.
  bool TakeRefusal() noexcept;
  // "the Lua memory limit of 64 MiB is reached"
  std::string Describe() const;

 private:
  bool InsideCall() const noexcept;

  std::size_t limit_;
  std::size_t used_ = 0;
  lua_State* mainThread_ = nullptr;
  bool refused_ = false;
};

}  // namespace lua::detail
