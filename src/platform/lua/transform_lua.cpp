/*
 * Binds the Transform class for scripts: many members go straight to the engine, while lambdas
 * adapt what a script passes. The tween shortcuts take one common path: names given as strings
 * become enums, the tween service of the transform's own engine makes the tween, and TweenHandle
 * turns the returned reference into a shared pointer for the script. DOPath and DOLocalPath share
 * a family of templates in which the shorter forms fill in defaults and hand on to the longer
 * ones, ending in ClosedPathTween.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/transform.hpp"
#include "platform/engine/tween_path.hpp"
#include "platform/engine/tween_service.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {
namespace {

// The match is exact and case-sensitive, so "linear" is refused. An unknown name throws rather
// than falling back to a default, which would hide a misspelling in a script.
engine::PathType PathTypeFromName(const std::string& name) {
  if (name == "CatmullRom") return engine::PathType::CatmullRom;
  if (name == "Linear") return engine::PathType::Linear;
  throw std::invalid_argument("unknown path type \"" + name + "\"");
}

// Works as PathTypeFromName does. "Ignore" is a mode of its own that is passed on, not what an
// unknown name turns into.
engine::PathMode PathModeFromName(const std::string& name) {
  if (name == "Full3D") return engine::PathMode::Full3D;
  if (name == "TopDown2D") return engine::PathMode::TopDown2D;
  if (name == "Sidescroller2D") return engine::PathMode::Sidescroller2D;
  if (name == "Ignore") return engine::PathMode::Ignore;
  throw std::invalid_argument("unknown path mode \"" + name + "\"");
}

using Points = std::vector<engine::Vector3>;
using TweenPtr = std::shared_ptr<engine::Tween>;

// The full form, in which the other path overloads end. The local flag is fixed at compile time
// and picks LocalPath or Path, so DOPath and DOLocalPath share one body and differ in nothing
// else.
template <bool local>
TweenPtr ClosedPathTween(engine::Transform& t, const Points& points, double duration,
                         const std::string& type, const std::string& mode, int resolution,
                         bool closed) {
  // Both names are resolved before the service is called, so a bad one throws with no tween made.
  // The mode is looked up first: if both are wrong, the error names the mode.
  const engine::PathMode pathMode = PathModeFromName(mode);
  const engine::PathType pathType = PathTypeFromName(type);
  auto& service = t.engine().tweens();
  return TweenHandle(
      local ? service.LocalPath(t, points, duration, pathType, resolution, closed, pathMode)
            : service.Path(t, points, duration, pathType, resolution, closed, pathMode));
}

// Leaves the path open by passing closed as false; a script that wants a closed path has to give
// the full argument list of ClosedPathTween.
template <bool local>
TweenPtr PathTween(engine::Transform& t, const Points& points, double duration,
                   const std::string& type, const std::string& mode, int resolution) {
  return ClosedPathTween<local>(t, points, duration, type, mode, resolution, false);
}

// The shorter forms (overloads are told apart by their argument count).
template <bool local>
TweenPtr PathTween2(engine::Transform& t, const Points& points, double duration) {
  // A script's DOPath(points, 2) ends up as CatmullRom, Full3D, 10 samples per segment and an open
  // path. The 10 is repeated in the next two forms, so a new default has to be set in all three.
  return PathTween<local>(t, points, duration, "CatmullRom", "Full3D", 10);
}
template <bool local>
TweenPtr PathTween3(engine::Transform& t, const Points& points, double duration,
                    const std::string& type) {
  // The type comes before the mode in the argument order, so a script can't choose a mode without
  // naming a type too.
  return PathTween<local>(t, points, duration, type, "Full3D", 10);
}
template <bool local>
TweenPtr PathTween4(engine::Transform& t, const Points& points, double duration,
                    const std::string& type, const std::string& mode) {
  return PathTween<local>(t, points, duration, type, mode, 10);
}

}  // namespace

namespace {

using engine::Vector3;

// Unlike the path lookups, the error lists the accepted names, so a new mode belongs in the
// message as well as in the tests above it.
engine::RotateMode ModeNamed(const std::string& name) {
  if (name == "Fast") return engine::RotateMode::Fast;
  if (name == "FastBeyond360") return engine::RotateMode::FastBeyond360;
  throw std::invalid_argument("unknown rotate mode \"" + name + "\" (Fast, FastBeyond360)");
}

}  // namespace

void RegisterTransform(Registry& registry) {
  using engine::Transform;
  ClassBinding<Transform, engine::Component>(registry, "Transform")
      // Assigning the parent keeps the world position, as SetParent(p) does.
      .Property("parent", &Transform::parent,
                [](Transform& t, Transform* parent) { t.SetParent(parent, true); })
      .Method("SetParent", [](Transform& t, Transform* parent) { t.SetParent(parent, true); })
      .Method("SetParent", &Transform::SetParent)
      .Property("root", [](Transform& t) -> Transform& { return t.root(); })
      .Property("childCount", [](const Transform& t) { return static_cast<int>(t.childCount()); })
      .Method("GetChild",
              [](const Transform& t, int index) -> Transform& {
                // With three children, 0 to 2 pass and 3 throws. A negative index is caught before
                // the cast, which would turn -1 into a huge unsigned number. The engine's GetChild
                // is therefore not reached with an index outside the range.
                if (index < 0 || static_cast<std::size_t>(index) >= t.childCount()) {
                  throw std::out_of_range("child index " + std::to_string(index) +
                                          " is out of range (childCount " +
                                          std::to_string(t.childCount()) + ")");
                }
                return t.GetChild(static_cast<std::size_t>(index));
              })
      .Method("Find", &Transform::Find)
      .Method("IsChildOf", &Transform::IsChildOf)
      .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
      .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
      .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
      .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
      // Vectors go out as copies: a script moves an object by assigning a new one.
      .Property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
      .Property("position", &Transform::position, &Transform::set_position)
      .Property("localScale", &Transform::localScale, &Transform::set_localScale)
      .Property("lossyScale", &Transform::lossyScale)
      // The tween shortcuts scripts use; each returns the tween, tied to this transform.
      .Method("DOLocalMove",
              [](Transform& t, Vector3 to, double duration) {
                // The handle lets a script chain further calls, such as SetEase or SetDelay, onto
                // the tween it just made.
                return TweenHandle(t.engine().tweens().LocalMove(t, to, duration));
              })
      .Method("DOLocalMoveX",
              [](Transform& t, float to, double duration) {
                return TweenHandle(t.engine().tweens().LocalMoveX(t, to, duration));
              })
      .Method("DOMove",
              [](Transform& t, Vector3 to, double duration) {
                return TweenHandle(t.engine().tweens().Move(t, to, duration));
              })
      .Method("DOScale",
              [](Transform& t, engine::Vector3 to, double duration) {
                return TweenHandle(t.engine().tweens().Scale(t, to, duration));
              })
      // Through the points of a Vector3List from wherever the transform is when the tween
      // starts; path type "CatmullRom" (the default) or "Linear", a path mode (which way the
      // object would face: nothing here turns) and the samples per segment (10).
      .Method("DOPath", &PathTween2<false>)
      .Method("DOPath", &PathTween3<false>)
      .Method("DOPath", &PathTween4<false>)
      .Method("DOPath", &PathTween<false>)
      .Method("DOPath", &ClosedPathTween<false>)
      .Method("DOLocalPath", &PathTween2<true>)
      .Method("DOLocalPath", &PathTween3<true>)
      .Method("DOLocalPath", &PathTween4<true>)
      .Method("DOLocalPath", &PathTween<true>)
      .Method("DOLocalPath", &ClosedPathTween<true>)
      .Method("DORotate",
              [](Transform& t, Vector3 to, double duration) {
                // The mode is left to the service here; a script chooses one through the DORotate
                // overload that takes a mode name as one more argument.
                return TweenHandle(t.engine().tweens().Rotate(t, to, duration));
              })
      .Method("DOLocalRotate",
              [](Transform& t, Vector3 to, double duration) {
                return TweenHandle(t.engine().tweens().LocalRotate(t, to, duration));
              })
      .Method("DORotate",
              [](Transform& t, Vector3 to, double duration, const std::string& mode) {
                // ModeNamed runs before Rotate is entered, so an unknown name throws and no tween
                // is made.
                return TweenHandle(t.engine().tweens().Rotate(t, to, duration, ModeNamed(mode)));
              })
      .Method(
          "DOLocalRotate",
          [](Transform& t, Vector3 to, double duration, const std::string& mode) {
            return TweenHandle(t.engine().tweens().LocalRotate(t, to, duration, ModeNamed(mode)));
          })
      // Rotation.
      .Property("localRotation", &Transform::localRotation, &Transform::set_localRotation)
      .Property("rotation", &Transform::rotation, &Transform::set_rotation)
      .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::set_localEulerAngles)
      .Property("eulerAngles", &Transform::eulerAngles, &Transform::set_eulerAngles)
      .Property("forward", &Transform::forward)
      .Property("up", &Transform::up)
      .Property("right", &Transform::right)
      .Method("Rotate", [](Transform& t, Vector3 eulers) { t.Rotate(eulers); })
      .Method("Rotate",
              [](Transform& t, Vector3 eulers, engine::Space space) { t.Rotate(eulers, space); })
      .Method("Rotate",
              [](Transform& t, float x, float y, float z) {
                // The four Rotate forms take one, two, three and four script arguments. Overloads
                // are told apart by that count, so another form with one of these counts would
                // clash.
                t.Rotate(Vector3{x, y, z});
              })
      .Method("Rotate",
              [](Transform& t, float x, float y, float z, engine::Space space) {
                t.Rotate(Vector3{x, y, z}, space);
              })
      .Method("TransformPoint", &Transform::TransformPoint)
      .Method("InverseTransformPoint", &Transform::InverseTransformPoint)
      .Method("TransformDirection", &Transform::TransformDirection)
      .Method("InverseTransformDirection", &Transform::InverseTransformDirection)
      .Method("TransformVector", &Transform::TransformVector);
}

}  // namespace lua
