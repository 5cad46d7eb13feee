/*
 * Reads layouts and animation curves from JSON text and checks layouts for overlaps. ReadLayout
 * and ReadCurve load a file with a size limit, pass the text to the matching Parse function and
 * put the path in front of any error. Parsing checks only shape and number ranges; the rules of a
 * playable level are a separate step, CheckLayout, and FindMixedCover merely reports what it
 * finds. Both of these place tiles on one numbering of cells and look at the nine cells around
 * each.
 */
#include "levelgen/level_files.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

#include "levelgen/strict_generate_new.hpp"
#include "levelgen/tile_utils.hpp"

namespace levelgen {
namespace {

using nlohmann::json;

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LevelInputError(fmt::format("cannot read {}", file.string()));
  std::string text;
  char chunk[65536];
  // The last read usually comes up short and fails, yet gcount still tells how many bytes arrived,
  // so the tail is kept.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    // Tested before appending, so the text does not grow past the limit; a file of exactly
    // kMaxFileBytes is accepted.
    if (text.size() + static_cast<std::size_t>(in.gcount()) > kMaxFileBytes)
      throw LevelInputError(fmt::format("is larger than {} bytes", kMaxFileBytes));
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) throw LevelInputError(fmt::format("cannot read {}", file.string()));
  return text;
}

// Both file kinds are a list of lists of numbers; anything nested deeper is refused while it is
// read, so that neither the parser's result nor a message about it grows with the nesting.
constexpr int kListDepth = 2;

// The library's text without its "[json.exception.<kind>.<id>] " prefix, and cut short: it
// quotes the text last read, which may be any length.
std::string Reason(const json::exception& error) {
  constexpr std::size_t kLongest = 160;
  std::string_view text = error.what();
  const auto end = text.find("] ");
  if (end != std::string_view::npos) text.remove_prefix(end + 2);
  return text.size() <= kLongest ? std::string(text)
                                 : std::string(text.substr(0, kLongest)) + "...";
}

json ParseJson(std::string_view text, std::string_view what) {
  // The outermost list opens at depth 0 and its entries at depth 1, so [[[1]]] is refused at the
  // third bracket. The error thrown here is not a json::exception and passes the handlers below
  // unchanged.
  const json::parser_callback_t shallow = [what](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::array_start || event == json::parse_event_t::object_start) &&
        depth >= kListDepth)
      throw LevelInputError(fmt::format("{} nests lists deeper than a list of lists", what));
    return true;
  };
  try {
    // The out_of_range handler, reached for a number such as 1e999, must stand first because that
    // type derives from json::exception.
    return json::parse(text, shallow);
  } catch (const json::out_of_range& error) {
    throw LevelInputError(fmt::format("{} holds a number out of range: {}", what, Reason(error)));
  } catch (const json::exception& error) {
    throw LevelInputError(fmt::format("{} is not JSON: {}", what, Reason(error)));
  }
}

// Names a value by its kind (and size), never by its text: the text may be any length.
std::string Describe(const json& value) {
  if (value.is_array()) return fmt::format("a list of {}", value.size());
  if (value.is_number_float()) return "a fraction";
  return fmt::format("{} {}", value.is_object() ? "an" : "a", value.type_name());
}

// The parser stores 3.0 as a floating-point number, so it is refused although its value is whole.
std::int32_t WholeNumber(const json& value, std::string_view where) {
  if (!value.is_number_integer())
    throw LevelInputError(fmt::format("{} must be a whole number, not {}", where, Describe(value)));
  // Unsigned values are compared in their own type: read as a signed 64-bit number,
  // 18446744073709551615 would turn into -1 and seem to fit.
  const bool fits = value.is_number_unsigned()
                        ? value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                        : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                              value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
  if (!fits)
    throw LevelInputError(fmt::format("{} is out of the 32-bit range: {}", where, value.dump()));
  return value.get<std::int32_t>();
}

