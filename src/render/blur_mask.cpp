/*
 * Turns blur requests into a flag, so several requests before it is cleared still ask for one
 * blur, though each is logged.
 */
#include "render/blur_mask.hpp"

#include <string>

#include "platform/engine/log.hpp"

void BlurMask::RenewBlur(std::string_view debugStr) {
  engine::Log::Info("[Blur] renew: " + std::string(debugStr));
  NeedRenew = true;
}

void BlurMask::RenewInGame(std::string_view debugStr) { RenewBlur(debugStr); }

void BlurMask::RenewInHomepage(std::string_view debugStr) {
  if (!NeedRenewInHomepage) return;
  RenewBlur(debugStr);
  NeedRenewInHomepage = false;
}
