/*
 * Turns a component's numbers, gradient, material and burst lists into one script table and runs
 * the particle script that reads it. Awake, in the base class, calls Initialize, which runs the
 * script, attaches "data" and takes the hooks, so the data is in place before any hook is called.
 * Restart attaches fresh data to the same script table without running the script again. All of
 * this shares binding_, which is emptied by a failed binding and by destruction.
 */
#include "scriptbound/particle_behaviour.hpp"

#include <fmt/format.h>

#include <exception>
#include <stdexcept>

#include "platform/engine/game_object.hpp"
#include "platform/engine/log.hpp"
#include "scriptbound/script_values.hpp"

namespace {

// Removes each occurrence of the folder, wherever it stands:
// "Assets/LuaScripts/effect/ParticleSystem.lua.txt" becomes "effect/ParticleSystem.lua.txt". The
// path is a copy, so the component's scriptPath stays whole for loading.
std::string WithoutScriptFolder(std::string path) {
  constexpr std::string_view kFolder = "Assets/LuaScripts/";
  for (auto at = path.find(kFolder); at != std::string::npos; at = path.find(kFolder, at)) {
    path.erase(at, kFolder.size());
  }
  return path;
}

}  // namespace

// The position is the link: Variables[i] belongs to PsdNames[i], so moving a name gives it another
// setting's number. A list shorter than kNameCount still compiles and ends in empty names.
const std::array<std::string_view, ParticleBehaviour::kNameCount> ParticleBehaviour::PsdNames{
    "emitterType",
    "maxParticles",
    "preHeat",
    "looping",
    "particleLifespan",
    "particleLifespanVariance",
    "duration",
    "durationVariance",
    "sourcePositionx",
    "sourcePositiony",
    "sourcePositionVariancex",
    "sourcePositionVariancey",
    "startParticleSize",
    "startParticleSizeVariance",
    "finishParticleSize",
    "finishParticleSizeVariance",
    "angle",
    "angleVariance",
    "speed",
    "speedVariance",
    "gravityx",
    "gravityy",
    "tangentialAcceleration",
    "tangentialAccelVariance",
    "radialAcceleration",
    "radialAccelVariance",
    "rotationStart",
    "rotationStartVariance",
    "rotationEnd",
    "rotationEndVariance",
    "minRadius",
    "minRadiusVariance",
    "maxRadius",
    "maxRadiusVariance",
    "rotatePerSecond",
    "rotatePerSecondVariance",
    "omegaAcceleration",
    "omegaAccelVariance",
    "emissionRate",
    "emissionRateVariance",
    "emissionNumber",
    "emissionNumberVariance",
    "startDelay",
    "isSheetAnimation",
    "sheetX",
    "sheetY",
    "sheetFrameCount",
    "frequency",
    "enable",
    "linearX",
    "linearX_1",
    "linearY",
    "linearY_1",
    "rotationX",
    "rotationY",
    "shape",
};

ParticleBehaviour::ParticleBehaviour() : Variables(kNameCount, 0.0F) {
  // Finds the slot by name, so the defaults don't depend on the order of PsdNames. A misspelt name
  // changes nothing and raises no error; names not set here stay 0.
  const auto set = [this](std::string_view name, float value) {
    for (std::size_t i = 0; i < kNameCount; ++i) {
      if (PsdNames[i] == name) Variables[i] = value;
    }
  };
  set("maxParticles", 1000);
  for (const char* name :
       {"preHeat", "looping", "particleLifespan", "particleLifespanVariance", "startParticleSize",
        "startParticleSizeVariance", "finishParticleSize", "finishParticleSizeVariance",
        "emissionRate", "emissionRateVariance", "frequency"}) {
    set(name, 1);
  }
  for (const char* name : {"sourcePositionx", "sourcePositiony", "sourcePositionVariancex",
                           "sourcePositionVariancey"}) {
    set(name, 2);
  }
  set("angle", -90);
  set("angleVariance", -90);
  for (const char* name : {"speed", "speedVariance", "emissionNumber", "emissionNumberVariance"}) {
    set(name, 10);
  }
  set("shape", 3);
}

void ParticleBehaviour::Initialize() {
  try {
    binding_.RunAsset(*this, scriptPath, WithoutScriptFolder(scriptPath));
    BuildData();
    binding_.TakeHooks({ScriptBinding::kAwake, ScriptBinding::kEnable, ScriptBinding::kDisable,
                        ScriptBinding::kStart, ScriptBinding::kUpdate, ScriptBinding::kDestroy,
                        ScriptBinding::kDismiss});
  } catch (const std::exception& error) {
    // The script may already have run when a later step throws. Releasing drops its table too, so
    // IsBound is false and Restart refuses.
    binding_.Release();
    engine::Log::Error(fmt::format("LuaBehaivour Initialize:{0}", error.what()));
  }
}

void ParticleBehaviour::BuildData() {
  lua::Runtime& runtime = binding_.runtime();
  lua::Table data = runtime.NewTable();
  for (std::size_t i = 0; i < kNameCount; ++i) {
    // Each name gets a number even when Variables is too short: with 55 entries, "shape" (index
    // 55) is logged and passed as 0, not as its default 3. Entries past kNameCount are ignored.
    double value = 0;
    if (i < Variables.size()) {
      value = Variables[i];
    } else {
      engine::Log::Error(gameObject().name() + " 上的 UIParticleBehaviour的" +
                         std::string(PsdNames[i]) + " 没有值,需要去 清理数据");
    }
    data.Set(PsdNames[i], value);
  }
  data.Set("gradientColor", script_values::GradientValue(runtime, GradientColor));
  data.Set("material", script_values::MaterialValue(runtime, Material));
  data.Set("BrustTime", script_values::NumberArray(runtime, BrustTime));
  data.Set("BrustCount", script_values::NumberArray(runtime, BrustCount));
  data.Set("BrustCycles", script_values::NumberArray(runtime, BrustCycles));
  data.Set("BrustInterval", script_values::NumberArray(runtime, BrustInterval));
  // Replaces the whole table, so a script that kept the earlier "data" in a variable still sees
  // the old values.
  binding_.table().Set("data", data);
}

void ParticleBehaviour::Restart() {
  if (!binding_.IsBound()) throw std::runtime_error("the particle script is not bound");
  BuildData();
  // One member after the other, as the calls go: a script without "restart" still gets its
  // "destroy" before the restart fails.
  const lua::Function destroy = binding_.Member("destroy");
  if (!destroy.IsValid()) throw std::runtime_error("the particle script has no destroy");
  // Already sees the new "data". The function was read from the table just now, whereas OnDestroy
  // calls the hook taken at binding.
  binding_.Call(destroy);
  const lua::Function restart = binding_.Member("restart");
  if (!restart.IsValid()) throw std::runtime_error("the particle script has no restart");
  binding_.Call(restart);
}

void ParticleBehaviour::OnDestroy() {
  // Declared before the call so that its destructor releases the handles even when the hook
  // throws.
  struct Cleanup {
    ScriptBinding& binding;
    ~Cleanup() { binding.Release(); }
  } cleanup{binding_};
  binding_.Call(ScriptBinding::kDestroy);
}
