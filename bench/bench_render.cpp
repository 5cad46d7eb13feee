/*
 * Times the drawing of one fixed screen through CanvasCompositor and through pixman calls and,
 * when PILEWISE_BENCH_OPENCV is set, the blur and bloom passes against OpenCV or a memory copy.
 * One Screen is shared: DrawList() turns its quads into compositor items, while the pixman
 * benchmark walks the same quads in the same order. For the effects, a Stage holds the engine
 * objects a pass needs, and Picture() hands both sides equal pixels. The benchmarks register
 * through BENCHMARK; main runs them first, then prints ratios of their medians, looked up by
 * function name.
 */
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/canvas_draw_list.hpp"
#include "platform/engine/render_texture.hpp"
#include "platform/render/canvas_compositor.hpp"
#include "support/ratio_reporter.hpp"

#if PILEWISE_BENCH_OPENCV
#include <algorithm>
#include <cstring>
#include <optional>

#include "opencv_peers.hpp"
#include "platform/engine/camera.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/render/render_pipeline.hpp"
#include "platform/render/scriptable_render_context.hpp"
#include "platform/render/shader.hpp"
#include "render/bloom_render_feature.hpp"
#include "render/dual_kawase_blur_render_feature.hpp"
#include "render/effect_features.hpp"
#include "render/float_image.hpp"
#include "render/gaussian_blur_render_feature.hpp"
#endif

// One interface screen of 1080 x 1920: a full-screen background, 200 scaled, alpha-blended
// sprites and 20 text lines of 20 glyphs each from one glyph atlas. The compositor draws it
// from draw lists; the baseline composes the very same quads with pixman calls written by hand
// (premultiplied images made once, as the compositor's cache makes them once).
namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kSprites = 200;
constexpr int kLines = 20;
constexpr int kGlyphsPerLine = 20;
constexpr int kGlyphCells = 16;  // the atlas holds 16 glyphs in a row

struct Quad {
  float x, y, w, h;      // target pixels
  float u0, v0, u1, v1;  // texture coordinates
  engine::Color32 color;
  int texture;  // index into the textures; -1 for the glyph atlas
};

// Deterministic positions without depending on a library's generator.
std::uint32_t Next(std::uint32_t& state) {
  // A xorshift step on the caller's state. Changing a shift or their order changes the whole
  // screen and the test picture. A state of 0 would stay 0 for good, so a seed must not be zero.
  state ^= state << 13U;
  state ^= state >> 17U;
  state ^= state << 5U;
  return state;
}

// A disc that fades outwards: d is the distance from the middle over 64, and alpha is 255 * (1 - d
// * d), so d = 0.5 gives 191. In the corners d is about 1.4 and the formula would go negative,
// hence the case for 0. Truncation leaves even the middle pixels at 254, so no texel is fully
// opaque.
std::shared_ptr<engine::Texture2D> SpriteTexture(int seed) {
  auto texture = std::make_shared<engine::Texture2D>(128, 128);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      const float dx = static_cast<float>(x) - 63.5F;
      const float dy = static_cast<float>(y) - 63.5F;
      const float d = std::sqrt(dx * dx + dy * dy) / 64.0F;
      const auto alpha = static_cast<std::uint8_t>(d >= 1 ? 0 : 255 * (1 - d * d));
      // Red wraps in the cast to a byte: seed 5 with x = 100 gives 300, stored as 44. Blue falls
      // from 255 to 105 over the seeds 0 to 5 that Screen uses.
      texture->SetPixel(x, y,
                        {static_cast<std::uint8_t>(40 * seed + x), static_cast<std::uint8_t>(y * 2),
                         static_cast<std::uint8_t>(255 - 30 * seed), alpha});
    }
  }
  return texture;
}

