/*
 * Builds the small meshes, textures and targets that the render tests draw with, and judges the
 * finished picture. Quads are the basic shape: Append joins several into one mesh, Item wraps a
 * mesh and its texture for a draw list, and Target gives the surface to draw on. MatchesGolden
 * then compares that surface with a PNG on disk, or writes the PNG when an environment variable
 * asks for it. The helpers share no state, so tests can call them in any order.
 */
#include "draw_fixtures.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace render_testing {

using engine::Color32;
using engine::Mesh;
using engine::Rect;

Mesh Quad(Rect rect, Color32 color, Rect uv) {
  Mesh mesh;
  // Rect {4, 6, 24, 20} gives corners from (4, 6) to (28, 26); the uv rectangle is spread over the
  // same corners in the same order.
  const float x1 = rect.x + rect.width;
  const float y1 = rect.y + rect.height;
  mesh.vertices = {{rect.x, rect.y, 0}, {rect.x, y1, 0}, {x1, y1, 0}, {x1, rect.y, 0}};
  mesh.uv = {{uv.x, uv.y},
             {uv.x, uv.y + uv.height},
             {uv.x + uv.width, uv.y + uv.height},
             {uv.x + uv.width, uv.y}};
  mesh.colors = {color, color, color, color};
  mesh.triangles = {0, 1, 2, 2, 3, 0};
  return mesh;
}

Mesh QuadOtherDiagonal(Rect rect, Color32 color) {
  Mesh mesh = Quad(rect, color);
  // Both triangles share the edge between corners 1 and 3, where Quad shares the one between 0 and
  // 2.
  mesh.triangles = {0, 3, 1, 1, 3, 2};
  return mesh;
}

void Append(Mesh& to, const Mesh& from) {
  // Taken before the vertices grow, or the new indices would point past their own: after one quad,
  // the second one's 0 to 3 become 4 to 7. The two meshes must be different objects, because the
  // target's arrays grow while the source's are read.
  const auto base = static_cast<std::uint32_t>(to.vertices.size());
  to.vertices.insert(to.vertices.end(), from.vertices.begin(), from.vertices.end());
  to.uv.insert(to.uv.end(), from.uv.begin(), from.uv.end());
  to.colors.insert(to.colors.end(), from.colors.begin(), from.colors.end());
  for (const std::uint32_t index : from.triangles) to.triangles.push_back(base + index);
}

engine::CanvasDrawItem Item(Mesh mesh, std::shared_ptr<const engine::Texture2D> texture) {
  engine::CanvasDrawItem item;
  item.mesh = std::move(mesh);
  item.texture = std::move(texture);
  return item;
}

std::shared_ptr<engine::RenderTexture> Target(int width, int height, engine::Color clear) {
  auto target = engine::RenderTexture::Create({width, height}, "test target");
  target->Clear(true, true, clear);
  return target;
}

std::shared_ptr<engine::Texture2D> Checker(int width, int height, Color32 a, Color32 b) {
  auto texture = std::make_shared<engine::Texture2D>(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) texture->SetPixel(x, y, (x + y) % 2 == 0 ? a : b);
  }
  return texture;
}

Color32 PixelAt(const engine::RenderTexture& target, int x, int y) {
  // Pixels lie row by row, so x and y must be inside the target; nothing here checks them.
  return target.pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(target.width()) +
                         static_cast<std::size_t>(x)];
}

::testing::AssertionResult MatchesGolden(const engine::RenderTexture& picture,
                                         const std::string& name, int tolerance) {
  const std::string path = std::string(PILEWISE_RENDER_GOLDEN) + "/" + name + ".png";
  const auto image = picture.ToTexture2D();
  // Only the variable's presence counts, not its value. Nothing is compared in this mode.
  if (std::getenv("PILEWISE_UPDATE_GOLDEN") != nullptr) {
    const auto png = image->EncodeToPNG();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return ::testing::AssertionSuccess() << "wrote " << path;
  }
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, which is left to LoadImage to refuse.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  engine::Texture2D golden(0, 0);
  if (!golden.LoadImage(bytes)) return ::testing::AssertionFailure() << "cannot read " << path;
  // Sizes must agree first, since the loops below use the golden's bounds to read both pictures.
  if (golden.width() != image->width() || golden.height() != image->height()) {
    return ::testing::AssertionFailure()
           << name << " is " << image->width() << " x " << image->height() << ", the golden "
           << golden.width() << " x " << golden.height();
  }
  int differing = 0;
  std::ostringstream first;
  for (int y = 0; y < golden.height(); ++y) {
    for (int x = 0; x < golden.width(); ++x) {
      const Color32 a = image->GetPixel(x, y);
      const Color32 b = golden.GetPixel(x, y);
      // A difference equal to the tolerance still passes: with 4, 100 against 104 is accepted and
      // 105 is not.
      const auto off = [tolerance](int p, int q) { return std::abs(p - q) > tolerance; };
      if (off(a.r, b.r) || off(a.g, b.g) || off(a.b, b.b) || off(a.a, b.a)) {
        // Only the first differing pixel is described, but the count goes on to the end.
        if (differing++ == 0) {
          first << "(" << x << ", " << y << ") is " << int{a.r} << "," << int{a.g} << ","
                << int{a.b} << "," << int{a.a} << ", the golden " << int{b.r} << "," << int{b.g}
                << "," << int{b.b} << "," << int{b.a};
        }
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ beyond "
                                       << tolerance << "; first " << first.str();
}

}  // namespace render_testing
