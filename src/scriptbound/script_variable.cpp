/*
 * Cuts the blanks off both ends of a name and keeps those inside it.
 */
#include "scriptbound/script_variable.hpp"

#include <string_view>

std::string TrimmedName(const std::string& name) {
  constexpr std::string_view kBlanks = " \t\n\r\f\v";
  const auto first = name.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  const auto last = name.find_last_not_of(kBlanks);
  // For " hp " first is 1 and last is 2, so two characters are taken.
  return name.substr(first, last - first + 1);
}
