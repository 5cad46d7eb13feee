// Colour texts of interface content: any bytes either parse to a colour of components from 0
// to 1, which writes back as a text that parses to the same colour, or give none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/engine/color_utility.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto color = engine::ColorUtility::ParseHtmlString(text);
  if (!color) return 0;
  for (float c : {color->r, color->g, color->b, color->a}) {
    if (!(c >= 0 && c <= 1)) std::abort();
  }
  const auto again =
      engine::ColorUtility::ParseHtmlString("#" + engine::ColorUtility::ToHtmlStringRGBA(*color));
  if (!again || !(*again == *color)) std::abort();
  return 0;
}
