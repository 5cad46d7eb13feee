/*
 * Gives Lua scripts the seeded generator: they get one from CreateRandom and draw from that
 * object, so its sequence depends only on its seed and its own draws. The three Next bindings
 * share one name and differ in their argument lists.
 */
#include "levelgen/levelgen_bindings.hpp"
#include "levelgen/random_manager.hpp"
#include "platform/lua/class_binding.hpp"

void RegisterRandomManager(lua::Registry& registry) {
  lua::ClassBinding<ScriptRandom>(registry, "System.Random")
      .Method("Next", [](ScriptRandom& random) { return random.Next(); })
      .Method("Next",
              [](ScriptRandom& random, std::int32_t maxValue) { return random.Next(maxValue); })
      .Method("Next", [](ScriptRandom& random, std::int32_t minValue,
                         std::int32_t maxValue) { return random.Next(minValue, maxValue); })
      .Method("NextDouble", &ScriptRandom::NextDouble);
  lua::ClassBinding<RandomManager>(registry, "RandomManager")
      .StaticMethod("CreateRandom", &RandomManager::CreateRandom);
}