std::shared_ptr<engine::Texture2D> GlyphAtlas() {
  auto texture = std::make_shared<engine::Texture2D>(kGlyphCells * 32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < texture->width(); ++x) {
      const int cell = x / 32;
      // Ink keeps to columns 5 to 26 of its 32-pixel cell. The clear margin on both sides means
      // that bilinear sampling at a cell's edge picks up no ink from the neighbouring glyph.
      const bool ink = ((x % 32) > 4 && (x % 32) < 27 && ((x + y + cell) % 7 < 3 || y % 9 < 2));
      // The shape lives in alpha alone. The pixman side uses the atlas as a mask and ignores its
      // red, green and blue, so these have to stay white.
      texture->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(ink ? 255 : 0)});
    }
  }
  return texture;
}

// The quads stand in painting order, background, sprites, text: 1 + 200 + 400 = 601 of them.
// Blending makes that order part of the picture. The constructor fills the textures before the
// quads, because their number is the modulus for a sprite's texture index.
struct Screen {
  std::vector<std::shared_ptr<engine::Texture2D>> textures;
  std::shared_ptr<engine::Texture2D> atlas = GlyphAtlas();
  std::vector<Quad> quads;

  Screen() {
    for (int i = 0; i < 6; ++i) textures.push_back(SpriteTexture(i));
    // Texture 0 stretched over the whole target. Its corners are transparent, so the clear colour
    // shows through there.
    quads.push_back({0, 0, kWidth, kHeight, 0, 0, 1, 1, {255, 255, 255, 255}, 0});
    std::uint32_t state = 2463534242U;
    for (int i = 0; i < kSprites; ++i) {
      // Widths run from 64 to 400, left edges from -32 to 983 and tops from -32 to 1823, so
      // sprites can hang over an edge and need clipping. Each value drawn here has its own
      // statement, which fixes the order of the calls to Next.
      const float size = 64.0F + static_cast<float>(Next(state) % 337);
      const float x = static_cast<float>(Next(state) % (kWidth - 64)) - 32.0F;
      const float y = static_cast<float>(Next(state) % (kHeight - 64)) - 32.0F;
      // Alpha runs from 128 to 255. The colour beside it stays white because the pixman side
      // applies only the alpha of a sprite's colour; a tint would be lost there.
      const auto alpha = static_cast<std::uint8_t>(128 + Next(state) % 128);
      quads.push_back({x,
                       y,
                       size,
                       size * 0.8F,
                       0,
                       0,
                       1,
                       1,
                       {255, 255, 255, alpha},
                       static_cast<int>(Next(state) % textures.size())});
    }
    for (int line = 0; line < kLines; ++line) {
      for (int g = 0; g < kGlyphsPerLine; ++g) {
        const auto cell = static_cast<float>((line * 7 + g * 3) % kGlyphCells);
        quads.push_back({40.0F + 48.0F * static_cast<float>(g),
                         100.0F + 90.0F * static_cast<float>(line),
                         36,
                         36,
                         cell / kGlyphCells,
                         0,
                         (cell + 1) / kGlyphCells,
                         1,
                         {250, 240, 200, 255},
                         -1});
      }
    }
  }

  const std::shared_ptr<engine::Texture2D>& TextureOf(const Quad& quad) const {
    return quad.texture < 0 ? atlas : textures[static_cast<std::size_t>(quad.texture)];
  }