float Number(const json& value, std::string_view where) {
  if (!value.is_number())
    throw LevelInputError(fmt::format("{} must be a number, not {}", where, Describe(value)));
  const double number = value.get<double>();
  // Checked while still a double, because casting a value beyond the float range is undefined;
  // 1e39 is refused here.
  if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<float>::max())
    throw LevelInputError(fmt::format("{} is out of range", where));
  return static_cast<float>(number);
}

// The index must be below root.size(), and the returned reference lives only as long as root.
const json& ListOf(const json& root, std::size_t size, std::size_t index, std::string_view what) {
  const json& entry = root[index];
  if (!entry.is_array() || entry.size() != size) {
    throw LevelInputError(fmt::format("{} entry {} must be a list of {} numbers, not {}", what,
                                      index, size, Describe(entry)));
  }
  return entry;
}

// Cells of ids lie in -49..49 x -199..199; with a border of one cell for the cells around
// them, this numbers them from 0 to kCells - 1.
constexpr std::size_t kCells = std::size_t{101} * 401;

// One step in x moves 401 places and one in y a single place: cell (0, 0) gets 50 * 401 + 200 =
// 20250, and the corner (50, 200) gets 40500, the last slot.
std::uint32_t CellIndex(engine::Vector2Int cell) {
  return static_cast<std::uint32_t>((cell.x + 50) * 401 + (cell.y + 200));
}

// Two tiles overlap when their cells differ by at most one in both directions: (0, 0) and (1, -1)
// do, (0, 0) and (2, 0) do not. The cell itself is among the nine, so two tiles on the same cell
// are found too.
std::array<engine::Vector2Int, 9> Around(engine::Vector2Int cell) {
  std::array<engine::Vector2Int, 9> cells{};
  std::size_t n = 0;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) cells[n++] = {cell.x + dx, cell.y + dy};
  return cells;
}

}  // namespace

engine::Vector3IntList ParseLayout(std::string_view text) {
  const json root = ParseJson(text, "layout");
  if (!root.is_array())
    throw LevelInputError("layout must be a JSON list of [positionId, layer, look]");
  // Refused before anything is reserved or converted.
  if (root.size() > StrictGenerateNew::kMaxPositions)
    throw LevelInputError(fmt::format("layout has {} positions; at most {} are read", root.size(),
                                      StrictGenerateNew::kMaxPositions));
  engine::Vector3IntList layout;
  layout.reserve(root.size());
  for (std::size_t i = 0; i < root.size(); ++i) {
    const json& entry = ListOf(root, 3, i, "layout");
    // Id, layer and look become x, y and z. Entries keep the order of the text, so an index in an
    // error message is also the index in the layout.
    layout.push_back({WholeNumber(entry[0], fmt::format("layout entry {} position id", i)),
                      WholeNumber(entry[1], fmt::format("layout entry {} layer", i)),
                      WholeNumber(entry[2], fmt::format("layout entry {} look", i))});
  }
  return layout;
}

engine::Vector3IntList ReadLayout(const std::filesystem::path& file) {
  try {
    return ParseLayout(ReadText(file));
  } catch (const LevelInputError& error) {
    throw LevelInputError(fmt::format("{}: {}", file.string(), error.what()));
  }
}

engine::AnimationCurve ParseCurve(std::string_view text) {
  const json root = ParseJson(text, "curve");
  if (!root.is_array() || root.empty())
    throw LevelInputError(
        "curve must be a non-empty JSON list of [time, value, inTangent, outTangent]");
  if (root.size() > kMaxCurveKeys)
    throw LevelInputError(
        fmt::format("curve has {} keys; at most {} are read", root.size(), kMaxCurveKeys));
  engine::AnimationCurve curve;
  for (std::size_t i = 0; i < root.size(); ++i) {
    const json& entry = ListOf(root, 4, i, "curve");
    const engine::Keyframe key{Number(entry[0], fmt::format("curve entry {} time", i)),
                               Number(entry[1], fmt::format("curve entry {} value", i)),
                               Number(entry[2], fmt::format("curve entry {} inTangent", i)),
                               Number(entry[3], fmt::format("curve entry {} outTangent", i))};
    // A negative result is taken to mean that a key at this time exists already.
    if (curve.AddKey(key) < 0)
      throw LevelInputError(fmt::format("curve entry {} repeats the time {}", i, key.time));
  }
  return curve;
}

