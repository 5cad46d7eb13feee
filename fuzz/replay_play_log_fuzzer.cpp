// Play logs for the replay analyser (`pilewise replay --log FILE`, GetReplayData): any bytes
// are split into lines or refused with PlayLogError; the lines handed to the analysis script
// are never empty, never the caption "log", and hold no line break.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "replay/play_log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const auto lines = PlayLog::Split({reinterpret_cast<const char*>(data), size});
    for (const auto& line : lines) {
      if (line.empty() || line == "log" || line.find_first_of("\r\n") != std::string_view::npos) {
        std::abort();
      }
    }
  } catch (const PlayLogError&) {
  }
  return 0;
}
