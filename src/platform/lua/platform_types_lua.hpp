#pragma once

#include <memory>
#include <string>

namespace engine {
class Tween;
}

namespace lua {

class Registry;

// The scene manager's class, and a scene as scripts see it: a copy of what names it, since the
// engine replaces its scenes on a load and a handle to one would outlive it.
struct SceneManager {};
struct SceneInfo {
  std::string name;
  bool isLoaded = false;
  friend bool operator==(const SceneInfo&, const SceneInfo&) = default;
};
// Key codes are the key names Input takes, so Input.GetKey(KeyCode.Escape) and
// Input.GetKey("escape") ask for the same key.
struct KeyCode {};
// Static classes with no C++ class of their own: image decoding and encoding, and the names of
// the pointer events an event trigger answers.
struct ImageConversion {};
struct EventTriggerTypeNames {};

// The platform types scripts use directly: value and list types they construct themselves,
// the engine's objects they are handed, and the runtime. A class is registered after its base
// (Object, then Component, then Behaviour).
void RegisterVector3Int(Registry& registry);
void RegisterIntList(Registry& registry);
void RegisterVector3IntList(Registry& registry);
void RegisterAnimationCurve(Registry& registry);
void RegisterVector2(Registry& registry);
void RegisterRect(Registry& registry);
void RegisterVector3(Registry& registry);
void RegisterVector3List(Registry& registry);
// Rotations (with Space, the axes a turn is measured in): q * q composes, q * v turns a vector,
// and == holds for rotations a hair apart.
void RegisterQuaternion(Registry& registry);
void RegisterColor(Registry& registry);
void RegisterVector4(Registry& registry);
void RegisterVector2Int(Registry& registry);
void RegisterColor32(Registry& registry);
// Colours from and to interface texts ("#RRGGBBAA", names).
void RegisterColorUtility(Registry& registry);
void RegisterBounds(Registry& registry);
void RegisterRay(Registry& registry);
void RegisterPlane(Registry& registry);
void RegisterGradient(Registry& registry);
// Static classes: the float helpers, and the settings store the host shares with scripts.
void RegisterMathf(Registry& registry);
void RegisterPlayerPrefs(Registry& registry);
// The current engine's frame times, read-only.
void RegisterTime(Registry& registry);
// The frame-time statics above, and the device's: screen, system information, the
// application and the enumerations their values come in; the scene manager; the input
// stand-in (Input, KeyCode) with its touches.
void RegisterScreenOrientation(Registry& registry);
void RegisterScreen(Registry& registry);
void RegisterSystemInfo(Registry& registry);
void RegisterRuntimePlatform(Registry& registry);
void RegisterNetworkReachability(Registry& registry);
void RegisterApplication(Registry& registry);
void RegisterSceneManager(Registry& registry);
void RegisterTouch(Registry& registry);
void RegisterInput(Registry& registry);
// A copy of each pointer event, for the input hooks of scripts.
void RegisterPointerEventData(Registry& registry);
// Engine objects: handles read as absent (IsNull) once the object is destroyed.
void RegisterObject(Registry& registry);
void RegisterComponent(Registry& registry);
// Routines as values: Routine (made by host functions, or from a script function with
// Routine.FromFunction) and RoutineHandle (a started one). Bound before Behaviour, which starts
// them.
void RegisterRoutine(Registry& registry);
void RegisterBehaviour(Registry& registry);
void RegisterTransform(Registry& registry);
// Placement of interface elements (anchors, pivot, anchored position, size delta).
void RegisterRectTransform(Registry& registry);
// Tweens as scripts hold them: shared with the tween service while either needs them.
void RegisterTween(Registry& registry);
std::shared_ptr<engine::Tween> TweenHandle(engine::Tween& tween);
// Sequences of tweens on one timeline, and DOTween.Sequence() that makes them.
void RegisterSequence(Registry& registry);
void RegisterDOTween(Registry& registry);
// Game objects made, found, instantiated and destroyed by scripts; components by the type names
// documents use.
void RegisterGameObject(Registry& registry);
void RegisterTexture2D(Registry& registry);
void RegisterImageConversion(Registry& registry);
void RegisterSprite(Registry& registry);
// Canvases (render mode by name: "ScreenSpaceOverlay", "ScreenSpaceCamera"), their scalers,
// raycasters and groups.
void RegisterCanvas(Registry& registry);
void RegisterCanvasScaler(Registry& registry);
void RegisterGraphicRaycaster(Registry& registry);
void RegisterCanvasGroup(Registry& registry);
// Graphics (colour, raycastTarget), the base of Image, RawImage and Text; enums by name.
void RegisterGraphic(Registry& registry);
void RegisterImage(Registry& registry);
void RegisterRawImage(Registry& registry);
void RegisterTextAsset(Registry& registry);
// The assets the application ships with: Resources.Load(path) gives a TextAsset or a Texture2D.
void RegisterResources(Registry& registry);
void RegisterMaterial(Registry& registry);
void RegisterAnimator(Registry& registry);
void RegisterParticleSystem(Registry& registry);
void RegisterMeshRenderer(Registry& registry);
void RegisterText(Registry& registry);
void RegisterScrollRect(Registry& registry);
// LayoutRebuilder.ForceRebuildLayoutImmediate and MarkLayoutForRebuild.
void RegisterLayoutRebuilder(Registry& registry);
// Pointer events sent to an element by name ("PointerDown", "PointerUp", "BeginDrag",
// "Drag", "EndDrag"), routed as the event system routes a touch.
void RegisterEventSystem(Registry& registry);
// EventTrigger with its entries (EventTriggerEntry, in an EventTriggerEntryList), their
// TriggerEvent callbacks and the EventTriggerType names.
void RegisterEventTrigger(Registry& registry);
// TouchScreenKeyboardType and TouchScreenKeyboard.
void RegisterTouchScreenKeyboard(Registry& registry);
// Cameras (depth, cullingMask, backgroundColor, pixel size), render textures (size) and the
// pipeline's camera records (read-only: name, size, depth, mask, the colour, depth and shadow
// targets).
void RegisterCamera(Registry& registry);
void RegisterRenderTexture(Registry& registry);
void RegisterCameraData(Registry& registry);
// The base library's helpers under System: conversions, composite formatting, dates and
// times, the time zone, culture and region.
void RegisterConvert(Registry& registry);
void RegisterString(Registry& registry);
void RegisterTimeSpan(Registry& registry);
void RegisterDateTime(Registry& registry);
void RegisterTimeZoneInfo(Registry& registry);
void RegisterCultureInfo(Registry& registry);
// The runtime itself, as LuaEnv (Global, NewTable, DoString, Tick, FullGc).
void RegisterLuaEnv(Registry& registry);

// Enum classes whose members are their own names (LightType.Point == "Point").
struct LightTypeNames {};
struct LightShadowsNames {};
struct CubemapFaceNames {};
struct TextureFormatNames {};
struct PlayStateNames {};
struct DirectorWrapModeNames {};

// LightType and LightShadows; lights (type, shadows, shadowStrength, color, intensity,
// direction) and the application's render settings (ambient light, fog, skybox).
void RegisterLightEnums(Registry& registry);
void RegisterLight(Registry& registry);
void RegisterRenderSettings(Registry& registry);
// Skinned mesh renderers: bones and root bone.
void RegisterSkinnedMeshRenderer(Registry& registry);
// CubemapFace, TextureFormat and Cubemap (made by scripts, pixels per face).
void RegisterCubemap(Registry& registry);
// AnimationEvent, AnimationClip and RuntimeAnimatorController as copies; the state an
// animator's layer is in.
void RegisterAnimationClip(Registry& registry);
void RegisterAnimatorStateInfo(Registry& registry);
// PlayState, DirectorWrapMode, PlayableAsset and PlayableDirector.
void RegisterPlayableDirector(Registry& registry);

}  // namespace lua