  // As the interface layer hands it over: one item per sprite, one mesh per text line.
  engine::CanvasDrawList DrawList() const {
    engine::CanvasDrawList list;
    engine::CanvasDrawItem* line = nullptr;
    int glyphs = 0;
    for (const Quad& q : quads) {
      // A sprite opens a new item each time; a glyph does so only while the count is 0. The count
      // wraps to 0 after 20 glyphs, so a text line shares one mesh and the list has 1 + 200 + 20 =
      // 221 items. This needs the glyphs of a line to be adjacent in quads and every line to be
      // full.
      if (q.texture >= 0 || glyphs == 0) {
        list.items.emplace_back();
        list.items.back().texture = TextureOf(q);
        // Taken anew after each emplace_back, since a growing vector moves its items and would
        // leave the old pointer dangling.
        line = &list.items.back();
      }
      glyphs = q.texture < 0 ? (glyphs + 1) % kGlyphsPerLine : 0;
      engine::Mesh& mesh = line->mesh;
      // Indices count from the vertices already in this mesh: the third glyph of a line has base 8
      // and adds the triangles 8, 9, 10 and 10, 11, 8. Positions and texture coordinates must list
      // the corners in the same order.
      const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
      mesh.vertices.insert(
          mesh.vertices.end(),
          {{q.x, q.y, 0}, {q.x, q.y + q.h, 0}, {q.x + q.w, q.y + q.h, 0}, {q.x + q.w, q.y, 0}});
      mesh.uv.insert(mesh.uv.end(), {{q.u0, q.v0}, {q.u0, q.v1}, {q.u1, q.v1}, {q.u1, q.v0}});
      mesh.colors.insert(mesh.colors.end(), 4, q.color);
      mesh.triangles.insert(mesh.triangles.end(),
                            {base, base + 1, base + 2, base + 2, base + 3, base});
    }
    return list;
  }
};

// Built on the first call and kept until the program ends. The benchmarks call it before their
// loops, so making the textures is not timed.
const Screen& TheScreen() {
  static const Screen screen;
  return screen;
}

void DrawWithCompositor(benchmark::State& state, engine::CanvasCompositor::Kernels kernels) {
  const auto list = TheScreen().DrawList();
  auto target = engine::RenderTexture::Create({kWidth, kHeight});
  // One compositor serves all iterations, so the images it caches in the first draw are there for
  // the later ones, just as the pixman side prepares its images before the loop.
  engine::CanvasCompositor compositor(kernels);
  for (auto _ : state) {
    // Without the clear, each iteration would blend over the previous frame. It is timed here and
    // in the pixman loop alike.
    target->Clear(true, false, {0, 0, 0, 1});
    compositor.Draw(list, *target);
    // Lets the pixel pointer escape and marks memory as used, so the compiler cannot drop the
    // drawing as having no effect.
    benchmark::DoNotOptimize(target->pixels().data());
    benchmark::ClobberMemory();
  }
}

void BM_Compositor(benchmark::State& state) {
  DrawWithCompositor(state, engine::CanvasCompositor::Kernels::Fast);
}
BENCHMARK(BM_Compositor)->Repetitions(bench_support::kRepetitions)->ReportAggregatesOnly(true);

void BM_TriangleRasteriser(benchmark::State& state) {
  DrawWithCompositor(state, engine::CanvasCompositor::Kernels::TrianglesOnly);
}
BENCHMARK(BM_TriangleRasteriser)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true);

// The pixman image only points at the words in `pixels` and neither copies nor frees them, so the
// vector must outlive the image and must not be resized after its creation. Moving the struct is
// fine, because a moved vector keeps its buffer.
struct PixmanImage {
  std::vector<std::uint32_t> pixels;
  pixman_image_t* image = nullptr;
};

