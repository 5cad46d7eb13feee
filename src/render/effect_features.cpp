/*
 * Turns a renderer asset's JSON settings into effect features. RegisterEffectFeatures adds the
 * shaders, then registers one factory per feature type; a factory makes a feature with its
 * defaults, lets the Read helpers overwrite what the JSON holds, and returns it. A helper leaves
 * its target alone when the field is absent and throws std::invalid_argument when the type is
 * wrong, which abandons the half-filled feature. Plain numbers are only made to fit their C++ type
 * here; events and colours also get a range.
 */
#include "render/effect_features.hpp"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/render/render_pipeline.hpp"
#include "platform/render/renderer_data.hpp"
#include "platform/render/shader.hpp"
#include "render/bloom_render_feature.hpp"
#include "render/bokeh_blur_render_feature.hpp"
#include "render/copy_opaque_color_feature.hpp"
#include "render/dual_kawase_blur_render_feature.hpp"
#include "render/effect_shaders.hpp"
#include "render/gaussian_blur_render_feature.hpp"
#include "render/wave_distortion_render_feature.hpp"

namespace effects {
namespace {

using nlohmann::json;

// Being [[noreturn]], it lets the helpers carry on after a failed check without a return of their
// own. The text reads, for example: "iteration" is not a whole number.
[[noreturn]] void WrongType(const char* field, const char* wanted) {
  throw std::invalid_argument(std::string("\"") + field + "\" is not " + wanted);
}

void ReadFloat(const json& settings, const char* field, float& value) {
  if (!settings.contains(field)) return;
  const json& v = settings[field];
  if (!v.is_number()) WrongType(field, "a number");
  // Read as a double first, so that a number such as 1e39, above float's limit of about 3.4e38,
  // can be recognised and become infinity with its sign kept.
  const double d = v.get<double>();
  // Beyond float's range counts as infinite; the pass replaces it.
  value = std::abs(d) > std::numeric_limits<float>::max()
              ? std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(d))
              : static_cast<float>(d);
}

void ReadInt(const json& settings, const char* field, int& value) {
  if (!settings.contains(field)) return;
  const json& v = settings[field];
  if (!v.is_number()) WrongType(field, "a number");
  const double d = v.get<double>();
  // Judged by value, not by how the number is written: 4.0 is accepted as 4, while 4.5 is refused
  // rather than rounded.
  if (d != std::floor(d)) WrongType(field, "a whole number");
  // Held to the int range here; the pass holds it to what it supports.
  value = d >= static_cast<double>(std::numeric_limits<int>::max())
              ? std::numeric_limits<int>::max()
              : (d <= static_cast<double>(std::numeric_limits<int>::min())
                     ? std::numeric_limits<int>::min()
                     : static_cast<int>(d));
}

void ReadColor(const json& settings, const char* field, engine::Color& value) {
  if (!settings.contains(field)) return;
  const json& v = settings[field];
  if (!v.is_array() || v.size() != 4) WrongType(field, "a colour [r, g, b, a]");
  // Gathered apart from value, so a bad later channel throws without leaving a half-changed colour
  // behind.
  float c[4] = {};
  for (std::size_t i = 0; i < 4; ++i) {
    if (!v[i].is_number()) WrongType(field, "a colour [r, g, b, a]");
    const double d = v[i].get<double>();
    // Channels may exceed 1, up to 16, but alpha is cut to 1 below: [20, -1, 0.5, 3] ends as 16,
    // 0, 0.5, 1.
    c[i] = std::isfinite(d) ? static_cast<float>(std::clamp(d, 0.0, 16.0)) : 1.0F;
  }
  value = {c[0], c[1], c[2], std::min(c[3], 1.0F)};
}

void ReadBool(const json& settings, const char* field, bool& value) {
  if (!settings.contains(field)) return;
  if (!settings[field].is_boolean()) WrongType(field, "true or false");
  value = settings[field].get<bool>();
}

void ReadString(const json& settings, const char* field, std::string& value) {
  if (!settings.contains(field)) return;
  if (!settings[field].is_string()) WrongType(field, "a text");
  value = settings[field].get<std::string>();
  // The size counts UTF-8 bytes, not characters, so accented letters use up more than one; exactly
  // 256 still passes.
  if (value.size() > 256) WrongType(field, "a text of at most 256 bytes");
}

void ReadEvent(const json& settings, engine::RenderPassEvent& event) {
  // Starting from the current event means an absent field gives the same event back.
  int value = static_cast<int>(event);
  ReadInt(settings, "renderPassEvent", value);
  // Tested while still an int, after ReadInt has held huge numbers to the int range. Any whole
  // number from 0 to 1000 passes, whether or not the enum names it.
  if (value < 0 || value > 1000) WrongType("renderPassEvent", "a pass event 0 … 1000");
  event = static_cast<engine::RenderPassEvent>(value);
}

std::shared_ptr<const engine::Shader> ReadShader(const json& settings, const char* field,
                                                 const engine::ShaderLibrary& shaders,
                                                 const char* fallback) {
  // The fallback serves only when the field is absent. A given name that the library does not hold
  // throws instead of quietly using the default shader.
  std::string name = fallback;
  ReadString(settings, field, name);
  auto shader = shaders.Find(name);
  if (!shader) throw std::invalid_argument("no shader \"" + name + "\"");
  return shader;
}

}  // namespace

