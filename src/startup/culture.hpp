#pragma once

#include <string_view>

// Whether the device's current culture name contains `name` ("de-DE"): the start-up screens
// choose their language this way, so "de-AT" is not German to them.
bool CultureContains(std::string_view name);
