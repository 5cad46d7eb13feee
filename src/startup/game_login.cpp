/*
 * Sets the boot text once at start, and does nothing if no text is assigned.
 */
#include "startup/game_login.hpp"

#include "platform/engine/text.hpp"
#include "startup/culture.hpp"

void GameLogin::Start() {
  if (!loginText) return;
  loginText->set_text(CultureContains("de-DE") ? "Überprüfe auf Konfiguration Updates…"
                                               : "Checking for configuration updates…");
}
