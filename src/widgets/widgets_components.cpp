#include "widgets/widgets_components.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/component_registry.hpp"
#include "platform/engine/grid_layout_fields.hpp"
#include "widgets/camera_shake.hpp"
#include "widgets/coin_fly.hpp"
#include "widgets/grid_layouy_group_mid.hpp"
#include "widgets/mesh_conbine.hpp"
#include "widgets/my_slider.hpp"
#include "widgets/page_scroll.hpp"

namespace {

using nlohmann::json;

constexpr std::size_t kMaxCurveKeys = 256;

float Number(const json& value) {
  if (!value.is_number()) throw std::invalid_argument("expected a number");
  return value.get<float>();
}

engine::AnimationCurve ToCurve(const json& value) {
  if (!value.is_array() || value.size() > kMaxCurveKeys) {
    throw std::invalid_argument("a curve is a list of at most 256 keys");
  }
  engine::AnimationCurve curve;
  for (const json& key : value) {
    if (!key.is_array() || (key.size() != 2 && key.size() != 4)) {
      throw std::invalid_argument("a curve key is [time, value] or [time, value, in, out]");
    }
    engine::Keyframe frame{Number(key[0]), Number(key[1]), 0, 0};
    if (key.size() == 4) {
      frame.inTangent = Number(key[2]);
      frame.outTangent = Number(key[3]);
    }
    if (curve.AddKey(frame) < 0) throw std::invalid_argument("two curve keys at one time");
  }
  return curve;
}

}  // namespace

void RegisterWidgetComponents(engine::ComponentRegistry& registry) {
  auto grid = registry.Register<GridLayouyGroupMid>("GridLayouyGroupMid");
  engine::GridLayoutFields(grid);
  registry.Register<CoinFly>("CoinFly")
      .Reference("sprite", &CoinFly::sprite)
      .Field("animationCurve",
             [](CoinFly& coin, const json& value) { coin.animationCurve = ToCurve(value); })
      .Field("path", [](CoinFly& coin, const json& value) { coin.path = ToCurve(value); })
      .Field("pathY", [](CoinFly& coin, const json& value) { coin.pathY = ToCurve(value); })
      .Reference("startPos", &CoinFly::startPos)
      .Reference("endPos", &CoinFly::endPos)
      .Field("pointCount", &CoinFly::pointCount)
      .Field("flyTime", &CoinFly::flyTime)
      .Field("maxOffset", &CoinFly::maxOffset)
      .Reference("content", &CoinFly::content);
  registry.Register<PageScroll>("PageScroll")
      .Reference("scrollRect", &PageScroll::scrollRect)
      .Field("VerticalSensitivity", &PageScroll::VerticalSensitivity)
      .Field("Speed", &PageScroll::Speed)
      .Field("SingleItemWidth", &PageScroll::SingleItemWidth)
      .Reference("content", &PageScroll::content)
      .Field("DragMinValue", &PageScroll::DragMinValue)
      .Field("PageNum", &PageScroll::PageNum);
  registry
      .Register<MySlider>("MySlider")
      // The fill is a member of the slider base, so it is resolved here by hand.
      .Field("fillRect",
             [](MySlider& slider, const json& value, const engine::DocumentContext& document) {
               slider.fillRect = engine::ComponentRegistry::ResolveReference<engine::RectTransform>(
                   value, document);
             })
      .Field("curve", [](MySlider& slider, const json& value) { slider.curve = ToCurve(value); })
      .Field("UseCurve", &MySlider::UseCurve)
      .Field("displayMinValue", &MySlider::displayMinValue);
  registry.Register<CameraShake>("CameraShake")
      .Field("Distance", &CameraShake::Distance)
      .Field("GravityScale", &CameraShake::GravityScale);
  registry.Register<MeshConbine>("MeshConbine");
}