void BM_PixmanByHand(benchmark::State& state) {
  const Screen& screen = TheScreen();
  std::vector<PixmanImage> images;
  const auto premultiplied = [](const engine::Texture2D& texture) {
    PixmanImage out;
    out.pixels.resize(texture.pixels().size());
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
      const engine::Color32 p = texture.pixels()[i];
      const auto scale = [a = p.a](std::uint8_t c) {
        // Adding 127 before the division rounds to the nearest value: c = 201 with a = 128 gives
        // 25855 / 255 = 101, where plain truncation would give 100.
        return static_cast<std::uint32_t>((c * a + 127) / 255);
      };
      out.pixels[i] = scale(p.r) | scale(p.g) << 8U | scale(p.b) << 16U |
                      static_cast<std::uint32_t>(p.a) << 24U;
    }
    out.image = pixman_image_create_bits(PIXMAN_a8b8g8r8, texture.width(), texture.height(),
                                         out.pixels.data(), texture.width() * 4);
    // Bilinear samples just outside the texture repeat its edge pixel. With pixman's default they
    // would read transparent black and fade the borders of the quads.
    pixman_image_set_repeat(out.image, PIXMAN_REPEAT_PAD);
    pixman_image_set_filter(out.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    return out;
  };
  for (const auto& texture : screen.textures) images.push_back(premultiplied(*texture));
  PixmanImage atlas = premultiplied(*screen.atlas);
  auto target = engine::RenderTexture::Create({kWidth, kHeight});
  // Draws straight into the render texture's own pixels, without a copy, so the target must stay
  // alive as long as this image.
  pixman_image_t* destination = pixman_image_create_bits(
      PIXMAN_a8b8g8r8, kWidth, kHeight, reinterpret_cast<std::uint32_t*>(target->pixels().data()),
      kWidth * 4);

  for (auto _ : state) {
    target->Clear(true, false, {0, 0, 0, 1});
    for (const Quad& q : screen.quads) {
      // A pixel belongs to the quad when its centre lies inside: ceil(q.x - 0.5) is the first such
      // column, and the end is exclusive. A glyph from x = 40 to 76 covers columns 40 to 75; a
      // quad from y = 10 to 61.2 ends with row 60. The max and min clip to the target.
      const int x0 = std::max(0, static_cast<int>(std::ceil(q.x - 0.5F)));
      const int y0 = std::max(0, static_cast<int>(std::ceil(q.y - 0.5F)));
      const int x1 = std::min(kWidth, static_cast<int>(std::ceil(q.x + q.w - 0.5F)));
      const int y1 = std::min(kHeight, static_cast<int>(std::ceil(q.y + q.h - 0.5F)));
      if (x0 >= x1 || y0 >= y1) continue;
      pixman_image_t* source =
          q.texture < 0 ? atlas.image : images[static_cast<std::size_t>(q.texture)].image;
      const auto& texture = screen.TextureOf(q);
      const double width = texture->width();
      const double height = texture->height();
      // Texels per target pixel, since pixman transforms map from the destination back to the
      // source. A glyph has 512 * (1/16) / 36, about 0.89; the background has 128 / 1080 across,
      // about 0.12.
      const double sx = width * (q.u1 - q.u0) / q.w;
      const double sy = height * (q.v1 - q.v0) / q.h;
      pixman_transform_t transform;
      pixman_transform_init_identity(&transform);
      transform.matrix[0][0] = pixman_double_to_fixed(sx);
      // The composite calls start at source position 0, so the clipped part is skipped here: a
      // sprite 64 wide at x = -32 has sx = 2 and x0 = 0, which starts it at texel 64, half way in.
      transform.matrix[0][2] =
          pixman_double_to_fixed(width * q.u0 + sx * (x0 - static_cast<double>(q.x)));
      transform.matrix[1][1] = pixman_double_to_fixed(sy);
      transform.matrix[1][2] =
          pixman_double_to_fixed(height * q.v0 + sy * (y0 - static_cast<double>(q.y)));
      // The transform is state of the shared image, so it must be set again for each quad before
      // compositing; otherwise the last quad's scale and offset would be used.
      pixman_image_set_transform(source, &transform);
      if (q.texture < 0) {
        const auto a = q.color.a;
        // Pixman wants 16-bit premultiplied channels. Multiplying by 257 spreads a byte over the
        // full range: 255 becomes 65535 and 240 becomes 61680.
        const pixman_color_t color{static_cast<std::uint16_t>(q.color.r * a / 255 * 257),
                                   static_cast<std::uint16_t>(q.color.g * a / 255 * 257),
                                   static_cast<std::uint16_t>(q.color.b * a / 255 * 257),
                                   static_cast<std::uint16_t>(a * 257)};
        // The text colour, through the glyph's coverage.
        pixman_image_t* ink = pixman_image_create_solid_fill(&color);
        pixman_image_t* coverage = source;
        pixman_image_composite32(PIXMAN_OP_OVER, ink, coverage, destination, 0, 0, 0, 0, x0, y0,
                                 x1 - x0, y1 - y0);
        pixman_image_unref(ink);
      } else if (q.color.a == 255) {
        // An opaque colour needs no mask, which spares the extra multiplication per pixel. The
        // background comes this way.
        pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, destination, 0, 0, 0, 0, x0, y0,
                                 x1 - x0, y1 - y0);
      } else {
        // Only the mask's alpha counts, so its colour can be zero. It scales the premultiplied
        // source as a whole, colour and alpha together.
        const pixman_color_t alpha{0, 0, 0, static_cast<std::uint16_t>(q.color.a * 257)};
        pixman_image_t* mask = pixman_image_create_solid_fill(&alpha);
        pixman_image_composite32(PIXMAN_OP_OVER, source, mask, destination, 0, 0, 0, 0, x0, y0,
                                 x1 - x0, y1 - y0);
        pixman_image_unref(mask);
      }
    }
    benchmark::DoNotOptimize(target->pixels().data());
    benchmark::ClobberMemory();
  }
  // Releases just the pixman objects. The pixels they point at belong to the target and the
  // vectors, which are still alive here.
  pixman_image_unref(destination);
  for (auto& image : images) pixman_image_unref(image.image);
  pixman_image_unref(atlas.image);
}
BENCHMARK(BM_PixmanByHand)->Repetitions(bench_support::kRepetitions)->ReportAggregatesOnly(true);

}  // namespace

