#pragma once

#include <string>

namespace engine {

// Hands an address to the system to open (a browser, the mail program, the store). Headless,
// so the address is written to the log as "open URL: <address>".
void OpenURL(const std::string& url);

}  // namespace engine
