/*
 * Lets scripts queue messages and reach the toast's parts. The queue itself is not bound; scripts
 * add to it through ShowMessage.
 */
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "widgets/toast.hpp"
#include "widgets/widgets_lua.hpp"

void RegisterToast(lua::Registry& registry) {
  lua::ClassBinding<Toast, engine::Behaviour>(registry, "Toast")
      .Method("ShowMessage", &Toast::ShowMessage)
      .Field("messageText", &Toast::messageText)
      .Field("backgroundTransform", &Toast::backgroundTransform)
      .Field("animator", &Toast::animator);
}
