/*
 * Runs one named effect over a still image by building a short-lived engine, camera and render
 * pipeline around it. A static table gives each effect its feature type, its camera name and its
 * settable properties, each with a kind and a setter. ApplyEffect looks the effect up, parses the
 * textual values, copies the image into a camera target, runs the setters on a Scene and renders.
 * The picture comes either from that target or from a texture the blur made itself.
 * CopyOpaqueColorFeature and BlurMask hold static state, which is saved before the effect's render
 * and put back after it.
 */
#include "render/effect_preview.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine/camera.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/render_texture.hpp"
#include "platform/render/render_pipeline.hpp"
#include "platform/render/renderer_data.hpp"
#include "render/bloom_render_feature.hpp"
#include "render/blur_mask.hpp"
#include "render/bokeh_blur_render_feature.hpp"
#include "render/copy_opaque_color_feature.hpp"
#include "render/dual_kawase_blur_render_feature.hpp"
#include "render/effect_features.hpp"
#include "render/gaussian_blur_render_feature.hpp"
#include "render/wave_distortion_controller.hpp"
#include "render/wave_distortion_render_feature.hpp"

namespace effects {
namespace {

// What a run of one effect has at hand while its properties are set.
struct Scene {
  // Not owned: the pipeline's renderer holds the feature, so this pointer is good until the
  // renderer is replaced.
  engine::ScriptableRendererFeature* feature = nullptr;
  // Stays null except for the wave effect, whose setters are the ones that dereference it.
  WaveDistortionController* wave = nullptr;
  // Parked here by the setter and handed to CopyOpaqueColorFeature later, once its old static
  // values have been saved.
  float offsetX = 0;
};

// The kind decides how ParseValue splits a text and how many numbers a setter may index.
enum class Kind { Float, Int, Bool, Color, Vector2 };

// The wording has to fit two places: after "is not a" in error messages and in brackets in the
// property list.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Float:
      return "number";
    case Kind::Int:
      return "whole number";
    case Kind::Bool:
      return "true or false";
    case Kind::Color:
      return "colour r,g,b,a";
    case Kind::Vector2:
      return "x,y";
  }
  // Reached just for a value outside the enumeration; the switch has no default, so a compiler can
  // warn when a new kind is left out.
  return "";
}

// A parsed value: numbers, one for a number or a flag, four for a colour, two for a vector.
using Values = std::vector<double>;

// A setter indexes its values without checking the count. It relies on ParseValue having produced
// exactly as many as the kind asks for, so kind and setter must be changed together.
struct Property {
  Kind kind;
  std::function<void(Scene&, const Values&)> set;
};

// The feature type is the name looked up in the feature registry, and the camera is the name given
// to the game object that carries the camera.
struct Effect {
  const char* featureType;
  const char* camera;
  std::map<std::string, Property, std::less<>> properties;
};

// Needs scene.feature to be set. A type that does not match the table entry throws std::bad_cast
// instead of writing into the wrong object.
template <class F>
F& As(Scene& scene) {
  return dynamic_cast<F&>(*scene.feature);
}

// The narrowing is in range for finite values because ParseNumber has refused magnitudes above the
// largest float; NaN and infinities carry over as they are.
float F(const Values& v) { return static_cast<float>(v[0]); }
// Meant for properties of Kind::Int, where ParseNumber has already made sure of a whole number
// that fits an int.
int I(const Values& v) { return static_cast<int>(v[0]); }
engine::Color C(const Values& v) {
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
          static_cast<float>(v[3])};
}

