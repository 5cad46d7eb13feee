/*
 * Wraps the image kernels as shader passes and registers them by name in a shader library. Each
 * pass reads its material values, forces them into ranges the kernels can work with, and then
 * picks a path. Where source and target both expose 8-bit pixels and a byte kernel exists, it
 * works on the bytes directly; otherwise Run converts to float images, calls the kernel and writes
 * back. Working buffers are thread-local and reused from pass to pass, so views of them last no
 * longer than the next use on the same thread.
 */
#include "render/effect_shaders.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <variant>
#include <vector>

#include "platform/render/scriptable_render_context.hpp"
#include "platform/render/shader.hpp"
#include "platform/render/texture_sampling.hpp"
#include "render/effect_kernels.hpp"
#include "render/effect_kernels_bytes.hpp"

namespace effects {
namespace {

using engine::PassInput;

// NaN and infinities take the fallback and are not clamped: with a range of 0 to 512 and fallback
// 0, 600 becomes 512 but infinity becomes 0.
float Finite(float value, float fallback, float low, float high) {
  return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

// Colour channels may go up to 16 so that a tint can brighten, while alpha stops at 1. A channel
// that is not finite becomes 1, which leaves that channel unscaled.
engine::Color FiniteColor(engine::Color c) {
  return {Finite(c.r, 1, 0, 16), Finite(c.g, 1, 0, 16), Finite(c.b, 1, 0, 16),
          Finite(c.a, 1, 0, 1)};
}

// Runs a kernel from the pass's source into its target.
template <class K>
void Run(const PassInput& input, K&& kernel) {
  // Without a source the target keeps its contents.
  if (input.source == nullptr) return;
  // Reused from pass to pass on this thread, so that a frame does not fault in fresh pages.
  thread_local FloatImage source;
  // Each kernel type gets its own pair of images, as these belong to one instance of the template.
  // They are passed on by reference, so worker threads inside ReadImage and WriteImage use this
  // thread's images and not their own.
  thread_local FloatImage result;
  ReadImage(*input.source, source);
  result.Resize(input.target.width(), input.target.height());
  kernel(source, result);
  WriteImage(result, input.target);
}

// 8-bit source and target: the pass runs on their bytes.
bool InBytes(const PassInput& input) {
  // An empty pixel span marks a texture without 8-bit colour. The null test comes first, so
  // callers may dereference the source once this returns true.
  return input.source != nullptr && !input.source->pixels().empty() &&
         !input.target.pixels().empty();
}

// The source at the target's size, for passes that work at one size.
const FloatImage& AtSize(const FloatImage& image, int width, int height) {
  // The result is either the argument itself or the thread's buffer, so it must be used before the
  // next resize on this thread.
  if (image.width == width && image.height == height) return image;
  thread_local FloatImage resized;
  resized.Resize(width, height);
  BoxDownsample(image, resized, engine::Color{1, 1, 1, 1});
  return resized;
}

// Returns a view and not a copy. A later call on the same thread may move or overwrite the buffer
// behind it.
Bytes AtSize(Bytes image, int width, int height) {
  if (image.width == width && image.height == height) return image;
  thread_local std::vector<std::uint8_t> resized;
  resized.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  const MutableBytes to{resized.data(), width, height};
  BoxDownsample(image, to, engine::Color{1, 1, 1, 1});
  return to;
}

// A down-sample to the same size without a tint leaves every byte as it is: a byte read as a
// float and written back rounds to itself.
bool PassesThrough(const PassInput& input, engine::Color tint) {
  // Size must match because the caller copies the whole span. The tint arrives through
  // FiniteColor, so one that was not finite counts as 1 here.
  const engine::RenderTexture* source = input.source;
  return source != nullptr && tint.r == 1 && tint.g == 1 && tint.b == 1 && tint.a == 1 &&
         source->width() == input.target.width() && source->height() == input.target.height() &&
         !source->pixels().empty() && !input.target.pixels().empty();
}

// Upper limit in pixels for blur offsets, tap spacing and the bokeh radius before it is scaled.
constexpr float kMaxOffset = 512;

// The direction is captured by value because the pass outlives this call. The blur and bloom
// shaders share these passes.
engine::ShaderPass Kawase(bool down) {
  return [down](const PassInput& in) {
    const float offset = Finite(in.material.GetFloat("_Offset"), 0, 0, kMaxOffset);
    const engine::Color tint = FiniteColor(in.material.GetColor("_TintColor"));
    if (InBytes(in)) {
      if (down) {
        KawaseDown(BytesOf(*in.source), BytesOf(in.target), offset, tint);
      } else {
        KawaseUp(BytesOf(*in.source), BytesOf(in.target), offset, tint);
      }
      return;
    }
    Run(in, [&](const FloatImage& source, FloatImage& out) {
      if (down) {
        KawaseDown(source, out, offset, tint);
      } else {
        KawaseUp(source, out, offset, tint);
      }
    });
  };
}

// Pass 0 resizes and tints, 1 blurs vertically and any other value blurs horizontally. The tint is
// applied in pass 0 alone, so repeated blur passes do not multiply it again.
engine::ShaderPass Gaussian(int pass) {
  return [pass](const PassInput& in) {
    const float spacing = Finite(in.material.GetFloat("_DownSampleValue"), 0, 0, kMaxOffset);
    const engine::Color tint = FiniteColor(in.material.GetColor("_TintColor"));
    if (pass == 0 && PassesThrough(in, tint)) {
      const auto from = in.source->pixels();
      std::copy(from.begin(), from.end(), in.target.pixels().begin());
      return;
    }
    if (InBytes(in)) {
      const MutableBytes out = BytesOf(in.target);
      const Bytes source = BytesOf(*in.source);
      if (pass == 0) {
        BoxDownsample(source, out, tint);
      } else if (pass == 1) {
        // The blur kernels need input and output of one size, so a source of another size is
        // resampled first.
        GaussianVertical(AtSize(source, out.width, out.height), out, spacing);
      } else {
        GaussianHorizontal(AtSize(source, out.width, out.height), out, spacing);
      }
      return;
    }
    Run(in, [&](const FloatImage& source, FloatImage& out) {
      if (pass == 0) {
        BoxDownsample(source, out, tint);
      } else if (pass == 1) {
        GaussianVertical(AtSize(source, out.width, out.height), out, spacing);
      } else {
        GaussianHorizontal(AtSize(source, out.width, out.height), out, spacing);
      }
    });
  };
}

void Bokeh(const PassInput& in) {
  const engine::Vector4 rot = in.material.GetVector("_GoldenRot");
  const engine::Vector4 params = in.material.GetVector("_Params");
  // The count is cut to a whole number after clamping, so the cast cannot overflow and NaN gives 0
  // taps.
  const int taps = static_cast<int>(Finite(params.x, 0, 0, 256));
  const float radius = Finite(params.y, 0, 0, kMaxOffset);
  const engine::Color tint = FiniteColor(in.material.GetColor("_TintColor"));
  Run(in, [&](const FloatImage& source, FloatImage& out) {
    // The radius is in pixels of the target; the kernel measures in the source's.
    const float scale = static_cast<float>(source.width) / static_cast<float>(out.width);
    // With a source 200 wide and a target 100 wide the scale is 2, so a radius of 3 target pixels
    // is passed as 6. A rotation that is not finite falls back to 1 and 0, which is no turn.
    GoldenBokeh(source, out, taps, radius * scale, Finite(rot.x, 1, -1, 1), Finite(rot.y, 0, -1, 1),
                tint);
  });
}

void BloomCombinePass(const PassInput& in) {
  const float intensity = Finite(in.material.GetFloat("_BloomIntensity"), 0, 0, 64);
  const auto bloomTexture = in.context.GetGlobalTexture("_Bloom");
  // Kept from frame to frame, as Run keeps its pictures.
  thread_local FloatImage bloom;
  // The byte kernel is used when source and target match in size and the glow is 8-bit or absent.
  // One float glow texture sends the whole pass down the float path.
  if (InBytes(in) && in.source->width() == in.target.width() &&
      in.source->height() == in.target.height() &&
      (!bloomTexture || !bloomTexture->pixels().empty())) {
    BloomCombine(BytesOf(*in.source), bloomTexture ? BytesOf(*bloomTexture) : Bytes{},
                 BytesOf(in.target), intensity);
    return;
  }
  if (bloomTexture) {
    ReadImage(*bloomTexture, bloom);
  } else {
    // The image survives between calls, so it is emptied here; otherwise the glow of an earlier
    // frame would be added again.
    bloom.Resize(0, 0);
  }
  Run(in, [&](const FloatImage& source, FloatImage& out) {
    BloomCombine(source, bloom, out, intensity);
  });
}

void Wave(const PassInput& in) {
  const engine::Material& m = in.material;
  const engine::Vector4 start = m.GetVector("_StartPos");
  WaveShape wave;
  wave.factor = Finite(m.GetFloat("_Factor"), 0, 0, 2);
  // The flag travels as a float. NaN compares false and counts as not flexible.
  wave.flexible = m.GetFloat("_IsFlexible") > 0.5F;
  // The start position may lie much further out in flexible mode, so its limit depends on the flag
  // and the flag must be read first.
  const float reach = wave.flexible ? 65536.0F : 64.0F;
  wave.startX = Finite(start.x, 0.5F, -reach, reach);
  wave.startY = Finite(start.y, 0.5F, -reach, reach);
  // Kept at 1 or more, so the kernel never gets a zero or negative wave length.
  wave.waveLength = Finite(m.GetFloat("_WaveLength"), 210, 1, 65536);
  wave.strength = Finite(m.GetFloat("_Strength"), 0, -64, 64);
  wave.ringNum = Finite(m.GetFloat("_RingNum"), 1, 0, 1024);
  wave.disappear = Finite(m.GetFloat("_Disappear"), 0, 0, 1);
  Run(in, [&](const FloatImage& source, FloatImage& out) { RingWave(source, out, wave); });
}

void CameraMover(const PassInput& in) {
  const float offset = Finite(in.material.GetFloat("_OffsetX"), 0, -65536, 65536);
  Run(in, [&](const FloatImage& source, FloatImage& out) {
    // Resampled first so that the shift counts in target pixels. An offset of 10 moves the picture
    // by 5 in each blit.
    ShiftHorizontal(AtSize(source, out.width, out.height), out, offset / 2.0F);
  });
}

void CopyTexels(const PassInput& in) {
  if (in.source == nullptr) return;
  // Copies the area both textures share from their common origin; target texels outside it keep
  // their values.
  const int w = std::min(in.source->width(), in.target.width());
  const int h = std::min(in.source->height(), in.target.height());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      engine::StoreTexel(in.target, x, y, engine::LoadTexel(*in.source, x, y));
  }
}

}  // namespace

// The position in each list is the pass number that callers use, so reordering the entries changes
// which kernel a pass runs.
void AddEffectShaders(engine::ShaderLibrary& library) {
  using engine::Shader;
  library.Add(Shader::Create("Hidden/DualKawaseBlur", {Kawase(true), Kawase(false)}));
  library.Add(Shader::Create("Hidden/GaussianBlur", {Gaussian(0), Gaussian(1), Gaussian(2)}));
  library.Add(Shader::Create("Hidden/BokehBlur", {&Bokeh}));
  library.Add(Shader::Create(
      "Hidden/Bloom",
      {[](const PassInput& in) {
         const float threshold = Finite(in.material.GetFloat("_BloomThreshold"), 1, 0, 16);
         if (InBytes(in)) {
           BrightPass(BytesOf(*in.source), BytesOf(in.target), threshold);
           return;
         }
         Run(in, [&](const FloatImage& s, FloatImage& o) { BrightPass(s, o, threshold); });
       },
       Kawase(true), Kawase(false), &BloomCombinePass}));
  library.Add(Shader::Create("Hidden/WaveDistortion", {&Wave}));
  library.Add(Shader::Create("Hidden/CameraMover", {&CameraMover}));
  library.Add(Shader::Create("Hidden/CopyMainLightShadow", {&CopyTexels}));
}

}  // namespace effects
