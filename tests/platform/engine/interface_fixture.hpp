#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_fixture.hpp"
#include "platform/engine/canvas_draw_lists.hpp"
#include "platform/engine/interface_asset_source.hpp"
#include "platform/engine/interface_components.hpp"

namespace engine_testing {

// Pictures by address for templates: textures made in the test, each pixel as the test paints
// it; an unknown address is refused as the content system refuses it.
class FakePictures final : public engine::InterfaceAssetSource {
 public:
  std::map<std::string, std::shared_ptr<engine::Texture2D>> textures;

  std::shared_ptr<engine::Sprite> LoadSprite(const std::string& address, const std::string&,
                                             engine::Vector4 border) override {
    auto texture = LoadTexture(address);
    const engine::Rect whole{0, 0, static_cast<float>(texture->width()),
                             static_cast<float>(texture->height())};
    return engine::Sprite::Create(texture, whole, {0.5F, 0.5F}, border);
  }
  std::shared_ptr<engine::Texture2D> LoadTexture(const std::string& address) override {
    const auto found = textures.find(address);
    if (found == textures.end()) throw std::runtime_error("no asset at " + address);
    return found->second;
  }
};

// An engine that reads interface templates, with pictures from FakePictures, drawn on a
// 200 x 100 screen.
class InterfaceTest : public EngineTest {
 protected:
  static constexpr engine::Vector2Int kScreen{200, 100};

  InterfaceTest() {
    engine::RegisterInterfaceComponents(engine.components());
    engine.set_interfaceAssets(&pictures);
  }
  ~InterfaceTest() override { engine.set_interfaceAssets(nullptr); }

  engine::GameObject& Make(const nlohmann::json& document) { return engine.Instantiate(document); }
  std::vector<engine::CanvasDrawList> Lists() {
    return engine::BuildCanvasDrawLists(engine, kScreen);
  }
  // The items of the one canvas there is.
  std::vector<engine::CanvasDrawItem> Items() {
    auto lists = Lists();
    if (lists.size() != 1) throw std::logic_error("expected one canvas");
    return lists.front().items;
  }

  FakePictures pictures;
};

// A list given as a braced list of one element is that element under clang and an array of it
// under gcc (nlohmann::json's initializer-list rule); both mean the one-element list.
inline nlohmann::json AsList(nlohmann::json items) {
  return items.is_array() ? items : nlohmann::json::array({std::move(items)});
}

// A template node: {"name", "components": [...], "children": [...]}.
inline nlohmann::json Node(const std::string& name, nlohmann::json components,
                           nlohmann::json children = nlohmann::json::array()) {
  return {{"name", name},
          {"components", AsList(std::move(components))},
          {"children", AsList(std::move(children))}};
}

inline nlohmann::json Placed(nlohmann::json anchorMin, nlohmann::json anchorMax,
                             nlohmann::json sizeDelta, nlohmann::json anchoredPosition = {0, 0},
                             nlohmann::json pivot = {0.5, 0.5}) {
  return {{"type", "RectTransform"},
          {"fields",
           {{"anchorMin", std::move(anchorMin)},
            {"anchorMax", std::move(anchorMax)},
            {"sizeDelta", std::move(sizeDelta)},
            {"anchoredPosition", std::move(anchoredPosition)},
            {"pivot", std::move(pivot)}}}};
}

inline nlohmann::json Plain(const std::string& type,
                            nlohmann::json fields = nlohmann::json::object()) {
  return {{"type", type}, {"fields", std::move(fields)}};
}

}  // namespace engine_testing
