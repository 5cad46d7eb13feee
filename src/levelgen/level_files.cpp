#include "levelgen/level_files.hpp"

#include <fmt/format.h>

#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "levelgen/tile_utils.hpp"

namespace levelgen {
namespace {

using nlohmann::json;

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LevelInputError(fmt::format("cannot read {}", file.string()));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

json ParseJson(std::string_view text, std::string_view what) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& error) {
    throw LevelInputError(fmt::format("{} is not JSON: {}", what, error.what()));
  }
}

std::int32_t WholeNumber(const json& value, std::string_view where) {
  if (!value.is_number_integer())
    throw LevelInputError(fmt::format("{} must be a whole number, not {}", where, value.dump()));
  const auto number = value.get<std::int64_t>();
  if (number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max())
    throw LevelInputError(fmt::format("{} is out of range: {}", where, number));
  return static_cast<std::int32_t>(number);
}

float Number(const json& value, std::string_view where) {
  if (!value.is_number())
    throw LevelInputError(fmt::format("{} must be a number, not {}", where, value.dump()));
  return value.get<float>();
}

const json& ListOf(const json& root, std::size_t size, std::size_t index, std::string_view what) {
  const json& entry = root[index];
  if (!entry.is_array() || entry.size() != size) {
    throw LevelInputError(fmt::format("{} entry {} must be a list of {} numbers, not {}", what,
                                      index, size, entry.dump()));
  }
  return entry;
}

}  // namespace

engine::Vector3IntList ParseLayout(std::string_view text) {
  const json root = ParseJson(text, "layout");
  if (!root.is_array())
    throw LevelInputError("layout must be a JSON list of [positionId, layer, look]");
  engine::Vector3IntList layout;
  for (std::size_t i = 0; i < root.size(); ++i) {
    const json& entry = ListOf(root, 3, i, "layout");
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
  engine::AnimationCurve curve;
  for (std::size_t i = 0; i < root.size(); ++i) {
    const json& entry = ListOf(root, 4, i, "curve");
    const engine::Keyframe key{Number(entry[0], fmt::format("curve entry {} time", i)),
                               Number(entry[1], fmt::format("curve entry {} value", i)),
                               Number(entry[2], fmt::format("curve entry {} inTangent", i)),
                               Number(entry[3], fmt::format("curve entry {} outTangent", i))};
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

void CheckLayout(const engine::Vector3IntList& layout) {
  if (layout.size() < 3) {
    throw LevelInputError(
        fmt::format("layout has {} positions; a level needs at least three", layout.size()));
  }
  std::map<std::int32_t, std::vector<std::size_t>> byLayer;
  for (std::size_t i = 0; i < layout.size(); ++i) byLayer[layout[i].y].push_back(i);
  for (const auto& [layer, indices] : byLayer) {
    for (std::size_t a = 0; a < indices.size(); ++a) {
      for (std::size_t b = a + 1; b < indices.size(); ++b) {
        const auto& first = layout[indices[a]];
        const auto& second = layout[indices[b]];
        if (TileUtils::Collide(first.x, second.x)) {
          throw LevelInputError(
              fmt::format("positions {} (entry {}) and {} (entry {}) overlap on layer {}", first.x,
                          indices[a], second.x, indices[b], layer));
        }
      }
    }
  }
}

}  // namespace levelgen
