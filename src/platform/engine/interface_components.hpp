#pragma once

namespace engine {

class ComponentRegistry;

// Registers the interface's component types for documents, with the fields README's
// "Interface templates" section lists: Transform (the object's own: "localPosition",
// "localScale", "localEulerAngles" in degrees), RectTransform, Canvas, CanvasScaler, CanvasGroup,
// CanvasRenderer, Graphic, Image, RawImage, Text, Mask, RectMask2D, Slider ("value"), Button
// ("interactable"), Animator (fields "controller", the clips as RuntimeAnimatorController is
// written, and "parameters", an object of boolean parameters), ScrollRect and GridLayoutGroup
// (the fields GridLayoutFields lists). Vectors are arrays ([x, y]),
// colours [r, g, b, a] from 0 to 1 (alpha may be left out), pictures {"asset": address} or
// {"asset": atlas address, "sprite": name}, loaded through the engine's interface asset source.
void RegisterInterfaceComponents(ComponentRegistry& registry);

}  // namespace engine
