#include "platform/lua/class_binding.hpp"
#include "platform/lua/stack.hpp"
#include "scriptbound/language_content.hpp"
#include "scriptbound/language_image_content.hpp"
#include "scriptbound/scriptbound_lua.hpp"

// The language components are data for their own scripts, which reach them as `target` (the
// text one) or on their object (the image one); without these members the scripts could not
// read what the scene configured.
void RegisterLanguageContent(lua::Registry& registry) {
  lua::ClassBinding<LanguageContent, engine::Behaviour>(registry, "LanguageContent")
      .Method("GetMetatable", [](const LanguageContent& self) { return self.GetMetatable(); })
      .Field("mandateContent", &LanguageContent::mandateContent)
      .Field("mandateFont", &LanguageContent::mandateFont)
      .Field("text", &LanguageContent::text)
      .Field("id", &LanguageContent::id)
      .Field("lanType", &LanguageContent::lanType)
      .Field("index_id", &LanguageContent::index_id)
      .Field("index_lanType", &LanguageContent::index_lanType);
  lua::ClassBinding<LanguageImageContent, engine::Component>(registry, "LanguageImageContent")
      .Field("imageId", &LanguageImageContent::imageId)
      .Field("luaPath", &LanguageImageContent::luaPath);
}
