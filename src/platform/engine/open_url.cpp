/*
 * Writes the address to the log; no program is started.
 */
#include "platform/engine/open_url.hpp"

#include "platform/engine/log.hpp"

namespace engine {

void OpenURL(const std::string& url) { Log::Info("open URL: " + url); }

}  // namespace engine
