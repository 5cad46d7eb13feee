#pragma once

namespace engine {

class ComponentRegistry;

// Registers the interface's component types for documents: Canvas, Graphic, Text ("text", "font"),
// Slider ("value"), Button ("interactable") and Animator (fields "controller", the clips as
// RuntimeAnimatorController is written, and "parameters", an object of boolean parameters).
void RegisterInterfaceComponents(ComponentRegistry& registry);

}  // namespace engine
