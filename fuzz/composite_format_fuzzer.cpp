// Format texts of scripts: composite formats over a few fixed arguments, and date formats, from
// any bytes. Either a text no longer than the stated limits or a FormatError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/engine/composite_format.hpp"
#include "platform/engine/date_time.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const engine::FormatArgument arguments[] = {std::int64_t{-9223372036854775807 - 1}, 1e300,
                                              std::string("word"), true, std::monostate{}};
  try {
    if (engine::CompositeFormat(text, arguments).size() > engine::kMaxLength) std::abort();
  } catch (const engine::FormatError&) {
  }
  try {
    const auto date = engine::DateTime::FromTicks(engine::DateTime::kMaxTicks, false);
    // Each format character gives at most the widest field (a year padded to the run).
    if (date.ToString(text).size() > 8 * engine::DateTime::kMaxFormat) std::abort();
  } catch (const std::invalid_argument&) {
    if (size <= engine::DateTime::kMaxFormat) std::abort();
  }
  return 0;
}
