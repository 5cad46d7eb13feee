/*
 * Searches the device's culture name for a case-sensitive piece of text.
 */
#include "startup/culture.hpp"

#include "platform/engine/device_profile.hpp"

bool CultureContains(std::string_view name) {
  return engine::Device::Current().cultureName.find(name) != std::string::npos;
}
