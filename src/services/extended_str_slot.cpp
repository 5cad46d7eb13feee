/*
 * Forwards the secure slot's reads and writes to ADUtil and holds no state itself.
 */
#include "services/extended_str_slot.hpp"

#include "services/ad_util.hpp"

std::string ExtendedStrSlot::Read() { return ADUtil::GetExtendedStr(); }

void ExtendedStrSlot::Write(std::string_view text) { ADUtil::SaveExtendedStr(std::string(text)); }
