/*
 * Holds one transform for the whole process: Set replaces it and Apply runs it.
 */
#include "platform/assets/web_request_hook.hpp"

namespace assets {
namespace {
// A function-local static is built on first use, so Set works even during static initialisation
// elsewhere.
WebRequestHook::Transform& Installed() {
  static WebRequestHook::Transform transform;
  return transform;
}
}  // namespace

void WebRequestHook::Set(Transform transform) { Installed() = std::move(transform); }

std::string WebRequestHook::Apply(const std::string& url) {
  const auto& transform = Installed();
  return transform ? transform(url) : url;
}

}  // namespace assets
