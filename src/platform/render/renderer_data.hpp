#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/render/scriptable_renderer_feature.hpp"

namespace engine {

class ShaderLibrary;

// A renderer asset that cannot be read at all; the message says why.
class RendererDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Feature types by the name a renderer asset gives them. A factory reads its settings object
// (throwing for settings it cannot use) and may find its shaders in the library.
class RendererFeatureRegistry {
 public:
  using Factory = std::function<std::unique_ptr<ScriptableRendererFeature>(
      const nlohmann::json& settings, const ShaderLibrary& shaders)>;

  void Register(std::string type, Factory factory);
  // Null for a type nobody registered.
  const Factory* Find(std::string_view type) const;

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

// The renderer asset: a JSON document in content listing its features in order,
//   {"features": [{"type": "SomeRenderFeature", "name": "...", "active": true,
//                  "settings": {...}}]}
// ("name" defaults to the type, "active" to true, "settings" to {}). A feature whose type is
// unknown or whose settings do not read is logged and left out; the others stay.
class RendererData : public Object {
 public:
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
  static constexpr std::size_t kMaxFeatures = 64;

  // Throws RendererDataError for text over kMaxBytes, not JSON, not an object with a
  // "features" array, or with more than kMaxFeatures of them.
  static std::shared_ptr<RendererData> FromJson(std::string_view text,
                                                const RendererFeatureRegistry& registry,
                                                const ShaderLibrary& shaders);

  std::vector<std::unique_ptr<ScriptableRendererFeature>>& rendererFeatures() noexcept {
    return features_;
  }
  // Marks the asset changed: the pipeline disposes and creates its features again before the
  // next frame it draws.
  void SetDirty() noexcept { dirty_ = true; }
  bool TakeDirty() noexcept { return std::exchange(dirty_, false); }

 private:
  RendererData() = default;
  std::vector<std::unique_ptr<ScriptableRendererFeature>> features_;
  bool dirty_ = true;
};

}  // namespace engine
