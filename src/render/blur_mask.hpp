#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/render_texture.hpp"

// Where scripts ask for a fresh blurred picture of the interface and find it: the dual Kawase
// feature clears the request in the next interface-camera frame and publishes its result here.
// Class-wide, main thread only.
class BlurMask {
 public:
  BlurMask() = delete;

  // Logs "[Blur] renew: <debugStr>" and asks for a blur.
  static void RenewBlur(std::string_view debugStr);
  static void RenewInGame(std::string_view debugStr);
  // Only while NeedRenewInHomepage is set: RenewBlur, then clears NeedRenewInHomepage.
  static void RenewInHomepage(std::string_view debugStr);

  // Empty until the first blur ran; afterwards always the same texture, overwritten by each blur.
  static inline std::shared_ptr<engine::RenderTexture> RT;
  static inline bool NeedRenew = false;
  static inline bool NeedRenewInHomepage = false;
};
