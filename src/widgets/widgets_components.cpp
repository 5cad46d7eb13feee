/*
 * Tells the component registry which fields of each widget can be set from content, and turns JSON
 * into the types that need more than a plain copy. Plain members and references are registered by
 * member pointer; curves, picture lists and animated properties go through the converters in the
 * unnamed namespace. A converter checks the shape and size of its input and throws
 * std::invalid_argument on the first fault. It builds a complete value before the field is
 * assigned, so a failed conversion leaves the component's old value in place.
 */
#include "widgets/widgets_components.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/component_registry.hpp"
#include "platform/engine/grid_layout_fields.hpp"
#include "widgets/camera_shake.hpp"
#include "widgets/coin_fly.hpp"
#include "widgets/grid_layouy_group_mid.hpp"
#include "widgets/image_anim.hpp"
#include "widgets/keyboardtest2.hpp"
#include "widgets/mesh_conbine.hpp"
#include "widgets/my_slider.hpp"
#include "widgets/page_scroll.hpp"
#include "widgets/rotate.hpp"
#include "widgets/sao_guang.hpp"
#include "widgets/scroll_to_draw.hpp"
#include "widgets/toast.hpp"
#include "widgets/uv_modifier.hpp"

namespace {

using nlohmann::json;

// The error text in ToCurve spells this number out, so the two change together.
constexpr std::size_t kMaxCurveKeys = 256;
// Shared by picture lists and property lists, whose error texts both repeat the number.
constexpr std::size_t kMaxListEntries = 4096;

// The check is needed because get<float> would also accept a boolean and turn it into 0 or 1.
float Number(const json& value) {
  if (!value.is_number()) throw std::invalid_argument("expected a number");
  return value.get<float>();
}

// An empty list is accepted and gives a curve without keys.
engine::AnimationCurve ToCurve(const json& value) {
  if (!value.is_array() || value.size() > kMaxCurveKeys) {
    throw std::invalid_argument("a curve is a list of at most 256 keys");
  }
  engine::AnimationCurve curve;
  for (const json& key : value) {
    // Three numbers are refused, as a lone tangent would not say which side it belongs to.
    if (!key.is_array() || (key.size() != 2 && key.size() != 4)) {
      throw std::invalid_argument("a curve key is [time, value] or [time, value, in, out]");
    }
    // [0, 1] becomes time 0 and value 1 with both tangents 0; [0, 1, 2, 3] also sets the tangent
    // in to 2 and the tangent out to 3.
    engine::Keyframe frame{Number(key[0]), Number(key[1]), 0, 0};
    if (key.size() == 4) {
      frame.inTangent = Number(key[2]);
      frame.outTangent = Number(key[3]);
    }
    // A negative result means the key was not added. The whole curve is then refused rather than
    // kept with a key short.
    if (curve.AddKey(frame) < 0) throw std::invalid_argument("two curve keys at one time");
  }
  return curve;
}

// Keeps the order of the list, which matters to the reel: a picture's index picks its progress
// entry and is what targetIndex is compared with.
std::vector<engine::WeakRef<engine::Image>> ToImages(const json& value,
                                                     const engine::DocumentContext& document) {
  if (!value.is_array() || value.size() > kMaxListEntries) {
    throw std::invalid_argument("a picture list is a list of at most 4096 references");
  }
  std::vector<engine::WeakRef<engine::Image>> images;
  for (const json& entry : value) {
    images.emplace_back(
        engine::ComponentRegistry::ResolveReference<engine::Image>(entry, document));
  }
  return images;
}

// [{"name": "_Color", "type": "Color", "enable": true}, ...]
std::vector<ImageAnim::Data> ToAnimatedProperties(const json& value) {
  if (!value.is_array() || value.size() > kMaxListEntries) {
    throw std::invalid_argument("Property is a list of at most 4096 entries");
  }
  std::vector<ImageAnim::Data> entries;
  for (const json& entry : value) {
    // The object test comes first because value() throws its own exception type on anything else.
    // A missing member reads as null and so fails the same test as one of the wrong type, which
    // also makes the plain lookups below valid.
    if (!entry.is_object() || !entry.value("name", json()).is_string() ||
        !entry.value("type", json()).is_string() || !entry.value("enable", json()).is_boolean()) {
      throw std::invalid_argument(
          "a Property entry is {\"name\": text, \"type\": text, \"enable\": bool}");
    }
    // The type is taken as any text, and further members of the entry are ignored.
    entries.push_back({entry["name"].get<std::string>(), entry["type"].get<std::string>(),
                       entry["enable"].get<bool>()});
  }
  return entries;
}

}  // namespace

// The quoted names are the ones content uses, so renaming a C++ class or member must leave its
// string as it is.
void RegisterWidgetComponents(engine::ComponentRegistry& registry) {
  auto grid = registry.Register<GridLayouyGroupMid>("GridLayouyGroupMid");
  // The grid's fields are added by a shared helper, which continues the registration begun above.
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
  // Only the settings are registered. Start builds progress and AniPosV3 from totalImgCount and
  // elementHeight, so those lists are not content's to give.
  registry.Register<ScrollToDraw>("ScrollToDraw")
      .Reference("DrowBtn", &ScrollToDraw::DrowBtn)
      .Field("ArardImgArr",
             [](ScrollToDraw& reel, const json& value, const engine::DocumentContext& document) {
               reel.ArardImgArr = ToImages(value, document);
             })
      .Field("AniMoveSpeed", &ScrollToDraw::AniMoveSpeed)
      .Field("targetIndex", &ScrollToDraw::targetIndex)
      .Field("totalImgCount", &ScrollToDraw::totalImgCount)
      .Field("elementHeight", &ScrollToDraw::elementHeight);
  // The queue and the screen width are left out, being state the toast fills in for itself at run
  // time.
  registry.Register<Toast>("Toast")
      .Reference("messageText", &Toast::messageText)
      .Reference("backgroundTransform", &Toast::backgroundTransform)
      .Reference("animator", &Toast::animator);
  registry.Register<ImageAnim>("ImageAnim")
      .Field("Property", [](ImageAnim& anim, const json& value) {
        // Replaces the whole list; entries are not merged with those already there.
        anim.Property = ToAnimatedProperties(value);
      });
  registry.Register<UVModifier>("UVModifier").Reference("img", &UVModifier::img);
  registry.Register<SaoGuang>("SaoGuang")
      .Reference("image", &SaoGuang::image)
      .Field("_value", &SaoGuang::_value);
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
  registry.Register<Rotate>("Rotate")
      .Field("direction", &Rotate::direction)
      .Field("speed", &Rotate::speed);
  registry.Register<MeshConbine>("MeshConbine");
  registry.Register<KEYBOARDTEST2>("KEYBOARDTEST2")
      .Reference("displayText", &KEYBOARDTEST2::displayText)
      .Reference("button", &KEYBOARDTEST2::button);
}