engine::AnimationCurve ReadCurve(const std::filesystem::path& file) {
  try {
    return ParseCurve(ReadText(file));
  } catch (const LevelInputError& error) {
    throw LevelInputError(fmt::format("{}: {}", file.string(), error.what()));
  }
}

// Size is checked first, then overlaps. The first overlap found ends the check, so a layout with
// several reports just one.
void CheckLayout(const engine::Vector3IntList& layout) {
  if (layout.size() < 3) {
    throw LevelInputError(
        fmt::format("layout has {} positions; a level needs at least three", layout.size()));
  }
  if (layout.size() % 3 != 0) {
    throw LevelInputError(fmt::format(
        "layout has {} positions; a level needs a whole number of triples (a multiple of three)",
        layout.size()));
  }
  // Layer by layer, each tile marks its cell on one grid of every cell; an overlapping
  // position lies in one of the nine cells around its own, marked with the same layer.
  std::vector<std::size_t> order(layout.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorting by layer lets one grid serve all layers without being cleared: once a layer is done
  // its marks no longer matter and may be overwritten. The stable sort keeps entries of one layer
  // in layout order, which makes the reported pair predictable.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return layout[a].y < layout[b].y; });
  struct Mark {
    // Lies below every 32-bit layer, so an unmarked cell matches no tile, not even one on the
    // lowest possible layer.
    std::int64_t layer = std::numeric_limits<std::int64_t>::min();
    std::size_t entry = 0;
  };
  std::vector<Mark> grid(kCells);
  for (const std::size_t i : order) {
    const auto cell = TileUtils::IdToV2(layout[i].x);
    for (const auto& near : Around(cell)) {
      const Mark& mark = grid[CellIndex(near)];
      // A mark from another layer is no conflict, since tiles may lie over each other on different
      // layers.
      if (mark.layer != layout[i].y) continue;
      const auto [first, second] = std::minmax(mark.entry, i);
      throw LevelInputError(
          fmt::format("positions {} (entry {}) and {} (entry {}) overlap on layer {}",
                      layout[first].x, first, layout[second].x, second, layout[i].y));
    }
    // Marked only after the search, otherwise each tile would collide with itself.
    grid[CellIndex(cell)] = {layout[i].y, i};
  }
}

std::optional<std::pair<std::size_t, std::size_t>> FindMixedCover(
    const engine::Vector3IntList& layout) {
  // Per cell, the first look entry and the first deck entry on it, on any layer.
  constexpr std::size_t kNone = ~std::size_t{0};
  std::unordered_map<std::uint32_t, std::array<std::size_t, 2>> firstOf;
  firstOf.reserve(layout.size());
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const auto cell = TileUtils::IdToV2(layout[i].x);
    // A look of 1 forms one group and every other value the second. With entry 0 of look 1 on cell
    // (0, 0) and entry 1 of look 0 on (1, 0), entry 1 finds the other group's slot filled and the
    // result is {0, 1}.
    const std::size_t group = layout[i].z == 1 ? 1 : 0;
    for (const auto& near : Around(cell)) {
      const auto found = firstOf.find(CellIndex(near));
      if (found != firstOf.end() && found->second[1 - group] != kNone)
        return std::pair{found->second[1 - group], i};
    }
    // try_emplace leaves an existing slot alone, so an entry of the other group on this cell
    // survives. Keeping the first entry per group is enough, because a single one proves the mix.
    auto& slot = firstOf.try_emplace(CellIndex(cell), std::array{kNone, kNone}).first->second;
    if (slot[group] == kNone) slot[group] = i;
  }
  return std::nullopt;
}

}  // namespace levelgen
