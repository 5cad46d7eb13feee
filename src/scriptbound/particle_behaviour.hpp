#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/gradient.hpp"
#include "platform/engine/material.hpp"
#include "scriptbound/script_bound_behaviour.hpp"

// Feeds a particle emitter made by its script: once bound it hands the script its settings as
// the member "data" of the script's table (each of PsdNames with its number of `Variables`,
// the gradient, the material and the burst lists). Its chunk name is `scriptPath` without the
// script folder; a failed binding logs one line. It has no "__destroy" hook.
class ParticleBehaviour : public ScriptBoundBehaviour<engine::Behaviour> {
 public:
  static constexpr std::size_t kNameCount = 56;
  static const std::array<std::string_view, kNameCount> PsdNames;
  static constexpr const char* kDefaultScriptPath =
      "Assets/LuaScripts/effect/ParticleSystem.lua.txt";

  ParticleBehaviour();

  // One number per name of PsdNames; new components start with the editor's defaults.
  std::vector<float> Variables;
  std::vector<float> BrustTime, BrustCount, BrustCycles, BrustInterval;
  engine::Gradient GradientColor;
  std::shared_ptr<engine::Material> Material;
  std::string scriptPath = kDefaultScriptPath;

  // Builds "data" again, then calls the script's "destroy" and then its "restart" with the
  // component; throws when the script is unbound or lacks either of them.
  void Restart();

  void OnDestroy() override;

 private:
  void Initialize() override;
  void BuildData();
};
