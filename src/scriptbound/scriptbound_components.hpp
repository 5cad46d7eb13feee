#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the script-bound components and event relays for scenes and templates. Configured
// values ("variables") are written as a list of
//   {"name": "speed", "value": 3}            a number, text, truth value or null
//   {"name": "tint", "color": [1, 0, 0, 1]}
//   {"name": "offset", "vector": [0, 1, 0]}
//   {"name": "panel", "ref": "Child/Panel"}  an object of the document
// and a text asset (LuaInputBehaviour's "script") as {"name": "...", "text": "..."}.
void RegisterScriptboundComponents(engine::ComponentRegistry& registry);