// Built on the first call and kept for the life of the program, so references and pointers to its
// entries stay valid. The map is ordered, which makes the name lists in help and error texts
// alphabetical. A new effect needs an entry here and, if its picture is not the camera's target, a
// case in ApplyEffect.
const std::map<std::string, Effect, std::less<>>& Effects() {
  static const std::map<std::string, Effect, std::less<>> effects = [] {
    std::map<std::string, Effect, std::less<>> m;
    using K = DualKawaseBlurRenderFeature;
    m["dual-kawase"] = {
        "DualKawaseBlurRenderFeature",
        "UICamera",
        {{"blurRadius",
          {Kind::Float, [](Scene& s, const Values& v) { As<K>(s).settings->blurRadius = F(v); }}},
         {"iteration",
          {Kind::Int, [](Scene& s, const Values& v) { As<K>(s).settings->iteration = I(v); }}},
         {"tintColor",
          {Kind::Color, [](Scene& s, const Values& v) { As<K>(s).settings->tintColor = C(v); }}}}};
    using G = GaussianBlurRenderFeature;
    m["gaussian"] = {
        "GaussianBlurRenderFeature",
        "UICamera",
        {{"blurRadius",
          {Kind::Float, [](Scene& s, const Values& v) { As<G>(s).settings.blurRadius = F(v); }}},
         {"iterations",
          {Kind::Int, [](Scene& s, const Values& v) { As<G>(s).settings.iterations = I(v); }}},
         {"rtDownSampleNum",
          {Kind::Int, [](Scene& s, const Values& v) { As<G>(s).settings.rtDownSampleNum = I(v); }}},
         {"tintColor",
          {Kind::Color, [](Scene& s, const Values& v) { As<G>(s).settings.tintColor = C(v); }}}}};
    using O = BokehBlurRenderFeature;
    m["bokeh"] = {
        "BokehBlurRenderFeature",
        "Main Camera",
        {{"blurRadius",
          {Kind::Float, [](Scene& s, const Values& v) { As<O>(s).settings.blurRadius = F(v); }}},
         {"iteration",
          {Kind::Int, [](Scene& s, const Values& v) { As<O>(s).settings.iteration = I(v); }}},
         {"rtDownScaling",
          {Kind::Float, [](Scene& s, const Values& v) { As<O>(s).settings.rtDownScaling = F(v); }}},
         {"tintColor",
          {Kind::Color, [](Scene& s, const Values& v) { As<O>(s).settings.tintColor = C(v); }}}}};
    // The offset is static state of the feature and not a setting of the instance, so the setter
    // leaves it in the Scene for ApplyEffect to pass on.
    m["camera-offset"] = {
        "CopyOpaqueColorFeature",
        "Main Camera",
        {{"offsetX", {Kind::Float, [](Scene& s, const Values& v) { s.offsetX = F(v); }}}}};
    using B = BloomRenderFeature;
    m["bloom"] = {
        "BloomRenderFeature",
        "Main Camera",
        {{"useBloom",
          {Kind::Bool, [](Scene& s, const Values& v) { As<B>(s).settings->useBloom = v[0] != 0; }}},
         {"blurRadius",
          {Kind::Float, [](Scene& s, const Values& v) { As<B>(s).settings->blurRadius = F(v); }}},
         {"iteration",
          {Kind::Int, [](Scene& s, const Values& v) { As<B>(s).settings->iteration = I(v); }}},
         {"rtDownScaling",
          {Kind::Float,
           [](Scene& s, const Values& v) { As<B>(s).settings->rtDownScaling = F(v); }}},
         {"bloomThreshold",
          {Kind::Float,
           [](Scene& s, const Values& v) { As<B>(s).settings->bloomThreshold = F(v); }}},
         {"bloomIntensity", {Kind::Float, [](Scene& s, const Values& v) {
                               As<B>(s).settings->bloomIntensity = F(v);
                             }}}}};
    // These setters write to the controller component and not to the feature, so the controller
    // must exist before they run.
    m["wave"] = {
        "WaveDistortionRenderFeature",
        "UICamera",
        {{"isFlexible",
          {Kind::Bool, [](Scene& s, const Values& v) { s.wave->isFlexible = v[0] != 0; }}},
         {"factor", {Kind::Float, [](Scene& s, const Values& v) { s.wave->factor = F(v); }}},
         {"disappear", {Kind::Float, [](Scene& s, const Values& v) { s.wave->disappear = F(v); }}},
         {"startPos",
          {Kind::Vector2,
           [](Scene& s, const Values& v) {
             s.wave->startPos = {F(v), static_cast<float>(v[1])};
           }}},
         {"waveLength",
          {Kind::Float, [](Scene& s, const Values& v) { s.wave->waveLength = F(v); }}},
         {"strength", {Kind::Float, [](Scene& s, const Values& v) { s.wave->strength = F(v); }}},
         {"ringNum", {Kind::Float, [](Scene& s, const Values& v) { s.wave->ringNum = F(v); }}}}};
    return m;
  }();
  return effects;
}

// One number of a value. Not-a-number and infinities are passed on (the effect replaces them
// and says so); a finite number beyond what the property's type holds is refused.
double ParseNumber(std::string_view text, Kind kind, const std::string& property) {
  // from_chars takes no leading blank or plus sign and ignores the locale. Comparing its end
  // pointer with the end of the text refuses trailing characters, so "3px" is not a number.
  double value = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || ptr != end || error == std::errc::invalid_argument) {
    throw EffectRequestError(fmt::format("{}: \"{}\" is not a {}", property, text, KindName(kind)));
  }
  // Infinity is larger than the largest float, so without the isfinite test it would be refused
  // here instead of reaching the effect. A finite 1e39 is refused, as a float ends near 3.4e38.
  if (error == std::errc::result_out_of_range ||
      (std::isfinite(value) && std::abs(value) > std::numeric_limits<float>::max())) {
    throw EffectRequestError(fmt::format("{}: {} is too large", property, text));
  }
  // Whole numbers are parsed as doubles too, so "3.0" is accepted as 3 while "2.5", NaN and
  // infinity are refused. The range test keeps the later cast to int defined.
  if (kind == Kind::Int) {
    if (!std::isfinite(value) || value != std::floor(value)) {
      throw EffectRequestError(fmt::format("{}: \"{}\" is not a whole number", property, text));
    }
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
      throw EffectRequestError(fmt::format("{}: {} does not fit a 32-bit integer", property, text));
    }
  }
  return value;
}

