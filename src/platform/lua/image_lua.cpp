/*
 * Binds graphics, images and raw images to scripts. Colour, raycast and tween members are bound
 * once on Graphic, which Image and RawImage name as their base. Image's enums cross as text,
 * converted through the two name tables below in both directions.
 */
#include <array>
#include <string>
#include <string_view>

#include "platform/engine/engine.hpp"
#include "platform/engine/graphic.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/raw_image.hpp"
#include "platform/engine/tween_service.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/enum_names.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {
namespace {

// The position of a name is its enum value, so this order must match Image::Type: "Sliced" is read
// and written as 1. Swapping two names would silently select the wrong type, and a value past the
// end of the table reads as an empty string.
constexpr std::array<std::string_view, 3> kImageTypes{"Simple", "Sliced", "Filled"};
// Bound to the order of Image::FillMethod in the same way: "Radial360" stands for 2.
constexpr std::array<std::string_view, 3> kFillMethods{"Horizontal", "Vertical", "Radial360"};

}  // namespace

// Colours and rectangles go out as copies (a handle into the component would dangle once it
// is destroyed): a script tints a graphic by assigning a new colour.
void RegisterGraphic(Registry& registry) {
  using engine::Graphic;
  // Changing a channel of a colour that was read alters only the script's copy; the graphic
  // changes when the colour is assigned back through set_color.
  ClassBinding<Graphic, engine::Behaviour>(registry, "Graphic")
      .Property(
          "color", [](const Graphic& graphic) { return graphic.color(); }, &Graphic::set_color)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Method("SetAllDirty", &Graphic::SetAllDirty)
      // Colour tweens of the graphic (images, raw images, texts); each returns the tween, tied
      // to it.
      .Method("DOFade",
              [](Graphic& g, float alpha, double duration) {
                // The tween service comes from the graphic's own engine, not from the current one,
                // so the tween runs in the engine its target belongs to.
                return TweenHandle(g.engine().tweens().Fade(g, alpha, duration));
              })
      .Method("DOColor", [](Graphic& g, engine::Color to, double duration) {
        return TweenHandle(g.engine().tweens().Color(g, to, duration));
      });
}

void RegisterImage(Registry& registry) {
  using engine::Image;
  ClassBinding<Image, engine::Graphic>(registry, "Image")
      .Note(
          "type is \"Simple\", \"Sliced\" or \"Filled\"; fillMethod \"Horizontal\", \"Vertical\" "
          "or \"Radial360\". SetNativeSize gives one canvas unit per sprite pixel.")
      .Property("sprite", &Image::sprite, &Image::set_sprite)
      .Property(
          "type", [](const Image& image) { return EnumName(kImageTypes, image.type()); },
          [](Image& image, const std::string& name) {
            // EnumFromName throws on an unknown name before set_type is called, so a misspelt type
            // leaves the image unchanged and the error lists the three valid names.
            image.set_type(EnumFromName<Image::Type>(kImageTypes, name, "image type"));
          })
      .Property(
          "fillMethod",
          [](const Image& image) { return EnumName(kFillMethods, image.fillMethod()); },
          [](Image& image, const std::string& name) {
            // As with type, a bad name throws before the setter runs and the old fill method
            // stays.
            image.set_fillMethod(
                EnumFromName<Image::FillMethod>(kFillMethods, name, "fill method"));
          })
      .Property("fillAmount", &Image::fillAmount, &Image::set_fillAmount)
      .Property("fillOrigin", &Image::fillOrigin, &Image::set_fillOrigin)
      .Property("fillClockwise", &Image::fillClockwise, &Image::set_fillClockwise)
      .Property("preserveAspect", &Image::preserveAspect, &Image::set_preserveAspect)
      .Method("SetNativeSize", &Image::SetNativeSize);
}

void RegisterRawImage(Registry& registry) {
  using engine::RawImage;
  // uvRect is read as a copy, so moving or resizing the rectangle means assigning a whole new one;
  // editing the one that was read has no effect on the image.
  ClassBinding<RawImage, engine::Graphic>(registry, "RawImage")
      .Property("texture", &RawImage::texture, &RawImage::set_texture)
      .Property(
          "uvRect", [](const RawImage& raw) { return raw.uvRect(); }, &RawImage::set_uvRect);
}

}  // namespace lua
