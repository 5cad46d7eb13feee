#include "levelgen/strict_generate_new_for_lua.hpp"

#include <string>

#include "platform/engine/log.hpp"

StrictGenerateNewForLua::StrictGenerateNewForLua(const engine::Vector3IntList& inV3,
                                                 const engine::AnimationCurve* curve,
                                                 std::int32_t seed, std::int32_t M)
    : strictGenerateNew((engine::Log::Info("seed" + std::to_string(seed)),
                         engine::Log::Info("M" + std::to_string(M)), inV3),
                        curve) {
  strictGenerateNew._seed = seed;
  strictGenerateNew._m14 = M;
}
