/*
 * Turns JSON fields into settings on particle systems, their renderers and mesh components.
 * RegisterParticleComponents hands the registry a setter for each field; the particle modules go
 * through Module, which looks up every key of the JSON object in a table such as kMain and calls
 * the setter found there. The setters share small readers (Number, Curve, GradientOf, Named) that
 * throw on a form they do not take, so a bad value stops the reading instead of being replaced. A
 * texture that fails to load is treated otherwise: MaterialFor logs it and returns the material
 * without the picture.
 */
#include "platform/engine/particle_components.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component_registry.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/gradient.hpp"
#include "platform/engine/interface_asset_source.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/mesh_document.hpp"
#include "platform/engine/mesh_renderer.hpp"
#include "platform/engine/particle_system.hpp"
#include "platform/engine/particle_system_renderer.hpp"
#include "platform/engine/skinned_mesh_renderer.hpp"

namespace engine {
namespace {

// A skinned character has a few dozen bones; the cap keeps a hostile template small.
constexpr std::size_t kMaxBones = 1024;

using nlohmann::json;

// The type is tested first because the library's conversion to float also takes booleans: without
// the test, true would read as 1.
float Number(const json& value) {
  if (!value.is_number()) throw std::invalid_argument("a number is needed");
  return value.get<float>();
}

// Takes the three written forms in turn: a bare number is a constant, a pair is a random range, an
// object holds keys. 0.5 is constant, [1, 3] lies between 1 and 3.
MinMaxCurve Curve(const json& value) {
  if (value.is_number()) return {Number(value)};
  if (value.is_array()) {
    if (value.size() != 2) throw std::invalid_argument("a random curve is [min, max]");
    return MinMaxCurve::Between(Number(value[0]), Number(value[1]));
  }
  // The order of these tests matters: indexing a const JSON object by a missing key is undefined,
  // so contains must come before value["keys"].
  if (!value.is_object() || !value.contains("keys") || !value["keys"].is_array()) {
    throw std::invalid_argument("a curve is a number, [min, max] or {\"keys\": [...]}");
  }
  const json& keys = value["keys"];
  // Tested before any key is read, so an oversized list costs nothing: 256 keys pass, 257 are
  // refused.
  if (keys.size() > static_cast<std::size_t>(kMaxCurveKeys)) {
    throw std::invalid_argument("a curve has at most " + std::to_string(kMaxCurveKeys) +
                                " keys, this one " + std::to_string(keys.size()));
  }
  // Without a "multiplier" the curve keeps the default one of MinMaxCurve; the mode has to be set
  // by hand, as adding keys goes to the inner curve only.
  MinMaxCurve curve;
  curve.mode = MinMaxCurve::Mode::Curve;
  for (const json& key : keys) {
    // {"keys": [[0, 1], [1, 0]]} adds two keys, value 1 at time 0 and value 0 at time 1.
    if (!key.is_array() || key.size() != 2) throw std::invalid_argument("a key is [time, value]");
    curve.curve.AddKey(Number(key[0]), Number(key[1]));
  }
  if (value.contains("multiplier")) curve.curveMultiplier = Number(value["multiplier"]);
  return curve;
}

Color ColorOf(const json& value) {
  Color color;
  from_json(value, color);
  return color;
}

// The forms are tried in a fixed order: an object with both "gradient" and "min" is read as a
// gradient and its "min" is ignored.
MinMaxGradient GradientOf(const json& value) {
  MinMaxGradient result;
  if (value.is_object() && value.contains("gradient")) {
    result.mode = MinMaxGradient::Mode::Gradient;
    from_json(value["gradient"], result.gradient);
  } else if (value.is_object() && value.contains("min")) {
    result.mode = MinMaxGradient::Mode::TwoColors;
    result.colorMin = ColorOf(value["min"]);
    // at() throws when "max" is missing, so a lone "min" is refused rather than paired with a
    // default colour.
    result.colorMax = ColorOf(value.at("max"));
  } else {
    // Everything else lands here, an object with neither key included, and from_json decides
    // whether it is a colour.
    result.color = ColorOf(value);
  }
  return result;
}

// Compares exactly, letter case included: "World" is found, "world" throws. A value that is not a
// string already throws in get.
template <class E>
E Named(const json& value, std::initializer_list<std::pair<const char*, E>> names) {
  const auto text = value.get<std::string>();
  for (const auto& [name, entry] : names) {
    if (text == name) return entry;
  }
  throw std::invalid_argument("unknown value \"" + text + "\"");
}

// Each key of a module object goes to its setter; unknown keys are refused, so that a typing
// mistake in content is seen rather than silently ignored.
template <class M>
void Module(M& module, const json& value,
            const std::map<std::string, std::function<void(M&, const json&)>, std::less<>>& keys) {
  // items() also walks arrays, giving their indices as keys, so without this test a list would be
  // reported as an unknown field "0".
  if (!value.is_object()) throw std::invalid_argument("a module is an object");
  for (const auto& [key, field] : value.items()) {
    const auto setter = keys.find(key);
    // Keys already handled stay applied when a later one throws. The library keeps object keys
    // sorted by name, not in written order, so no setter may rely on another key of the same
    // module having been read before it.
    if (setter == keys.end()) throw std::invalid_argument("unknown module field \"" + key + "\"");
    setter->second(module, field);
  }
}

using Main = ParticleSystem::MainModule;
// The keys a document may use for the main module. A new member needs an entry here, or Module
// refuses its name.
const std::map<std::string, std::function<void(Main&, const json&)>, std::less<>> kMain = {
    {"duration", [](Main& m, const json& v) { m.duration = Number(v); }},
    {"loop", [](Main& m, const json& v) { m.loop = v.get<bool>(); }},
    {"prewarm", [](Main& m, const json& v) { m.prewarm = v.get<bool>(); }},
    {"startDelay", [](Main& m, const json& v) { m.startDelay = Curve(v); }},
    {"startLifetime", [](Main& m, const json& v) { m.startLifetime = Curve(v); }},
    {"startSpeed", [](Main& m, const json& v) { m.startSpeed = Curve(v); }},
    {"startSize", [](Main& m, const json& v) { m.startSize = Curve(v); }},
    {"startRotation", [](Main& m, const json& v) { m.startRotation = Curve(v); }},
    {"startColor", [](Main& m, const json& v) { m.startColor = GradientOf(v); }},
    {"gravityModifier", [](Main& m, const json& v) { m.gravityModifier = Curve(v); }},
    {"simulationSpace",
     [](Main& m, const json& v) {
       m.simulationSpace = Named<ParticleSystemSimulationSpace>(
           v, {{"Local", ParticleSystemSimulationSpace::Local},
               {"World", ParticleSystemSimulationSpace::World},
               {"Custom", ParticleSystemSimulationSpace::Custom}});
     }},
    {"scalingMode",
     [](Main& m, const json& v) {
       m.scalingMode =
           Named<ParticleSystemScalingMode>(v, {{"Hierarchy", ParticleSystemScalingMode::Hierarchy},
                                                {"Local", ParticleSystemScalingMode::Local},
                                                {"Shape", ParticleSystemScalingMode::Shape}});
     }},
    // Held to the system's limit when it runs, with a log line there.
    {"maxParticles",
     [](Main& m, const json& v) {
       // Bounded while still a floating number, because converting one outside int's range is
       // undefined. 5e9 becomes 2000000000, which still fits an int; 2.7 becomes 2; negative and
       // infinite values become 0.
       const double wanted = Number(v);
       m.maxParticles =
           std::isfinite(wanted) && wanted > 0.0 ? static_cast<int>(std::min(wanted, 2.0e9)) : 0;
     }},
    {"playOnAwake", [](Main& m, const json& v) { m.playOnAwake = v.get<bool>(); }},
};

using Emission = ParticleSystem::EmissionModule;
const std::map<std::string, std::function<void(Emission&, const json&)>, std::less<>> kEmission = {
    {"enabled", [](Emission& m, const json& v) { m.enabled = v.get<bool>(); }},
    {"rateOverTime", [](Emission& m, const json& v) { m.rateOverTime = Curve(v); }},
    {"bursts",
     [](Emission& m, const json& v) {
       // The same limit as kMaxBursts in the particle system, which ignores bursts past it; the
       // two should change together.
       if (!v.is_array() || v.size() > 64) {
         throw std::invalid_argument("bursts is a list of at most 64");
       }
       // The list replaces bursts the module already had instead of adding to them.
       m.bursts.clear();
       for (const json& b : v) {
         ParticleSystem::Burst burst;
         // The defaults are wrapped as JSON so that given and missing fields pass through the same
         // readers. {"time": 1} thus means 30 particles, once, one second into the cycle.
         burst.time = Number(b.value("time", json(0.0)));
         burst.count = Curve(b.value("count", json(30.0)));
         // Clamped before the cast, which would be undefined for huge values. A count of 0 sets no
         // limit on repetitions in Emit, and negative counts end up there too: -1 becomes 0.
         burst.cycleCount =
             static_cast<int>(std::clamp(Number(b.value("cycleCount", json(1))), 0.0F, 1.0e6F));
         // Taken as written; Emit raises intervals that are too short when it uses them.
         burst.repeatInterval = Number(b.value("repeatInterval", json(0.01)));
         burst.probability = Number(b.value("probability", json(1.0)));
         m.bursts.push_back(burst);
       }
     }},
};

using Shape = ParticleSystem::ShapeModule;
const std::map<std::string, std::function<void(Shape&, const json&)>, std::less<>> kShape = {
    {"enabled", [](Shape& m, const json& v) { m.enabled = v.get<bool>(); }},
    {"shapeType",
     [](Shape& m, const json& v) {
       m.shapeType = Named<ParticleSystemShapeType>(v, {{"Cone", ParticleSystemShapeType::Cone},
                                                        {"Sphere", ParticleSystemShapeType::Sphere},
                                                        {"Circle", ParticleSystemShapeType::Circle},
                                                        {"Box", ParticleSystemShapeType::Box},
                                                        {"Edge", ParticleSystemShapeType::Edge}});
     }},
    {"angle", [](Shape& m, const json& v) { m.angle = Number(v); }},
    {"radius", [](Shape& m, const json& v) { m.radius = Number(v); }},
    {"arc", [](Shape& m, const json& v) { m.arc = Number(v); }},
    {"scale",
     [](Shape& m, const json& v) {
       // at() throws on a value that is not a list or has fewer than three numbers; elements after
       // the third are ignored.
       m.scale = {Number(v.at(0)), Number(v.at(1)), Number(v.at(2))};
     }},
    {"position",
     [](Shape& m, const json& v) {
       m.position = {Number(v.at(0)), Number(v.at(1)), Number(v.at(2))};
     }},
};

using Trails = ParticleSystem::TrailModule;
const std::map<std::string, std::function<void(Trails&, const json&)>, std::less<>> kTrails = {
    {"enabled", [](Trails& m, const json& v) { m.enabled = v.get<bool>(); }},
    {"ratio", [](Trails& m, const json& v) { m.ratio = Number(v); }},
    {"lifetime", [](Trails& m, const json& v) { m.lifetime = Curve(v); }},
    {"minVertexDistance", [](Trails& m, const json& v) { m.minVertexDistance = Number(v); }},
    {"worldSpace", [](Trails& m, const json& v) { m.worldSpace = v.get<bool>(); }},
    {"widthOverTrail", [](Trails& m, const json& v) { m.widthOverTrail = Curve(v); }},
    {"colorOverTrail", [](Trails& m, const json& v) { m.colorOverTrail = GradientOf(v); }},
    {"inheritParticleColor",
     [](Trails& m, const json& v) { m.inheritParticleColor = v.get<bool>(); }},
};

using Sheet = ParticleSystem::TextureSheetAnimationModule;
const std::map<std::string, std::function<void(Sheet&, const json&)>, std::less<>> kSheet = {
    {"enabled", [](Sheet& m, const json& v) { m.enabled = v.get<bool>(); }},
    {"mode",
     [](Sheet& m, const json& v) {
       m.mode = Named<ParticleSystemAnimationMode>(
           v, {{"Grid", ParticleSystemAnimationMode::Grid},
               {"Sprites", ParticleSystemAnimationMode::Sprites}});
     }},
    {"numTilesX",
     [](Sheet& m, const json& v) {
       // At least one tile, so that a grid cannot have zero columns; fractions are cut off, so 3.9
       // gives 3 and 0 gives 1.
       m.numTilesX = static_cast<int>(std::clamp(Number(v), 1.0F, 256.0F));
     }},
    {"numTilesY",
     [](Sheet& m, const json& v) {
       m.numTilesY = static_cast<int>(std::clamp(Number(v), 1.0F, 256.0F));
     }},
    {"frameOverTime", [](Sheet& m, const json& v) { m.frameOverTime = Curve(v); }},
    {"cycleCount",
     [](Sheet& m, const json& v) {
       m.cycleCount = static_cast<int>(std::clamp(Number(v), 1.0F, 1024.0F));
     }},
};

// For modules with just "enabled" and one further member; other keys are refused by Module as
// usual. Callers must name M themselves, since it cannot be deduced from the generic lambdas they
// pass.
template <class M>
void Toggle(M& module, const json& value, const char* member,
            const std::function<void(M&, const json&)>& set) {
  Module<M>(module, value,
            {{"enabled", [](M& m, const json& v) { m.enabled = v.get<bool>(); }}, {member, set}});
}

// Makes a new material at each call, so two renderers naming the same address still have separate
// materials. The address is read outside the try: a value that is not a string throws to the
// caller, while a failed load is only logged.
std::shared_ptr<const Material> MaterialFor(const Component& component, const json& value,
                                            const char* field) {
  const auto address = value.get<std::string>();
  auto material = Material::Create(component.gameObject().name() + " " + field);
  InterfaceAssetSource* source = component.engine().interfaceAssets();
  try {
    // Thrown inside the try on purpose, so that having no asset source ends like a failed load: a
    // log line and an untextured material.
    if (source == nullptr) throw std::runtime_error("nothing loads interface assets");
    material->SetTexture("_MainTex",
                         std::shared_ptr<const Texture2D>(source->LoadTexture(address)));
  } catch (const std::exception& error) {
    // Drawn untextured rather than not at all: one missing picture should not hide the effect.
    Log::Error(component.gameObject().name() + " cannot show " + address + ": " + error.what());
  }
  return material;
}

}  // namespace

// Each Register call names the component as documents write it, and the chained Field calls add
// its keys. Setters that refer to other objects take the DocumentContext as a third argument,
// which ResolveObject needs.
void RegisterParticleComponents(ComponentRegistry& registry) {
  registry.Register<ParticleSystem>("ParticleSystem")
      .Field("randomSeed",
             [](ParticleSystem& s, const json& v) {
               // Refuses 1.5 and also 1.0, which JSON reads as a floating number; get would
               // silently cut the fraction off.
               if (!v.is_number_integer()) throw std::invalid_argument("randomSeed is an integer");
               // Read as 64 bits and then cut to the low 32, which is well defined for negative
               // seeds too: -1 becomes 4294967295.
               s.randomSeed = static_cast<std::uint32_t>(v.get<std::int64_t>());
             })
      .Field("main", [](ParticleSystem& s, const json& v) { Module(s.main, v, kMain); })
      .Field("emission", [](ParticleSystem& s, const json& v) { Module(s.emission, v, kEmission); })
      .Field("shape", [](ParticleSystem& s, const json& v) { Module(s.shape, v, kShape); })
      .Field("trails", [](ParticleSystem& s, const json& v) { Module(s.trails, v, kTrails); })
      .Field("textureSheetAnimation",
             [](ParticleSystem& s, const json& v) { Module(s.textureSheetAnimation, v, kSheet); })
      .Field("velocityOverLifetime",
             [](ParticleSystem& s, const json& v) {
               using V = ParticleSystem::VelocityOverLifetimeModule;
               // M is spelled out because it cannot be deduced from a braced list of setters.
               Module<V>(s.velocityOverLifetime, v,
                         {{"enabled", [](V& m, const json& e) { m.enabled = e.get<bool>(); }},
                          {"x", [](V& m, const json& e) { m.x = Curve(e); }},
                          {"y", [](V& m, const json& e) { m.y = Curve(e); }},
                          {"z", [](V& m, const json& e) { m.z = Curve(e); }}});
             })
      .Field("colorOverLifetime",
             [](ParticleSystem& s, const json& v) {
               Toggle<ParticleSystem::ColorOverLifetimeModule>(
                   s.colorOverLifetime, v, "color",
                   [](auto& m, const json& e) { m.color = GradientOf(e); });
             })
      .Field("sizeOverLifetime",
             [](ParticleSystem& s, const json& v) {
               Toggle<ParticleSystem::SizeOverLifetimeModule>(
                   s.sizeOverLifetime, v, "size",
                   [](auto& m, const json& e) { m.size = Curve(e); });
             })
      .Field("rotationOverLifetime", [](ParticleSystem& s, const json& v) {
        Toggle<ParticleSystem::RotationOverLifetimeModule>(
            s.rotationOverLifetime, v, "z", [](auto& m, const json& e) { m.z = Curve(e); });
      });

  registry.Register<ParticleSystemRenderer>("ParticleSystemRenderer")
      .Field("renderMode",
             [](ParticleSystemRenderer& r, const json& v) {
               // Names outside this list throw, so a new render mode has to be added here before
               // documents can use it.
               r.renderMode = Named<ParticleSystemRenderMode>(
                   v, {{"Billboard", ParticleSystemRenderMode::Billboard},
                       {"Stretch", ParticleSystemRenderMode::Stretch},
                       {"HorizontalBillboard", ParticleSystemRenderMode::HorizontalBillboard},
                       {"VerticalBillboard", ParticleSystemRenderMode::VerticalBillboard},
                       {"Mesh", ParticleSystemRenderMode::Mesh},
                       {"None", ParticleSystemRenderMode::None}});
             })
      .Field("lengthScale",
             [](ParticleSystemRenderer& r, const json& v) { r.lengthScale = Number(v); })
      .Field("velocityScale",
             [](ParticleSystemRenderer& r, const json& v) { r.velocityScale = Number(v); })
      .Field("sortingOrder",
             [](ParticleSystemRenderer& r, const json& v) {
               // Held to the range of a signed 16-bit number: 40000 becomes 32767.
               r.sortingOrder = static_cast<int>(std::clamp(Number(v), -32768.0F, 32767.0F));
             })
      .Field("texture", [](ParticleSystemRenderer& r,
                           const json& v) { r.sharedMaterial = MaterialFor(r, v, "particles"); })
      .Field("trailTexture", [](ParticleSystemRenderer& r, const json& v) {
        // The suffix differs from that of "texture", so the two materials of one object can be
        // told apart by name.
        r.trailMaterial = MaterialFor(r, v, "trails");
      });

  registry.Register<MeshFilter>("MeshFilter").Field("mesh", [](MeshFilter& filter, const json& v) {
    filter.sharedMesh = MeshFromDocument(v);
  });
  registry.Register<MeshRenderer>("MeshRenderer")
      .Field("mesh",
             [](MeshRenderer& renderer, const json& v) { renderer.mesh = MeshFromDocument(v); })
      .Field("material", [](MeshRenderer& renderer, const json& v) {
        renderer.material = SharedMaterial(v.get<std::string>());
      });
  registry.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer")
      .Field("mesh", [](SkinnedMeshRenderer& renderer,
                        const json& v) { renderer.mesh = MeshFromDocument(v); })
      .Field("material",
             [](SkinnedMeshRenderer& renderer, const json& v) {
               renderer.material = SharedMaterial(v.get<std::string>());
             })
      .Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen)
      .Field("rootBone",
             [](SkinnedMeshRenderer& renderer, const json& v, const DocumentContext& document) {
               // null is a valid value here and clears the root bone; it must be caught before
               // ResolveObject, which is asked for an object to take the transform from.
               renderer.rootBone = v.is_null()
                                       ? nullptr
                                       : &ComponentRegistry::ResolveObject(v, document).transform();
             })
      .Field("bones",
             [](SkinnedMeshRenderer& renderer, const json& v, const DocumentContext& document) {
               // The size is tested before a single reference is resolved, so a list that is too
               // long costs no lookups; 1024 bones still pass.
               if (!v.is_array() || v.size() > kMaxBones) {
                 throw std::invalid_argument("bones is a list of at most " +
                                             std::to_string(kMaxBones) + " references");
               }
               // Collected aside and moved in at the end, so an exception halfway leaves the
               // renderer's earlier bones whole. The references are weak: the list does not keep a
               // bone alive, and a destroyed one reads as null.
               std::vector<WeakRef<Transform>> bones;
               for (const auto& bone : v) {
                 // Written order and repeated references are kept, so entry i of the document is
                 // bone i of the renderer.
                 bones.emplace_back(&ComponentRegistry::ResolveObject(bone, document).transform());
               }
               renderer.bones = std::move(bones);
             });
}

}  // namespace engine
