#include "levelgen/levelgen_bindings.hpp"
#include "levelgen/strict_generate_new_for_lua.hpp"
#include "platform/lua/class_binding.hpp"

// Scripts pass a Vector3IntList, an AnimationCurve or nil, a seed and a number of kinds, and
// get IntLists back; generator failures (a refresh index error, say) become script errors.
void RegisterStrictGenerateNewForLua(lua::Registry& registry) {
  lua::ClassBinding<StrictGenerateNewForLua>(registry, "StrictGenerateNewForLua")
      .Constructor<const engine::Vector3IntList&, const engine::AnimationCurve*, std::int32_t,
                   std::int32_t>()
      .Method("OnRandom", &StrictGenerateNewForLua::OnRandom)
      .Method("OnRefresh", [](StrictGenerateNewForLua& self,
                              const engine::IntList& cards) { return self.OnRefresh(cards); })
      .Method("GetSeed", &StrictGenerateNewForLua::GetSeed);
}
