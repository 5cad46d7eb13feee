#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The names a mistyped `wanted` was most likely meant to be: those a few edits away (letter case
// aside), nearest first, at most three. None for a name longer than any a person types, so a
// hostile document cannot make the comparison costly.
std::vector<std::string> NearNames(std::string_view wanted, const std::vector<std::string>& names);

// `; did you mean "A"?` or `; did you mean "A" or "B"?` for the near names; empty for none.
std::string DidYouMean(std::string_view wanted, const std::vector<std::string>& names);

}  // namespace engine
