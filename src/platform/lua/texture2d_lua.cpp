#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/engine/color.hpp"
#include "platform/engine/texture.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {
namespace {

std::uint8_t Channel(float value) {
  const float clamped = std::isnan(value) ? 0.0F : std::fmin(std::fmax(value, 0.0F), 1.0F);
  return static_cast<std::uint8_t>(std::lround(clamped * 255.0F));
}

engine::Color ToColor(engine::Color32 c) {
  return {static_cast<float>(c.r) / 255.0F, static_cast<float>(c.g) / 255.0F,
          static_cast<float>(c.b) / 255.0F, static_cast<float>(c.a) / 255.0F};
}

}  // namespace

// Pixels cross as Color (0 to 1 per channel, clamped on the way in) from the lower-left corner.
void RegisterTexture2D(Registry& registry) {
  using engine::Texture2D;
  ClassBinding<Texture2D, engine::Object>(registry, "Texture2D")
      .Note("Apply does nothing: pixels are drawn from as soon as they are set.")
      .Factory([](int width, int height) { return std::make_shared<Texture2D>(width, height); })
      .Property("width", &Texture2D::width)
      .Property("height", &Texture2D::height)
      .Method("GetPixel", [](const Texture2D& texture, int x,
                             int y) { return ToColor(texture.GetPixel(x, y)); })
      .Method("SetPixel",
              [](Texture2D& texture, int x, int y, const engine::Color& color) {
                texture.SetPixel(
                    x, y, {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)});
              })
      // Pixels are drawn from as soon as they are set: there is nothing to upload, and scripts
      // written for a device call it after their changes.
      .Method("Apply", [](const Texture2D&) {});
}

// Image files as the bytes of a Lua string.
void RegisterImageConversion(Registry& registry) {
  using engine::Texture2D;
  ClassBinding<ImageConversion>(registry, "ImageConversion")
      .StaticMethod("LoadImage",
                    [](Texture2D& texture, const std::string& bytes) {
                      return texture.LoadImage(std::span(
                          reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
                    })
      .StaticMethod("EncodeToPNG", [](const Texture2D& texture) {
        const auto png = texture.EncodeToPNG();
        return std::string(png.begin(), png.end());
      });
}

}  // namespace lua
