/*
 * Binds TextAsset for scripts on top of engine::Object, with text given a getter and no setter.
 */
#include "platform/engine/text_asset.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterTextAsset(Registry& registry) {
  using engine::TextAsset;
  ClassBinding<TextAsset, engine::Object>(registry, "TextAsset").Property("text", &TextAsset::text);
}

}  // namespace lua