// Flags take four exact spellings, in lower case. Other kinds are split at commas and must have
// exactly the expected number of parts: for a colour "1,0,0,1" gives four values, while "1,0,0"
// and "1,0,0,1," are both refused.
Values ParseValue(const std::string& text, Kind kind, const std::string& property) {
  if (kind == Kind::Bool) {
    if (text == "true" || text == "1") return {1};
    if (text == "false" || text == "0") return {0};
    throw EffectRequestError(fmt::format("{}: \"{}\" is not true or false", property, text));
  }
  const std::size_t count = kind == Kind::Color ? 4 : (kind == Kind::Vector2 ? 2 : 1);
  Values values;
  std::string_view rest = text;
  for (std::size_t i = 0; i < count; ++i) {
    const auto comma = rest.find(',');
    const std::string_view part = rest.substr(0, comma);
    // Parts of a colour or vector are parsed as plain numbers, so a bad part is reported as not
    // being a number, and a part count that is off is reported with the name of the whole kind.
    values.push_back(ParseNumber(part, kind == Kind::Int ? Kind::Int : Kind::Float, property));
    // No comma means this was the last part, which is an error if more are expected.
    if (comma == std::string_view::npos) {
      rest = {};
      if (i + 1 < count) {
        throw EffectRequestError(
            fmt::format("{}: \"{}\" is not a {}", property, text, KindName(kind)));
      }
    } else {
      rest = rest.substr(comma + 1);
      // A comma after the last expected part means there is too much text, even if nothing follows
      // it.
      if (i + 1 == count) {
        throw EffectRequestError(
            fmt::format("{}: \"{}\" is not a {}", property, text, KindName(kind)));
      }
    }
  }
  return values;
}

// The reference points into the static table. An unknown name throws with the list of the known
// ones.
const Effect& FindEffect(const std::string& name) {
  const auto found = Effects().find(name);
  if (found == Effects().end()) {
    std::string known;
    for (const auto& [effect, _] : Effects()) known += (known.empty() ? "" : ", ") + effect;
    throw EffectRequestError(fmt::format("no effect \"{}\" (there are: {})", name, known));
  }
  return found->second;
}

}  // namespace

std::vector<std::string> EffectNames() {
  std::vector<std::string> names;
  for (const auto& [name, _] : Effects()) names.push_back(name);
  return names;
}

// Throws EffectRequestError for an unknown effect, through FindEffect.
std::vector<std::string> EffectProperties(const std::string& effect) {
  std::vector<std::string> properties;
  for (const auto& [name, property] : FindEffect(effect).properties) {
    properties.push_back(fmt::format("{} ({})", name, KindName(property.kind)));
  }
  return properties;
}

