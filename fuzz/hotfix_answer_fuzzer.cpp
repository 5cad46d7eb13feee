// The game server's answer to the version check: any bytes are read as the record or refused,
// never thrown.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "startup/hotfix_records.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto answer = ServerHotFixConfig::FromJson({reinterpret_cast<const char*>(data), size});
  if (answer) static_cast<void>(answer->hotfixcodeList.size());
  return 0;
}
