#include "levelgen/strict_generate_new_for_lua.hpp"

#include <string>

#include "platform/engine/log.hpp"

// Building the generator logs nothing, so logging here still puts both lines before anything
// the generator says.
StrictGenerateNewForLua::StrictGenerateNewForLua(const engine::Vector3IntList& inV3,
                                                 const engine::AnimationCurve* curve,
                                                 std::int32_t seed, std::int32_t M)
    : strictGenerateNew(inV3, curve) {
  engine::Log::Info(std::string("seed").append(std::to_string(seed)));
  engine::Log::Info(std::string("M").append(std::to_string(M)));
  strictGenerateNew._seed = seed;
  strictGenerateNew._m14 = M;
}
