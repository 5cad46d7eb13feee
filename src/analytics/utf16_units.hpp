#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The first `count` UTF-16 code units of a UTF-8 text (fewer when the text is shorter), as a
// platform whose texts are UTF-16 would index them. Bytes that are not UTF-8 count as U+FFFD,
// one at a time, as a decoder replaces them.
std::vector<std::uint32_t> Utf16Units(std::string_view text, std::size_t count);