#if PILEWISE_BENCH_OPENCV
// The render effects on a 1080 x 1920 RGBA picture, one thread, each against the same work
// done with OpenCV (one thread too) or, for the dual Kawase chain, a copy of every byte it
// reads and writes.
namespace effects_bench {

// The fixed seed gives the same noise on every call, so the engine's pass and its OpenCV peer
// start from equal pixels. Alpha is 255 throughout.
std::shared_ptr<engine::RenderTexture> Picture() {
  auto picture = engine::RenderTexture::Create({kWidth, kHeight});
  std::uint32_t state = 12345;
  for (auto& p : picture->pixels()) {
    const std::uint32_t v = Next(state);
    p = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8U),
         static_cast<std::uint8_t>(v >> 16U), 255};
  }
  return picture;
}

// An engine, its pipeline and one camera drawing into the picture: the effect's pass runs as
// it does in a frame, through its command list and the render context.
struct Stage {
  explicit Stage(const char* cameraName) {
    engine::DeviceProfile screen;
    screen.screenWidth = kWidth;
    screen.screenHeight = kHeight;
    // The steps build on each other: the device scope comes before the engine, and the pipeline
    // takes the engine. As members they are destroyed in reverse order of declaration, so the
    // pipeline goes before the engine and the engine before the device scope; keep the
    // declarations in this order.
    device.emplace(screen);
    engine.emplace();
    pipeline.emplace(*engine);
    effects::RegisterEffectFeatures(registry, *pipeline, *engine);
    effects::SetKernelThreads(1);
    auto& camera = engine->CreateGameObject(cameraName).AddComponent<engine::Camera>();
    camera.clearFlags = engine::CameraClearFlags::Nothing;
    camera.targetTexture = target;
    data.cameraData = pipeline->GetCameraData(camera);
    // Set after the assignment above, which would otherwise overwrite the size with the pipeline's
    // own values.
    data.cameraData.pixelWidth = kWidth;
    data.cameraData.pixelHeight = kHeight;
  }
  std::shared_ptr<engine::RenderTexture> target = Picture();
  std::optional<engine::Device::Scope> device;
  std::optional<engine::Engine> engine;
  std::optional<engine::RenderPipeline> pipeline;
  engine::RendererFeatureRegistry registry;
  engine::CanvasCompositor compositor;
  // Left empty by the constructor. Each benchmark must fill it from the pipeline's temporaries and
  // the compositor before its loop dereferences it.
  std::optional<engine::ScriptableRenderContext> context;
  engine::RenderingData data;
};

