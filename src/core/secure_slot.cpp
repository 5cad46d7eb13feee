/*
 * Implements a slot without state, so a Read after a Write still returns empty text.
 */
#include "core/secure_slot.hpp"

std::string AbsentSecureSlot::Read() { return {}; }

void AbsentSecureSlot::Write(std::string_view /*text*/) {}
