/*
 * Turns JSON text into shadow settings, starting from the struct's defaults and overwriting what
 * the document holds. Wrong types and fractions where a whole number is needed go to Wrong, which
 * throws; values out of range are adjusted, logged through Held, and reading goes on. The result
 * is returned only at the end, so a caller never receives half-read settings.
 */
#include "platform/render/render_pipeline_asset.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/log.hpp"

namespace engine {
namespace {

using nlohmann::json;

[[noreturn]] void Wrong(const char* member, const char* wanted) {
  throw RenderPipelineAssetError(fmt::format("pipeline asset: \"{}\" is not {}", member, wanted));
}

void Held(const char* member, double value, double to) {
  Log::Warning(
      fmt::format("pipeline asset: \"{}\" {} is out of range; {} is used", member, value, to));
}

double Number(const json& document, const char* member, double fallback) {
  const auto found = document.find(member);
  if (found == document.end()) return fallback;
  if (!found->is_number()) Wrong(member, "a number");
  return found->get<double>();
}

void ReadBool(const json& document, const char* member, bool& value) {
  const auto found = document.find(member);
  if (found == document.end()) return;
  if (!found->is_boolean()) Wrong(member, "true or false");
  value = found->get<bool>();
}

// `value` held to lo ... hi (NaN: `fallback`), with a warning when it was not inside.
float Clamped(const char* member, double value, double lo, double hi, double fallback) {
  // std::clamp would hand NaN back, so it is replaced first. NaN also compares unequal to the
  // value held, so the warning is still logged.
  const double held = std::isnan(value) ? fallback : std::clamp(value, lo, hi);
  if (held != value) Held(member, value, held);
  return static_cast<float>(held);
}

}  // namespace

RenderPipelineAsset RenderPipelineAsset::FromJson(std::string_view text) {
  if (text.size() > kMaxBytes) {
    throw RenderPipelineAssetError(
        fmt::format("pipeline asset: {} bytes is more than {}", text.size(), kMaxBytes));
  }
  // With false as the last argument a syntax error gives a discarded value instead of a parser
  // exception, so callers see just the one error type.
  const json document = json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    throw RenderPipelineAssetError("pipeline asset: not a JSON object");
  }
  RenderPipelineAsset asset;
  ReadBool(document, "supportsMainLightShadows", asset.supportsMainLightShadows);
  ReadBool(document, "supportsSoftShadows", asset.supportsSoftShadows);

  const double resolution =
      Number(document, "mainLightShadowmapResolution", asset.mainLightShadowmapResolution);
  if (resolution != std::floor(resolution)) Wrong("mainLightShadowmapResolution", "a whole number");
  // The range is applied while the number is still a double, so the cast to int cannot overflow:
  // 1e12 becomes 4096.
  asset.mainLightShadowmapResolution =
      static_cast<int>(Clamped("mainLightShadowmapResolution", resolution, kMinShadowmapResolution,
                               kMaxShadowmapResolution, kMinShadowmapResolution));

  asset.shadowDistance =
      Clamped("shadowDistance", Number(document, "shadowDistance", asset.shadowDistance), 0,
              kMaxShadowDistance, 0);

  const double cascades = Number(document, "shadowCascadeCount", asset.shadowCascadeCount);
  if (cascades != std::floor(cascades)) Wrong("shadowCascadeCount", "a whole number");
  // Rounds down to a supported count: 3 gives 2, 9 gives 4, and 0 or less gives 1, each with a
  // warning.
  asset.shadowCascadeCount = cascades >= 4 ? 4 : (cascades >= 2 ? 2 : 1);
  if (asset.shadowCascadeCount != cascades)
    Held("shadowCascadeCount", cascades, asset.shadowCascadeCount);

  asset.cascade2Split =
      Clamped("cascade2Split", Number(document, "cascade2Split", asset.cascade2Split), 0, 1, 0.25);
  if (const auto found = document.find("cascade4Split"); found != document.end()) {
    if (!found->is_array() || found->size() != 3 ||
        !std::all_of(found->begin(), found->end(), [](const json& v) { return v.is_number(); })) {
      Wrong("cascade4Split", "three numbers [a, b, c]");
    }
    float previous = 0;
    float split[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
      // The previous split is the lower bound, so the splits never decrease, though they may be
      // equal: [0.5, 0.2, 2] becomes 0.5, 0.5, 1 with two warnings.
      split[i] = Clamped("cascade4Split", (*found)[i].get<double>(), previous, 1, previous);
      previous = split[i];
    }
    asset.cascade4Split = {split[0], split[1], split[2]};
  }
  return asset;
}

}  // namespace engine