bench_support::OpenCvPeers Peers() {
  const auto picture = Picture();
  return {reinterpret_cast<const std::uint8_t*>(picture->pixels().data()), kWidth, kHeight};
}

// The Gaussian's three passes at full size, one iteration: the down-sample pass, the vertical
// and the horizontal seven-tap passes (spacing 1). Its taps are a Gaussian of sigma 1.23.
void BM_GaussianPasses(benchmark::State& state) {
  Stage stage("UICamera");
  stage.context.emplace(stage.pipeline->temporaries(), stage.compositor);
  GaussianBlurSettings settings;
  settings.shader = stage.pipeline->shaders().Find("Hidden/GaussianBlur");
  settings.iterations = 1;
  settings.rtDownSampleNum = 0;
  settings.blurRadius = 1;
  GaussianBlurRenderPass pass(*stage.pipeline, settings);
  for (auto _ : state) {
    stage.context->BeginCamera(stage.target);
    pass.SetUp(stage.target);
    pass.Execute(*stage.context, stage.data);
    // The blurred picture is read from the pass's own result, not from the stage's target.
    benchmark::DoNotOptimize(pass.finalRT()->pixels().data());
  }
}
BENCHMARK(BM_GaussianPasses)->Repetitions(bench_support::kRepetitions)->ReportAggregatesOnly(true);

// The same blur with OpenCV: a 2 x 2 area down-sample at full size is the picture itself, so
// the peer does the Gaussian and the copy into the square result.
void BM_OpenCvGaussian(benchmark::State& state) {
  auto peers = Peers();
  for (auto _ : state) {
    peers.Gaussian();
    benchmark::DoNotOptimize(peers.result());
  }
}
BENCHMARK(BM_OpenCvGaussian)->Repetitions(bench_support::kRepetitions)->ReportAggregatesOnly(true);

// The bloom with its defaults (half size, four levels).
void BM_Bloom(benchmark::State& state) {
  Stage stage("Main Camera");
  stage.context.emplace(stage.pipeline->temporaries(), stage.compositor);
  auto settings = std::make_shared<BloomSettings>();
  settings->bloomShader = stage.pipeline->shaders().Find("Hidden/Bloom");
  BloomRenderPass pass(*stage.pipeline, settings);
  const auto original = Picture();
  for (auto _ : state) {
    state.PauseTiming();
    // The bloom's result lands in the target itself, so the picture is put back before each run;
    // otherwise the next iteration would bloom an already brightened picture. The pause keeps this
    // copy out of the time.
    std::copy(original->pixels().begin(), original->pixels().end(), stage.target->pixels().begin());
    state.ResumeTiming();
    stage.context->BeginCamera(stage.target);
    pass.Setup(stage.target);
    pass.Execute(*stage.context, stage.data);
    benchmark::DoNotOptimize(stage.target->pixels().data());
  }
}
BENCHMARK(BM_Bloom)->Repetitions(bench_support::kRepetitions)->ReportAggregatesOnly(true);

// The same chain with OpenCV: the bright part above the threshold at half size, the same-size
// first level down, three pyrDown levels, pyrUp back to the half size, the same-size last step
// up, and the sum with a full-size copy of the picture.
void BM_OpenCvBloom(benchmark::State& state) {
  auto peers = Peers();
  for (auto _ : state) {
    state.PauseTiming();
    peers.ResetPicture();
    state.ResumeTiming();
    // Takes the radius from default settings, as the measured pass does, so a changed default
    // reaches both sides.
    peers.Bloom(BloomSettings{}.blurRadius);
    benchmark::DoNotOptimize(peers.result());
  }
}
BENCHMARK(BM_OpenCvBloom)->Repetitions(bench_support::kRepetitions)->ReportAggregatesOnly(true);

