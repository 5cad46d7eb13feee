/*
 * Exposes the stored preferences to Lua as static functions that forward straight to the engine
 * class.
 */
#include <cstdint>
#include <string_view>

#include "platform/engine/player_prefs.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterPlayerPrefs(Registry& registry) {
  using engine::PlayerPrefs;
  // Each getter is bound twice because a function pointer carries no default arguments: the lambda
  // serves calls with the key alone, the pointer those that also pass a fallback. The registry
  // picks by argument count, so two overloads of one name must differ in it.
  ClassBinding<PlayerPrefs>(registry, "PlayerPrefs")
      .StaticMethod("GetString", [](std::string_view key) { return PlayerPrefs::GetString(key); })
      .StaticMethod("GetString", &PlayerPrefs::GetString)
      .StaticMethod("GetInt", [](std::string_view key) { return PlayerPrefs::GetInt(key); })
      .StaticMethod("GetInt", &PlayerPrefs::GetInt)
      .StaticMethod("GetFloat", [](std::string_view key) { return PlayerPrefs::GetFloat(key); })
      .StaticMethod("GetFloat", &PlayerPrefs::GetFloat)
      .StaticMethod("HasKey", &PlayerPrefs::HasKey)
      .StaticMethod("SetString", &PlayerPrefs::SetString)
      .StaticMethod("SetInt", &PlayerPrefs::SetInt)
      .StaticMethod("SetFloat", &PlayerPrefs::SetFloat)
      .StaticMethod("DeleteKey", &PlayerPrefs::DeleteKey)
      .StaticMethod("DeleteAll", &PlayerPrefs::DeleteAll)
      .StaticMethod("Save", &PlayerPrefs::Save);
}

}  // namespace lua
