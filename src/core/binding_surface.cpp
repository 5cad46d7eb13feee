/*
 * Keeps the fixed table of registration functions that fills a script runtime and hands it out as
 * a span. The table's order is the registration order, so a new entry has to come after the
 * entries it builds on.
 */
#include "core/binding_surface.hpp"

#include <array>

#include "core/app_config_lua.hpp"
#include "core/xlua_manager_lua.hpp"
#include "levelgen/levelgen_bindings.hpp"
#include "net/net_lua.hpp"
#include "platform/assets/assets_lua.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "startup/out_version_window_lua.hpp"

std::span<const lua::Runtime::Binder> BindingSurface() {
  // Static storage keeps the returned span valid after the function returns; a plain local array
  // would leave it dangling. The array takes its length from the entries, so adding one needs no
  // count changed.
  static constexpr auto binders = std::to_array<lua::Runtime::Binder>({
      // Platform types; base classes before the classes derived from them
      &lua::RegisterVector3Int,
      &lua::RegisterIntList,
      &lua::RegisterVector3IntList,
      &lua::RegisterAnimationCurve,
      &lua::RegisterVector2,
      &lua::RegisterRect,
      &lua::RegisterObject,
      &lua::RegisterComponent,
      &lua::RegisterBehaviour,
      &lua::RegisterTransform,
      &lua::RegisterGameObject,
      &lua::RegisterTexture2D,
      &lua::RegisterSprite,
      &lua::RegisterImage,
      &assets::RegisterAssetBundle,
      &assets::RegisterLoadHandle,
      &assets::RegisterLoadHandleList,
      &lua::RegisterLuaEnv,
      // The host's classes
      &RegisterXLuaManager,
      &RegisterAppConfig,
      &RegisterStrictGenerateNewForLua,
      &RegisterRandomManager,
      &RegisterSocketClient,
      &RegisterSocketForLua,
      &RegisterWebRequestTask,
      &RegisterHttpPool,
      &RegisterGameContent,
      // Reached through the members of the classes above
      &RegisterOutVersionWindow,
  });
  return binders;
}
