/*
 * Exposes sprite atlases to Lua, bound with engine::Object as their base: scripts look up a sprite
 * by name and read the texture and sprite count.
 */
#include "platform/assets/assets_lua.hpp"
#include "platform/assets/sprite_atlas.hpp"
#include "platform/lua/class_binding.hpp"

namespace assets {

void RegisterSpriteAtlas(lua::Registry& registry) {
  lua::ClassBinding<SpriteAtlas, engine::Object>(registry, "SpriteAtlas")
      .Method("GetSprite", &SpriteAtlas::GetSprite)
      .Property("spriteCount",
                [](const SpriteAtlas& atlas) { return static_cast<int>(atlas.spriteCount()); })
      .Property("texture", &SpriteAtlas::texture);
}

}  // namespace assets