// The dual Kawase chain with its defaults (four levels from half size).
void BM_DualKawase(benchmark::State& state) {
  Stage stage("UICamera");
  stage.context.emplace(stage.pipeline->temporaries(), stage.compositor);
  auto settings = std::make_shared<DualKawaseBlurSettings>();
  auto material = engine::Material::Create(stage.pipeline->shaders().Find("Hidden/DualKawaseBlur"),
                                           "DualKawaseBlur");
  DualKawaseBlurRenderPass pass(*stage.pipeline, settings,
                                engine::RenderPassEvent::BeforeRenderingPostProcessing,
                                "DualKawaseBlurBuffer", material);
  for (auto _ : state) {
    stage.context->BeginCamera(stage.target);
    pass.SetUp(stage.target);
    pass.Execute(*stage.context, stage.data);
    benchmark::DoNotOptimize(pass.finalRT()->pixels().data());
  }
}
BENCHMARK(BM_DualKawase)->Repetitions(bench_support::kRepetitions)->ReportAggregatesOnly(true);

// The bytes the chain reads and writes, copied: each down-sample reads its source and writes
// its level, each up-sample reads a level and writes the next larger, the last blit reads
// level 0 and writes the result.
void BM_KawaseBytesCopied(benchmark::State& state) {
  std::vector<std::size_t> levels;
  // The shift rounds down, as level 4 shows with 1080 >> 4 = 67. The levels hold 2073600, 518400,
  // 129600 and 32160 bytes.
  for (int i = 1; i <= 4; ++i) {
    levels.push_back(static_cast<std::size_t>(kWidth >> i) *
                     static_cast<std::size_t>(kHeight >> i) * 4);
  }
  std::size_t bytes = static_cast<std::size_t>(kWidth) * kHeight * 4;  // the source, read
  for (const std::size_t level : levels) bytes += 2 * level;           // down: written, read again
  for (std::size_t i = 0; i + 1 < levels.size(); ++i) bytes += levels[i] + levels[i + 1];  // up
  bytes += 2 * levels[0];  // the final blit
  // Copying a buffer reads it once and writes it once, so half of the counted bytes is enough:
  // 21350880 in total makes two buffers of 10675440.
  std::vector<std::uint8_t> from(bytes / 2, 7);
  std::vector<std::uint8_t> to(bytes / 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    // Feeds a copied byte back into the source, so each copy depends on the one before and cannot
    // be merged with it or moved out of the loop.
    from[0] = to[from.size() - 1];
  }
}
BENCHMARK(BM_KawaseBytesCopied)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true);

}  // namespace effects_bench
#endif

int main(int argc, char** argv) {
  // Has to come first, as the medians used below exist only after the run. The names given to
  // Median repeat those of the benchmark functions, so renaming a function means changing its
  // string here too.
  auto& reporter = bench_support::RunAll(argc, argv);
  bench_support::PrintRatio("render.compose_vs_pixman", bench_support::Median("BM_Compositor"),
                            bench_support::Median("BM_PixmanByHand"), 1.2);
  const double triangles =
      reporter.NanosPerIteration(bench_support::Median("BM_TriangleRasteriser"));
  const double pixman = reporter.NanosPerIteration(bench_support::Median("BM_PixmanByHand"));
  // Guards the division: when either time is not above zero, the figure is left out.
  if (triangles > 0 && pixman > 0) {
    bench_support::PrintFigure("render.triangle_rasteriser_vs_pixman", triangles / pixman, "x");
  }
#if PILEWISE_BENCH_OPENCV
  bench_support::PrintRatio("render.gaussian_vs_opencv", bench_support::Median("BM_GaussianPasses"),
                            bench_support::Median("BM_OpenCvGaussian"), 1.0);
  bench_support::PrintRatio("render.bloom_vs_opencv", bench_support::Median("BM_Bloom"),
                            bench_support::Median("BM_OpenCvBloom"), 1.0);
  bench_support::PrintRatio("render.kawase_vs_copy", bench_support::Median("BM_DualKawase"),
                            bench_support::Median("BM_KawaseBytesCopied"), 3.0);
#endif
  return 0;
}
