/*
 * Makes the blur requests and their state available to scripts as BlurMask. The fields are passed
 * by address, so the binding refers to the same statics the C++ code uses.
 */
#include "render/blur_mask_lua.hpp"

#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "render/blur_mask.hpp"

void RegisterBlurMask(lua::Registry& registry) {
  lua::ClassBinding<BlurMask>(registry, "BlurMask")
      .StaticMethod("RenewInGame", &BlurMask::RenewInGame)
      .StaticMethod("RenewInHomepage", &BlurMask::RenewInHomepage)
      .StaticMethod("RenewBlur", &BlurMask::RenewBlur)
      .StaticField("RT", &BlurMask::RT)
      .StaticField("NeedRenewInHomepage", &BlurMask::NeedRenewInHomepage)
      .StaticField("NeedRenew", &BlurMask::NeedRenew);
}
