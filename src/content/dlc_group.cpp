/*
 * Recognises DLC keys by their prefix and cuts a key down to its group name.
 */
#include "content/dlc_group.hpp"

std::string DlcGroupName(std::string_view primaryKey) {
  const std::size_t last = primaryKey.rfind('_');
  return std::string(last == std::string_view::npos ? primaryKey : primaryKey.substr(0, last));
}

bool IsDlcKey(std::string_view primaryKey) { return primaryKey.starts_with("dlc_"); }