void RegisterEffectFeatures(engine::RendererFeatureRegistry& registry,
                            engine::RenderPipeline& pipeline, engine::Engine& engine) {
  AddEffectShaders(pipeline.shaders());
  // The factories copy this raw pointer and use it whenever they run, so the pipeline must outlive
  // them; the same goes for the engine pointer further down.
  engine::RenderPipeline* p = &pipeline;
  registry.Register("DualKawaseBlurRenderFeature", [p](const json& settings,
                                                       const engine::ShaderLibrary& shaders) {
    auto feature = std::make_unique<DualKawaseBlurRenderFeature>(*p);
    ReadString(settings, "cmdName", feature->cmdName);
    ReadEvent(settings, feature->renderPassEvent);
    // The "material" field holds a shader's name. Each feature gets a new material made from that
    // shader, so the properties its pass sets do not reach another feature's material.
    feature->material = engine::Material::Create(
        ReadShader(settings, "material", shaders, "Hidden/DualKawaseBlur"), "DualKawaseBlur");
    ReadFloat(settings, "blurRadius", feature->settings->blurRadius);
    ReadInt(settings, "iteration", feature->settings->iteration);
    ReadColor(settings, "tintColor", feature->settings->tintColor);
    return feature;
  });
  registry.Register("GaussianBlurRenderFeature",
                    [p](const json& settings, const engine::ShaderLibrary& shaders) {
                      auto feature = std::make_unique<GaussianBlurRenderFeature>(*p);
                      // This must be a reference: with a plain auto the helpers would fill a copy
                      // and the feature would keep its defaults.
                      auto& s = feature->settings;
                      ReadEvent(settings, s.renderPassEvent);
                      ReadString(settings, "cmdName", s.cmdName);
                      s.shader = ReadShader(settings, "shader", shaders, "Hidden/GaussianBlur");
                      ReadFloat(settings, "blurRadius", s.blurRadius);
                      ReadInt(settings, "iterations", s.iterations);
                      // Read as an int, so 1.5 is refused here, whereas the rtDownScaling of the
                      // bokeh and bloom features accepts fractions.
                      ReadInt(settings, "rtDownSampleNum", s.rtDownSampleNum);
                      ReadColor(settings, "tintColor", s.tintColor);
                      return feature;
                    });
  registry.Register("BokehBlurRenderFeature",
                    [p](const json& settings, const engine::ShaderLibrary& shaders) {
                      auto feature = std::make_unique<BokehBlurRenderFeature>(*p);
                      auto& s = feature->settings;
                      ReadEvent(settings, s.renderPassEvent);
                      ReadString(settings, "cmdName", s.cmdName);
                      s.shader = ReadShader(settings, "shader", shaders, "Hidden/BokehBlur");
                      ReadFloat(settings, "blurRadius", s.blurRadius);
                      ReadInt(settings, "iteration", s.iteration);
                      ReadFloat(settings, "rtDownScaling", s.rtDownScaling);
                      ReadColor(settings, "tintColor", s.tintColor);
                      return feature;
                    });
  registry.Register("BloomRenderFeature",
                    [p](const json& settings, const engine::ShaderLibrary& shaders) {
                      auto feature = std::make_unique<BloomRenderFeature>(*p);
                      // Here settings is held through a pointer, so the reference is to the object
                      // it points at.
                      auto& s = *feature->settings;
                      ReadEvent(settings, s.renderPassEvent);
                      ReadString(settings, "cmdName", s.cmdName);
                      // Looked up even when useBloom turns out false, so an unknown shader name
                      // fails the feature either way.
                      s.bloomShader = ReadShader(settings, "bloomShader", shaders, "Hidden/Bloom");
                      ReadBool(settings, "useBloom", s.useBloom);
                      ReadFloat(settings, "blurRadius", s.blurRadius);
                      ReadInt(settings, "iteration", s.iteration);
                      ReadFloat(settings, "rtDownScaling", s.rtDownScaling);
                      ReadFloat(settings, "bloomThreshold", s.bloomThreshold);
                      ReadFloat(settings, "bloomIntensity", s.bloomIntensity);
                      return feature;
                    });
  engine::Engine* e = &engine;
  registry.Register("CopyOpaqueColorFeature",
                    [p, e](const json& settings, const engine::ShaderLibrary& /*shaders*/) {
                      auto feature = std::make_unique<CopyOpaqueColorFeature>(*e, *p);
                      // Assigned to the feature whether or not the field is present, so a missing
                      // "LayerMask" gives 0 and not the feature's own default.
                      int mask = 0;
                      ReadInt(settings, "LayerMask", mask);
                      // The mask is read as a signed int and its bits are kept by the conversion:
                      // -1 sets all 32 layers.
                      feature->LayerMask = static_cast<std::uint32_t>(mask);
                      ReadString(settings, "UICameraName", feature->UICameraName);
                      return feature;
                    });
  registry.Register("WaveDistortionRenderFeature", [p](const json& settings,
                                                       const engine::ShaderLibrary& shaders) {
    // Only the event, the buffer name and the material come from the asset. The wave's factor,
    // start position, length and strength are not read here; WaveDistortionController has fields
    // of those names.
    auto feature = std::make_unique<WaveDistortionRenderFeature>(*p);
    ReadEvent(settings, feature->renderPassEvent);
    ReadString(settings, "cmdName", feature->cmdName);
    feature->material = engine::Material::Create(
        ReadShader(settings, "material", shaders, "Hidden/WaveDistortion"), "WaveDistortion");
    return feature;
  });
}

}  // namespace effects
