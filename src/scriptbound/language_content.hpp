#pragma once

#include <string>
#include <vector>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/text.hpp"
#include "scriptbound/script_binding.hpp"
#include "scriptbound/script_variable.hpp"

// Data for the script that fills a text with the player's language: which text (`id`,
// `lanType` and their indices), whether to set its content and its font. It binds as a
// LuaBehaviour does but takes only "awake", "start" and "destroy", and has no Dismiss.
class LanguageContent : public engine::Behaviour {
 public:
  static constexpr const char* kDefaultScriptPath = "Assets/LuaScripts/LanguageContent.lua.txt";

  std::string scriptPath = kDefaultScriptPath;
  std::vector<ScriptVariable> variables;
  bool mandateContent = true;
  bool mandateFont = true;
  engine::WeakRef<engine::Text> text;
  std::string id;
  std::string lanType;
  int index_id = 0;
  int index_lanType = 0;

  const lua::Table& GetMetatable() const { return binding_.table(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  ScriptBinding binding_;
};
