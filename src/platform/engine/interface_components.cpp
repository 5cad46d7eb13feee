/*
 * Binds the field names of interface documents to settings on components. The helpers at the top
 * each turn one JSON value into an engine type and throw std::invalid_argument, saying which form
 * they wanted, when its shape is wrong. The registering functions below them attach small
 * functions built on those helpers to each component type, and these run only when a document sets
 * the field. Pictures take a longer way: the value is parsed into a reference, the engine's asset
 * source is asked for it, and a failed load is logged and leaves the component with a null
 * picture.
 */
#include "platform/engine/interface_components.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/animator.hpp"
#include "platform/engine/button.hpp"
#include "platform/engine/canvas.hpp"
#include "platform/engine/canvas_renderer.hpp"
#include "platform/engine/component_registry.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/event_trigger.hpp"
#include "platform/engine/graphic.hpp"
#include "platform/engine/grid_layout_fields.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/mask.hpp"
#include "platform/engine/raw_image.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/engine/scroll_rect.hpp"
#include "platform/engine/slider.hpp"
#include "platform/engine/text.hpp"

namespace engine {
namespace {

using nlohmann::json;

// Tests the type first because the JSON library's own conversion to float would also take a
// boolean, turning true into 1. Integers pass; those a float cannot hold exactly are rounded.
float Number(const json& value) {
  if (!value.is_number()) throw std::invalid_argument("expected a number");
  return value.get<float>();
}

// Takes exactly two numbers: [1] and [1, 2, 3] are both refused, not padded or cut.
Vector2 ToVector2(const json& value) {
  if (!value.is_array() || value.size() != 2) throw std::invalid_argument("expected [x, y]");
  return {Number(value[0]), Number(value[1])};
}

// The order is left, bottom, right, top, stored as x, y, z, w; a picture's "border" is read
// through here.
Vector4 ToVector4(const json& value) {
  if (!value.is_array() || value.size() != 4) {
    throw std::invalid_argument("expected [left, bottom, right, top]");
  }
  return {Number(value[0]), Number(value[1]), Number(value[2]), Number(value[3])};
}

// Alpha left out means opaque: [1, 0.5, 0] gives (1, 0.5, 0, 1). The 0 to 1 range is named in the
// message but not enforced here, so a larger number is passed on as written.
Color ToColor(const json& value) {
  if (!value.is_array() || (value.size() != 3 && value.size() != 4)) {
    throw std::invalid_argument("a colour is [r, g, b, a] from 0 to 1");
  }
  return {Number(value[0]), Number(value[1]), Number(value[2]),
          value.size() == 4 ? Number(value[3]) : 1.0F};
}

// The last two numbers are a size, not the opposite corner: [0.5, 0, 0.5, 1] starts at x 0.5 and
// ends at x 1.
Rect ToRect(const json& value) {
  if (!value.is_array() || value.size() != 4) {
    throw std::invalid_argument("expected [x, y, width, height]");
  }
  return {Number(value[0]), Number(value[1]), Number(value[2]), Number(value[3])};
}

// The position of a name in `names` becomes the enumerator's value, so each caller must list the
// names in the order of the enum's values, counting from 0 without gaps. Matching is exact,
// including case. A value that is not a string, or is not in the list, falls through to the error.
template <class Enum, std::size_t N>
Enum ToEnum(const json& value, const std::array<std::string_view, N>& names) {
  std::string known;
  if (value.is_string()) {
    // Borrows the string without copying it; get_ref requires the value to hold that very type,
    // which the is_string test has just ensured.
    const auto& text = value.get_ref<const std::string&>();
    for (std::size_t index = 0; index < N; ++index) {
      if (text == names[index]) return static_cast<Enum>(index);
    }
  }
  // Joins the names for the message, for instance "expected one of Wrap, Overflow".
  for (const auto name : names) known += (known.empty() ? "" : ", ") + std::string(name);
  throw std::invalid_argument("expected one of " + known);
}

// A picture as the document asks for it, before anything is loaded. An empty `sprite` stands for
// the whole texture at `address`.
struct AssetReference {
  std::string address;
  std::string sprite;
  Vector4 border;
};

// Checks that "asset" exists before indexing it, since operator[] on a const object must not be
// given a missing key.
AssetReference ToAssetReference(const json& value) {
  if (!value.is_object() || !value.contains("asset") || !value["asset"].is_string()) {
    throw std::invalid_argument(R"(a picture is {"asset": "Assets/.../name.png"})");
  }
  AssetReference reference{value["asset"].get<std::string>(), {}, {}};
  // Goes through every member so that a misspelt one is refused by name; looking up only the known
  // ones would let the mistake pass in silence.
  for (const auto& [key, member] : value.items()) {
    if (key == "sprite") {
      if (!member.is_string()) throw std::invalid_argument("\"sprite\" names a sprite of an atlas");
      reference.sprite = member.get<std::string>();
    } else if (key == "border") {
      reference.border = ToVector4(member);
    } else if (key != "asset") {
      throw std::invalid_argument("unknown member '" + key + "' of a picture");
    }
  }
  return reference;
}

// A picture that cannot be had leaves the graphic without one (it draws its colour), logged:
// one missing file should not take the whole template with it. The line says where in the
// document the picture was asked for, so that its author finds the field.
template <class Load>
auto LoadPicture(const Component& component, const AssetReference& reference,
                 const DocumentContext& document, std::string_view type, std::string_view field,
                 Load load) -> decltype(load(std::declval<InterfaceAssetSource&>())) {
  // Null when the engine has been given no source; `reason` then keeps its first text and goes
  // into the log line.
  InterfaceAssetSource* source = component.engine().interfaceAssets();
  std::string reason = "nothing loads interface assets";
  if (source != nullptr) {
    try {
      return load(*source);
    } catch (const std::exception& error) {
      // Copied into a string because the text behind what() may not outlive the handler, while the
      // log line is written after it.
      reason = error.what();
    }
  }
  Log::Error(component.gameObject().name() + " cannot show " + reference.address + ": " + reason +
             " (object \"" + document.PathOf(component.gameObject()) + "\", component \"" +
             std::string(type) + "\", field \"" + std::string(field) + "\")");
  // Becomes a null pointer of the loader's own return type. The callers hand it straight to their
  // setter, so it also replaces a picture set earlier.
  return nullptr;
}

// Adds the fields the graphic types have in common, so that Graphic, Image, RawImage and Text read
// them alike.
template <class T>
void GraphicFields(ComponentRegistry::TypeEntry<T>& entry) {
  entry.Field("color", [](T& graphic, const json& value) { graphic.set_color(ToColor(value)); })
      .Field("raycastTarget",
             [](T& graphic, const json& value) { graphic.raycastTarget = value.get<bool>(); });
  // Decided at compile time: for a type not derived from MaskableGraphic the block is dropped, so
  // the type need not have a `maskable` member to compile.
  if constexpr (std::is_base_of_v<MaskableGraphic, T>) {
    entry.Field("maskable",
                [](T& graphic, const json& value) { graphic.maskable = value.get<bool>(); });
  }
}

// A field is given as a member pointer where the value can be stored as it is, and as a function
// where it needs one of the shape checks above, a setter or a clamp.
void RegisterLayout(ComponentRegistry& registry) {
  // These vectors are read by Vector3's own JSON conversion, not by the helpers above, so that
  // conversion decides which shapes are accepted.
  registry.Register<Transform>("Transform")
      .Field("localPosition",
             [](Transform& t, const json& v) { t.set_localPosition(v.get<Vector3>()); })
      .Field("localScale", [](Transform& t, const json& v) { t.set_localScale(v.get<Vector3>()); })
      .Field("localEulerAngles",
             [](Transform& t, const json& v) { t.set_localEulerAngles(v.get<Vector3>()); });
  // The fields may come in any order, since each writes one member and the rectangle is worked out
  // from them together at layout. With both anchors equal on an axis, `sizeDelta` is the size
  // there; with anchors apart it is added to the span between them.
  registry.Register<RectTransform>("RectTransform")
      .Field("anchorMin", [](RectTransform& rt, const json& v) { rt.anchorMin = ToVector2(v); })
      .Field("anchorMax", [](RectTransform& rt, const json& v) { rt.anchorMax = ToVector2(v); })
      .Field("pivot", [](RectTransform& rt, const json& v) { rt.pivot = ToVector2(v); })
      .Field("anchoredPosition",
             [](RectTransform& rt, const json& v) { rt.anchoredPosition = ToVector2(v); })
      .Field("sizeDelta", [](RectTransform& rt, const json& v) { rt.sizeDelta = ToVector2(v); });
  registry.Register<Canvas>("Canvas")
      .Field("renderMode",
             [](Canvas& canvas, const json& v) {
               // "ScreenSpaceCamera" is at index 1 and so yields the enumerator whose value is 1;
               // a change to the order of Canvas::RenderMode has to be made in this list too.
               canvas.renderMode = ToEnum<Canvas::RenderMode>(
                   v, std::array<std::string_view, 2>{"ScreenSpaceOverlay", "ScreenSpaceCamera"});
             })
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("scaleFactor",
             [](Canvas& canvas, const json& v) { canvas.set_scaleFactor(Number(v)); });
  registry.Register<CanvasScaler>("CanvasScaler")
      .Field("referenceResolution",
             [](CanvasScaler& scaler, const json& v) { scaler.referenceResolution = ToVector2(v); })
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  registry.Register<GraphicRaycaster>("GraphicRaycaster");
  registry.Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  registry.Register<CanvasRenderer>("CanvasRenderer");
  registry.Register<Mask>("Mask").Field("showMaskGraphic", &Mask::showMaskGraphic);
  registry.Register<RectMask2D>("RectMask2D");
  // `content` and `viewport` are bound with Reference, not Field, since they point to something
  // else in the interface where the other fields hold plain values.
  registry.Register<ScrollRect>("ScrollRect")
      .Reference("content", &ScrollRect::content)
      .Reference("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("inertia", &ScrollRect::inertia)
      .Field("movementType",
             [](ScrollRect& scroll, const json& v) {
               scroll.movementType = ToEnum<ScrollRect::MovementType>(
                   v, std::array<std::string_view, 3>{"Unrestricted", "Elastic", "Clamped"});
             })
      .Field("elasticity",
             [](ScrollRect& scroll, const json& v) {
               const float seconds = Number(v);
               // Values that are not finite are sorted out before the clamp, because std::clamp
               // would hand a NaN back unchanged. So 90 becomes 60 and -1 becomes 0, but infinity
               // becomes 0.1, not 60.
               scroll.elasticity = std::isfinite(seconds) ? std::clamp(seconds, 0.0F, 60.0F) : 0.1F;
             })
      .Field("decelerationRate", [](ScrollRect& scroll, const json& value) {
        // Kept between 0 and 1, so 1.5 is stored as 1 and -0.2 as 0.
        scroll.decelerationRate = std::clamp(Number(value), 0.0F, 1.0F);
      });
  // The entry needs a name here because GridLayoutFields adds the fields to it from outside this
  // chain.
  auto grid = registry.Register<GridLayoutGroup>("GridLayoutGroup");
  GridLayoutFields(grid);
}

// Each type's entry is kept in a variable so that GraphicFields can add the common fields first
// and the type's own can follow on the same entry.
void RegisterGraphics(ComponentRegistry& registry) {
  auto graphic = registry.Register<Graphic>("Graphic");
  GraphicFields(graphic);

  auto image = registry.Register<Image>("Image");
  GraphicFields(image);
  image
      .Field(
          "sprite",
          [](Image& target, const json& v, const DocumentContext& document) {
            // Parsed before LoadPicture and so outside its try block: a malformed value throws to
            // whoever applies the document, while a well-formed one whose picture cannot be loaded
            // is only logged.
            const AssetReference reference = ToAssetReference(v);
            target.set_sprite(LoadPicture(
                target, reference, document, "Image", "sprite", [&](InterfaceAssetSource& source) {
                  // Capturing by reference is enough, as the loader is called before LoadPicture
                  // returns and `reference` is still alive then.
                  return source.LoadSprite(reference.address, reference.sprite, reference.border);
                }));
          })
      .Field("type",
             [](Image& target, const json& v) {
               target.set_type(ToEnum<Image::Type>(
                   v, std::array<std::string_view, 3>{"Simple", "Sliced", "Filled"}));
             })
      .Field("fillMethod",
             [](Image& target, const json& v) {
               // Index 2, "Radial360", must stay the enumerator with value 2; `fillOrigin` below
               // is a bare integer with no list of names to check it against.
               target.set_fillMethod(ToEnum<Image::FillMethod>(
                   v, std::array<std::string_view, 3>{"Horizontal", "Vertical", "Radial360"}));
             })
      .Field("fillOrigin",
             [](Image& target, const json& v) { target.set_fillOrigin(v.get<int>()); })
      .Field("fillClockwise",
             [](Image& target, const json& v) { target.set_fillClockwise(v.get<bool>()); })
      .Field("fillAmount", [](Image& target, const json& v) { target.set_fillAmount(Number(v)); })
      .Field("preserveAspect",
             [](Image& target, const json& v) { target.set_preserveAspect(v.get<bool>()); });

  auto raw = registry.Register<RawImage>("RawImage");
  GraphicFields(raw);
  raw.Field("texture",
            [](RawImage& target, const json& v, const DocumentContext& document) {
              // Uses the same picture form as Image, but only the address is handed to the source;
              // "sprite" and "border" are still checked for shape.
              const AssetReference reference = ToAssetReference(v);
              target.set_texture(LoadPicture(target, reference, document, "RawImage", "texture",
                                             [&](InterfaceAssetSource& source) {
                                               return source.LoadTexture(reference.address);
                                             }));
            })
      .Field("uvRect", [](RawImage& target, const json& v) { target.set_uvRect(ToRect(v)); });

  auto text = registry.Register<Text>("Text");
  GraphicFields(text);
  // A value that is not a string makes the JSON library throw its own type error, not the
  // std::invalid_argument of the helpers above.
  text.Field("text", [](Text& target, const json& v) { target.set_text(v.get<std::string>()); })
      .Field("font", [](Text& target, const json& v) { target.set_font(v.get<std::string>()); })
      .Field("fontSize",
             [](Text& target, const json& v) {
               // A size far out of range is drawn clamped (and logged then), not refused.
               const float size = Number(v);
               // The clamp has to come before the cast, since converting a float outside int's
               // range is undefined behaviour. The cast drops the fraction, so 24.9 becomes 24.
               target.set_fontSize(static_cast<int>(std::clamp(size, -1.0e6F, 1.0e6F)));
             })
      .Field("lineSpacing", [](Text& target, const json& v) { target.set_lineSpacing(Number(v)); })
      .Field("alignment",
             [](Text& target, const json& v) {
               // Three rows of three, so the value is row times 3 plus column: "MiddleRight" is 1
               // * 3 + 2 = 5.
               target.set_alignment(ToEnum<Text::Anchor>(
                   v, std::array<std::string_view, 9>{"UpperLeft", "UpperCenter", "UpperRight",
                                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                      "LowerLeft", "LowerCenter", "LowerRight"}));
             })
      .Field("horizontalOverflow",
             [](Text& target, const json& v) {
               // The two overflow fields share the name "Overflow" but not the other choice:
               // "Wrap" belongs only here and "Truncate" only to the vertical one.
               target.set_horizontalOverflow(ToEnum<Text::HorizontalWrap>(
                   v, std::array<std::string_view, 2>{"Wrap", "Overflow"}));
             })
      .Field("verticalOverflow", [](Text& target, const json& v) {
        target.set_verticalOverflow(
            ToEnum<Text::VerticalWrap>(v, std::array<std::string_view, 2>{"Truncate", "Overflow"}));
      });
}

}  // namespace

// Types with a field or two, or none, are registered directly here, after the two larger groups.
void RegisterInterfaceComponents(ComponentRegistry& registry) {
  RegisterLayout(registry);
  RegisterGraphics(registry);
  registry.Register<Slider>("Slider").Field(
      "value", [](Slider& slider, const json& value) { slider.set_value(value.get<float>()); });
  registry.Register<Button>("Button").Field("interactable", &Button::interactable);
  registry.Register<EventTrigger>("EventTrigger");
  registry.Register<Animator>("Animator")
      .Field("controller",
             [](Animator& animator, const json& value) {
               // A new controller is made for each animator that sets the field, so two animators
               // given the same clips do not share one object.
               animator.runtimeAnimatorController = std::make_shared<RuntimeAnimatorController>(
                   value.get<RuntimeAnimatorController>());
             })
      .Field("parameters", [](Animator& animator, const json& value) {
        // Without this test an array would get through, since items() walks arrays as well with
        // the index as key: [true] would set a parameter called "0".
        if (!value.is_object()) throw std::invalid_argument("parameters are an object of booleans");
        // A flag that is not a boolean throws from get<bool>, by which time the parameters before
        // it have already been set.
        for (const auto& [name, flag] : value.items()) animator.SetBool(name, flag.get<bool>());
      });
}

}  // namespace engine
