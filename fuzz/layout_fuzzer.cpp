// Layout files as `pilewise levelgen` takes them: read, checked, generated onto kinds, checked
// for a way to clear, played by simulated players, and dealt again. Any bytes end in a level or a
// refusal, within bounds.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "levelgen/level_files.hpp"
#include "levelgen/level_run.hpp"

namespace {
// Enough for a few hundred positions, beyond what a level holds, while every input stays quick.
constexpr std::size_t kMaxInput = 8192;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return -1;
  try {
    levelgen::LevelRequest request;
    request.layout = levelgen::ParseLayout({reinterpret_cast<const char*>(data), size});
    levelgen::CheckLayout(request.layout);
    static_cast<void>(levelgen::FindMixedCover(request.layout));
    request.seed = static_cast<std::int32_t>(size);
    request.kinds = 12;
    request.verify = true;
    request.verifyBudget = 2000;
    request.play = levelgen::PlayRequest{2, 0.5, {1, 1, 1}};
    const auto first = levelgen::RunLevel(request);
    request.refresh = first.kinds;
    static_cast<void>(levelgen::RunLevel(request));
  } catch (const levelgen::LevelInputError&) {
  } catch (const std::out_of_range&) {
    // A refresh whose kinds do not fit the layout's triples fails like a list's index error.
  }
  return 0;
}
