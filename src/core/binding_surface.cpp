#include "core/binding_surface.hpp"

#include <array>

#include "core/app_config_lua.hpp"
#include "core/xlua_manager_lua.hpp"
#include "levelgen/levelgen_bindings.hpp"
#include "platform/lua/platform_types_lua.hpp"

std::span<const lua::Runtime::Binder> BindingSurface() {
  static constexpr std::array<lua::Runtime::Binder, 8> binders{
      // Platform types
      &lua::RegisterVector3Int,
      &lua::RegisterIntList,
      &lua::RegisterVector3IntList,
      &lua::RegisterAnimationCurve,
      // The host's classes
      &RegisterXLuaManager,
      &RegisterAppConfig,
      &RegisterStrictGenerateNewForLua,
      &RegisterRandomManager,
  };
  return binders;
}
