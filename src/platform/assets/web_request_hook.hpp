#pragma once

#include <functional>
#include <string>

namespace assets {

// Every web request of the content system passes its URL through this transform before it is
// sent (the host uses it to send debug builds to the debug content base). Main thread only.
class WebRequestHook {
 public:
  using Transform = std::function<std::string(const std::string& url)>;

  // An empty transform leaves URLs as they are.
  static void Set(Transform transform);
  static std::string Apply(const std::string& url);
};

}  // namespace assets
