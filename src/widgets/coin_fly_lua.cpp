/*
 * Binds CoinFly into the script registry as an engine::Behaviour, giving scripts two methods to
 * call and three public data members reached without accessors.
 */
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "widgets/coin_fly.hpp"
#include "widgets/widgets_lua.hpp"

void RegisterCoinFly(lua::Registry& registry) {
  lua::ClassBinding<CoinFly, engine::Behaviour>(registry, "CoinFly")
      .Method("FlyCoin", &CoinFly::FlyCoin)
      .Method("Fly", &CoinFly::Fly)
      .Field("pointCount", &CoinFly::pointCount)
      .Field("flyTime", &CoinFly::flyTime)
      .Field("maxOffset", &CoinFly::maxOffset);
}
