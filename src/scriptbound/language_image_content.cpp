/*
 * Copies the image's script path to the LuaBehaviour beside it, if any.
 */
#include "scriptbound/language_image_content.hpp"

#include "platform/engine/game_object.hpp"
#include "scriptbound/lua_behaviour.hpp"

void LanguageImageContent::Reset() {
  if (auto* behaviour = GetComponent<LuaBehaviour>()) behaviour->scriptPath = luaPath;
}
