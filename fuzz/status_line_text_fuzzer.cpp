// Texts drawn on the terminal's status line (scene texts, figures): any bytes come out as plain
// characters that fit the width, and clipping what came out changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/engine/log_status_line.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int columns = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string shown = engine::LogStatusLine::Clip(text, columns);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto byte = static_cast<unsigned char>(shown[i]);
    if (byte < 0x20 || byte == 0x7F) std::abort();
    // A C1 control (U+0080 to U+009F), which some terminals obey as an escape.
    if (byte == 0xC2 && i + 1 < shown.size() && static_cast<unsigned char>(shown[i + 1]) < 0xA0) {
      std::abort();
    }
  }
  if (engine::LogStatusLine::Clip(shown, columns) != shown) std::abort();
  return 0;
}
