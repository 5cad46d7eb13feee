/*
 * Binds PageScroll for scripts, with its paging calls, drag handlers and settings. The current
 * page and the limit are not bound as fields: scripts read the page through GetCurIndex and set
 * the limit through SetMaxIndex. PageNum is read by Awake alone, so a later change to it does not
 * move the limit.
 */
#include <functional>
#include <stdexcept>

#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "widgets/page_scroll.hpp"
#include "widgets/widgets_lua.hpp"

void RegisterPageScroll(lua::Registry& registry) {
  lua::ClassBinding<PageScroll, engine::Behaviour>(registry, "PageScroll")
      .Method("SetAction", &PageScroll::SetAction)
      .Method("SetMaxIndex", &PageScroll::SetMaxIndex)
      .Method("OnDrag", &PageScroll::OnDrag)
      .Method("OnBeginDrag", &PageScroll::OnBeginDrag)
      .Method("OnEndDrag", &PageScroll::OnEndDrag)
      .Method("GetCurIndex", &PageScroll::GetCurIndex)
      .Method("LeftMoveOnePage", &PageScroll::LeftMoveOnePage)
      .Method("RightMoveOnePage", &PageScroll::RightMoveOnePage)
      .Method("JumpToPage", &PageScroll::JumpToPage)
      .Field("scrollRect", &PageScroll::scrollRect)
      .Field("VerticalSensitivity", &PageScroll::VerticalSensitivity)
      .Field("Speed", &PageScroll::Speed)
      .Field("SingleItemWidth", &PageScroll::SingleItemWidth)
      .Field("content", &PageScroll::content)
      .Field("DragMinValue", &PageScroll::DragMinValue)
      .Field("PageNum", &PageScroll::PageNum)
      .Property(
          "OnPageChanged",
          [](const PageScroll&) -> bool {
            // The getter exists only to refuse reads with a clear message; its bool return type
            // carries no value.
            throw std::logic_error("OnPageChanged can be assigned, not read");
          },
          [](PageScroll& self, std::function<void(int)> action) {
            // Has the same effect as SetAction: the new action replaces the earlier one, as there
            // is a single slot.
            self.OnPageChanged = std::move(action);
          });
}
