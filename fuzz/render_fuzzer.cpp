// The renderer asset comes from content, and interface meshes carry positions, texture
// coordinates and clip rectangles that downloaded templates decide. The first byte picks which:
// a renderer asset document, or a draw list read from raw bytes (any float, any index) drawn
// with both kernel sets into a small target. Nothing may crash or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/engine/log.hpp"
#include "platform/render/canvas_compositor.hpp"
#include "platform/render/renderer_data.hpp"
#include "platform/render/shader.hpp"

namespace {

// Splits each input into a selector byte and a body. Asset parses the body as a renderer document
// against a registry that knows one do-nothing feature, and stops there without drawing. Draw has
// a Reader turn the body into canvas items field by field, so the order of the Take calls is the
// input format, and reordering them changes what a saved input means. The finished list then goes
// through one compositor per kernel set.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return offset_ < size_; }
  template <class T>
  T Take() {
    // Starting from zero lets a short tail fill only the first bytes: a float with 2 bytes left
    // gets those and two zero bytes, and at the end n is 0. offset_ never passes size_, so the
    // subtraction cannot wrap.
    T value{};
    const std::size_t n = std::min(sizeof(T), size_ - offset_);
    std::memcpy(&value, data_ + offset_, n);
    offset_ += n;
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

class Plain : public engine::ScriptableRendererFeature {
 public:
  void Create() override {}
  void AddRenderPasses(engine::ScriptableRenderer&, engine::RenderingData&) override {}
};

void Asset(std::string_view text) {
  // Built once and kept for all inputs, so nothing an input does may alter it.
  static const auto registry = [] {
    engine::RendererFeatureRegistry r;
    r.Register("Plain", [](const nlohmann::json& settings, const engine::ShaderLibrary&) {
      // Reading the setting exercises the typed lookup, which throws when blurRadius is present
      // but not convertible to a number.
      static_cast<void>(settings.value("blurRadius", 0.0));
      return std::make_unique<Plain>();
    });
    return r;
  }();
  static const engine::ShaderLibrary shaders;
  try {
    static_cast<void>(engine::RendererData::FromJson(text, registry, shaders));
  } catch (const engine::RendererDataError&) {
  }
}

void Draw(Reader& in) {
  engine::CanvasDrawList list;
  while (in.more() && list.items.size() < 16) {
    engine::CanvasDrawItem item;
    const auto vertices = static_cast<std::size_t>(in.Take<std::uint8_t>() % 16);
    for (std::size_t i = 0; i < vertices; ++i) {
      item.mesh.vertices.push_back({in.Take<float>(), in.Take<float>(), 0});
      item.mesh.uv.push_back({in.Take<float>(), in.Take<float>()});
      item.mesh.colors.push_back(in.Take<engine::Color32>());
    }
    const auto indices = static_cast<std::size_t>(in.Take<std::uint8_t>() % 32);
    // Indices go up to 255 with at most 15 vertices, and their count need not be a multiple of
    // three: a count byte of 37 gives 5.
    for (std::size_t i = 0; i < indices; ++i)
      item.mesh.triangles.push_back(in.Take<std::uint8_t>());
    // Exhausted input reads as 0 here: no clip, stencil or texture, and colour is written.
    const auto flags = in.Take<std::uint8_t>();
    if ((flags & 1U) != 0) {
      item.clip =
          engine::Rect{in.Take<float>(), in.Take<float>(), in.Take<float>(), in.Take<float>()};
    }
    if ((flags & 2U) != 0) {
      // Braces evaluate left to right, which fixes the byte order; the remainders keep both enum
      // values within 0 to 4.
      item.stencil = {true,
                      in.Take<std::uint8_t>(),
                      in.Take<std::uint8_t>(),
                      in.Take<std::uint8_t>(),
                      static_cast<engine::StencilCompare>(in.Take<std::uint8_t>() % 5),
                      static_cast<engine::StencilOp>(in.Take<std::uint8_t>() % 5)};
    }
    item.writeColor = (flags & 4U) == 0;
    if ((flags & 8U) != 0) {
      auto texture = std::make_shared<engine::Texture2D>(1 + in.Take<std::uint8_t>() % 8,
                                                         1 + in.Take<std::uint8_t>() % 8);
      texture->SetPixel(0, 0, in.Take<engine::Color32>());
      item.texture = texture;
    }
    list.items.push_back(std::move(item));
  }
  // Both kernel sets draw into this one target, the second over the first's pixels, and the
  // results are not compared.
  auto target = engine::RenderTexture::Create({64, 64});
  for (const auto kernels : {engine::CanvasCompositor::Kernels::Fast,
                             engine::CanvasCompositor::Kernels::TrianglesOnly}) {
    engine::CanvasCompositor compositor(kernels);
    compositor.Draw(list, *target);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    Asset(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  } else {
    Reader in(data + 1, size - 1);
    Draw(in);
  }
  return 0;
}
