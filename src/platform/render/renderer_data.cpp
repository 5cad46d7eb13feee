/*
 * Builds the list of renderer features from a JSON asset, using factories registered by type name.
 * Faults in the document as a whole throw, while a fault in one entry is logged with its index and
 * only that entry is skipped. The features keep the order of the document.
 */
#include "platform/render/renderer_data.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/engine/log.hpp"

namespace engine {

void RendererFeatureRegistry::Register(std::string type, Factory factory) {
  // Registering a type again replaces its factory.
  factories_.insert_or_assign(std::move(type), std::move(factory));
}

const RendererFeatureRegistry::Factory* RendererFeatureRegistry::Find(std::string_view type) const {
  const auto found = factories_.find(type);
  return found == factories_.end() ? nullptr : &found->second;
}

std::shared_ptr<RendererData> RendererData::FromJson(std::string_view text,
                                                     const RendererFeatureRegistry& registry,
                                                     const ShaderLibrary& shaders) {
  if (text.size() > kMaxBytes) {
    throw RendererDataError(
        fmt::format("renderer asset of {} bytes is over the limit of {}", text.size(), kMaxBytes));
  }
  const auto document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded()) throw RendererDataError("renderer asset is not JSON");
  if (!document.is_object() || !document.contains("features") || !document["features"].is_array()) {
    throw RendererDataError("renderer asset needs a \"features\" array");
  }
  const auto& list = document["features"];
  if (list.size() > kMaxFeatures) {
    throw RendererDataError(
        fmt::format("renderer asset lists {} features, more than {}", list.size(), kMaxFeatures));
  }
  // The constructor is private, which std::make_shared could not reach.
  auto data = std::shared_ptr<RendererData>(new RendererData());
  for (std::size_t index = 0; index < list.size(); ++index) {
    const auto& entry = list[index];
    const auto skip = [index](std::string_view why) {
      Log::Error(fmt::format("Renderer asset: feature {} left out: {}", index, why));
    };
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      skip("it needs a \"type\" text");
      continue;
    }
    const auto type = entry["type"].get<std::string>();
    const auto* factory = registry.Find(type);
    if (factory == nullptr) {
      skip(fmt::format("no feature type \"{}\"", type));
      continue;
    }
    try {
      // Static, so that both choices below are lasting objects and settings can refer to either
      // without a copy.
      static const nlohmann::json kNoSettings = nlohmann::json::object();
      const auto& settings = entry.contains("settings") ? entry["settings"] : kNoSettings;
      if (!settings.is_object()) throw std::invalid_argument("\"settings\" is not an object");
      auto feature = (*factory)(settings, shaders);
      if (!feature) throw std::invalid_argument("the factory made nothing");
      // The defaults apply only to absent keys; a name or active flag of the wrong type throws.
      // The feature joins the list after both reads, so a failure leaves no half-set entry behind.
      feature->name = entry.value("name", type);
      feature->isActive = entry.value("active", true);
      data->features_.push_back(std::move(feature));
    } catch (const std::exception& error) {
      skip(fmt::format("\"{}\": {}", type, error.what()));
    }
  }
  return data;
}

}  // namespace engine
