#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/color.hpp"
#include "platform/engine/cubemap.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/enum_names.hpp"
#include "platform/lua/name_constants.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {
namespace {

constexpr std::array<std::string_view, 6> kFaces{"PositiveX", "NegativeX", "PositiveY",
                                                 "NegativeY", "PositiveZ", "NegativeZ"};
constexpr std::array<std::string_view, 3> kFormats{"RGBA32", "RGB24", "Alpha8"};

engine::CubemapFace Face(const std::string& name) {
  return EnumFromName<engine::CubemapFace>(kFaces, name, "cubemap face");
}

std::shared_ptr<engine::Cubemap> Make(int size, const std::string& format) {
  return std::make_shared<engine::Cubemap>(
      size, EnumFromName<engine::TextureFormat>(kFormats, format, "texture format"));
}

}  // namespace

void RegisterCubemap(Registry& registry) {
  static const std::array<std::string, 6> faces{"PositiveX", "NegativeX", "PositiveY",
                                                "NegativeY", "PositiveZ", "NegativeZ"};
  static const std::array<std::string, 3> formats{"RGBA32", "RGB24", "Alpha8"};
  NameConstants(ClassBinding<CubemapFaceNames>(registry, "CubemapFace"), faces);
  NameConstants(ClassBinding<TextureFormatNames>(registry, "TextureFormat"), formats);
  using engine::Cubemap;
  ClassBinding<Cubemap, engine::Object>(registry, "Cubemap")
      .Note(
          "Six square faces kept in memory, 8 bits a channel; no mipmaps (the third constructor "
          "argument is accepted and ignored). Live cubemaps hold at most 256 MiB of pixels "
          "together.")
      .Factory(&Make)
      .Factory(
          [](int size, const std::string& format, bool /*mipChain*/) { return Make(size, format); })
      .Property("width", &Cubemap::width)
      .Property("height", &Cubemap::height)
      .Property("format", [](const Cubemap& cube) { return EnumName(kFormats, cube.format()); })
      .Method("GetPixel", [](const Cubemap& cube, const std::string& face, int x,
                             int y) { return cube.GetPixel(Face(face), x, y); })
      .Method("SetPixel",
              [](Cubemap& cube, const std::string& face, int x, int y, const engine::Color& color) {
                cube.SetPixel(Face(face), x, y, color);
              })
      .Method("Apply", &Cubemap::Apply);
}

}  // namespace lua
