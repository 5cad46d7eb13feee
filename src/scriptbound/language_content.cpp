/*
 * Binds a script in Awake and forwards three lifecycle moments to it.
 */
#include "scriptbound/language_content.hpp"

void LanguageContent::Awake() {
  BindLogged(binding_, *this, scriptPath, variables,
             {ScriptBinding::kAwake, ScriptBinding::kStart, ScriptBinding::kDestroy});
  binding_.Call(ScriptBinding::kAwake);
}

void LanguageContent::Start() { binding_.Call(ScriptBinding::kStart); }

void LanguageContent::OnDestroy() {
  // Released by a destructor, so that a throwing hook cannot keep the binding.
  struct Cleanup {
    ScriptBinding& binding;
    ~Cleanup() { binding.Release(); }
  } cleanup{binding_};
  binding_.Call(ScriptBinding::kDestroy);
}
