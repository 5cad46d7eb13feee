/*
 * Lets scripts create pools of their own through the factory, or reach the one of GameContent
 * through Instance and httpPool.
 */
#include <memory>

#include "net/game_content.hpp"
#include "net/http_pool.hpp"
#include "net/net_lua.hpp"
#include "platform/lua/class_binding.hpp"

void RegisterHttpPool(lua::Registry& registry) {
  using zemra::net::HttpPool;
  lua::ClassBinding<HttpPool>(registry, "Zemra.Net.HttpPool")
      .Factory([] { return std::make_shared<HttpPool>(); })
      .Method("Send", &HttpPool::Send)
      .Method("SendForOnApplicationFocus", &HttpPool::SendForOnApplicationFocus)
      .Method("Update", &HttpPool::Update)
      .Method("OnApplicationQuit", &HttpPool::OnApplicationQuit);
}

void RegisterGameContent(lua::Registry& registry) {
  using zemra::GameContent;
  // The getter spells out its reference return type because a lambda would otherwise deduce a
  // value and copy the pool.
  lua::ClassBinding<GameContent, engine::Behaviour>(registry, "Zemra.GameContent")
      .StaticProperty("Instance", [] { return GameContent::Shared(); })
      .Property("httpPool",
                [](GameContent& owner) -> zemra::net::HttpPool& { return owner.httpPool(); });
}