std::shared_ptr<engine::Texture2D> ApplyEffect(const engine::Texture2D& image,
                                               const EffectRequest& request) {
  // Name, image size, frame count and settings are checked in this order, before an engine is
  // created.
  const Effect& effect = FindEffect(request.effect);
  if (image.width() < 1 || image.height() < 1 || image.width() > engine::RenderTexture::kMaxSide ||
      image.height() > engine::RenderTexture::kMaxSide) {
    throw EffectRequestError(
        fmt::format("an image of {} x {} pixels cannot be drawn (1 … {} a side)", image.width(),
                    image.height(), engine::RenderTexture::kMaxSide));
  }
  // The limit holds for each effect, although the count moves the wave alone.
  if (request.frames < 0 || request.frames > 100000) {
    throw EffectRequestError(fmt::format("--frames {} is outside 0 … 100000", request.frames));
  }
  // Every value is read before anything is drawn, so a bad one is reported without a picture.
  std::vector<std::pair<const Property*, Values>> values;
  for (const auto& [name, text] : request.settings) {
    const auto found = effect.properties.find(name);
    if (found == effect.properties.end()) {
      std::string known;
      for (const auto& [p, _] : effect.properties) known += (known.empty() ? "" : ", ") + p;
      throw EffectRequestError(
          fmt::format("{} has no property \"{}\" (it has: {})", request.effect, name, known));
    }
    // The pairs keep the order of the request, so when a property is given twice both values must
    // parse and the later one wins. The pointer stays valid because the table is static.
    values.emplace_back(&found->second, ParseValue(text, found->second.kind, name));
  }

  // The screen takes the image's size, so whatever is sized from the screen fits the picture.
  engine::DeviceProfile screen;
  screen.screenWidth = image.width();
  screen.screenHeight = image.height();
  // Declared ahead of the engine and the pipeline, so it is destroyed after them and the device
  // stays in force for their whole life.
  engine::Device::Scope device(screen);
  engine::Engine engine;
  engine::RenderPipeline pipeline(engine);
  engine::RendererFeatureRegistry registry;
  RegisterEffectFeatures(registry, pipeline, engine);
  // The renderer is described with this one feature in its list, which is why the lookup below can
  // take index 0.
  pipeline.SetRenderer(engine::RendererData::FromJson(
      nlohmann::json{{"features", {{{"type", effect.featureType}}}}}.dump(), registry,
      pipeline.shaders()));
  auto target = engine::RenderTexture::Create({image.width(), image.height()}, "picture");
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // The image is converted to premultiplied alpha, the form the byte kernels read. A pixel of
      // 255,0,0 at alpha 128 becomes 128,0,0 at alpha 128.
      const engine::Color32 p = image.GetPixel(x, y);
      target->pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width()) +
                       static_cast<std::size_t>(x)] =
          engine::PremultipliedColor32(
              {static_cast<float>(p.r) / 255.0F, static_cast<float>(p.g) / 255.0F,
               static_cast<float>(p.b) / 255.0F, static_cast<float>(p.a) / 255.0F});
    }
  }
  auto& camera = engine.CreateGameObject(effect.camera).AddComponent<engine::Camera>();
  // The target already holds the image, and a clear would wipe it before the effect could read it.
  camera.clearFlags = engine::CameraClearFlags::Nothing;
  camera.targetTexture = target;

  Scene scene;
  scene.feature = pipeline.renderer()->rendererFeatures().at(0).get();
  if (request.effect == "wave") {
    pipeline.Render();  // the feature exists once the pipeline has created it
    scene.wave = &engine.CreateGameObject("Wave").AddComponent<WaveDistortionController>();
    scene.wave->effectEnabled = true;
  }
  // Runs after the feature, and for the wave its controller, are in place, as the setters
  // dereference them.
  for (const auto& [property, value] : values) property->set(scene, value);
  const bool previousOffset = CopyOpaqueColorFeature::OffsetFlag;
  const float previousOffsetX = CopyOpaqueColorFeature::OffsetX;
  // Comes after the old flag and offset have been saved, since this call changes the static state.
  if (request.effect == "camera-offset") CopyOpaqueColorFeature::CamearOffsetX(scene.offsetX);

  const auto previousRT = BlurMask::RT;
  const bool previousRenew = BlurMask::NeedRenew;
  // Asks for a fresh blur, so that a mask left from earlier use is not taken for this picture's.
  BlurMask::NeedRenew = true;
  // Bloom, wave and camera-offset leave their picture in the camera's target; the three blurs
  // replace this pointer below.
  std::shared_ptr<engine::RenderTexture> result = target;
  if (request.effect == "wave") {
    // A second's sweep from the given factor: each frame moves the front on by 1/60.
    scene.wave->factor += static_cast<float>(request.frames) / 60.0F;
    // The front jumps to its final position and is drawn once, however many frames were asked for.
    // With factor 0.2 and 30 frames it is drawn at 0.7.
    pipeline.Render();
  } else {
    pipeline.Render();
    // The shared pointer keeps the texture alive when BlurMask::RT is put back below.
    if (request.effect == "dual-kawase") result = BlurMask::RT;
    if (request.effect == "gaussian")
      result = As<GaussianBlurRenderFeature>(scene).pass()->finalRT();
    if (request.effect == "bokeh") result = As<BokehBlurRenderFeature>(scene).pass()->finalRT();
  }
  CopyOpaqueColorFeature::OffsetFlag = previousOffset;
  CopyOpaqueColorFeature::OffsetX = previousOffsetX;
  BlurMask::RT = previousRT;
  BlurMask::NeedRenew = previousRenew;
  // Tested after the static state has been restored, so this refusal does not leave it changed.
  if (!result) throw EffectRequestError(request.effect + " produced no picture");
  // The pixels are copied out while the renderer still exists, as the result may be a texture made
  // by its feature.
  auto picture = result->ToTexture2D();
  pipeline.SetRenderer(nullptr);
  return picture;
}

}  // namespace effects
