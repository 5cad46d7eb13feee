/*
 * Gives scripts the Tween class, through which they tune and control tweens. The configuring
 * methods return the tween again through TweenHandle, so a script can chain them; control methods
 * such as Pause and Play return nothing, and queries such as Elapsed return their value. The
 * static KillAll and Kill have no tween to start from and go through Service to the current
 * engine.
 */
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/engine/engine.hpp"
#include "platform/engine/tween_service.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {
namespace {

using engine::Tween;
using TweenPtr = std::shared_ptr<Tween>;

// Names must match exactly: "yoyo" throws, so a misspelt type stops the call instead of quietly
// looping another way.
engine::LoopType LoopTypeFromName(const std::string& name) {
  if (name == "Restart") return engine::LoopType::Restart;
  if (name == "Yoyo") return engine::LoopType::Yoyo;
  if (name == "Incremental") return engine::LoopType::Incremental;
  throw std::invalid_argument("unknown loop type \"" + name + "\"");
}

// Looks up the current engine afresh on each call instead of keeping it. Having none is an error
// here, not an empty result.
engine::TweenService& Service() {
  engine::Engine* current = engine::Engine::Current();
  if (current == nullptr) throw std::logic_error("no engine runs tweens");
  return current->tweens();
}

}  // namespace

// shared_from_this joins the ownership that already exists, so the tween must be held by a
// shared_ptr before it gets here; otherwise std::bad_weak_ptr is thrown. A new shared_ptr built
// from the reference would start a second count and delete the tween twice.
TweenPtr TweenHandle(Tween& tween) { return tween.shared_from_this(); }

void RegisterTween(Registry& registry) {
  ClassBinding<Tween>(registry, "Tween")
      .Method("SetEase",
              [](Tween& self, const std::string& name) {
                // The lookup comes back empty for an unknown name, and the throw comes before
                // SetEase, so the tween keeps the ease it had.
                const auto ease = engine::EaseFromName(name);
                if (!ease) throw std::invalid_argument("unknown ease \"" + name + "\"");
                return TweenHandle(self.SetEase(*ease));
              })
      // Overloads are told apart by their argument count, so the curve has a name of its own.
      .Method("SetEaseCurve",
              [](Tween& self, const engine::AnimationCurve& curve) {
                return TweenHandle(self.SetEase(curve));
              })
      .Method("SetDelay",
              [](Tween& self, double seconds) { return TweenHandle(self.SetDelay(seconds)); })
      .Method("SetLoops", [](Tween& self, int loops) { return TweenHandle(self.SetLoops(loops)); })
      .Method("SetLoops",
              [](Tween& self, int loops, const std::string& type) {
                // The type name is resolved before SetLoops runs, so a bad name leaves the loop
                // count untouched too.
                return TweenHandle(self.SetLoops(loops, LoopTypeFromName(type)));
              })
      .Method("SetRelative",
              [](Tween& self, bool relative) { return TweenHandle(self.SetRelative(relative)); })
      .Method("SetSpeedBased",
              [](Tween& self, bool on) { return TweenHandle(self.SetSpeedBased(on)); })
      .Method(
          "SetUpdate",
          [](Tween& self, bool independent) { return TweenHandle(self.SetUpdate(independent)); })
      .Method("SetLookAt",
              [](Tween& self, float lookAhead) { return TweenHandle(self.SetLookAt(lookAhead)); })
      .Method("SetAutoKill",
              [](Tween& self, bool autoKill) { return TweenHandle(self.SetAutoKill(autoKill)); })
      .Method("OnStart",
              [](Tween& self, std::function<void()> f) {
                // The callback arrives by value and is moved on, which saves a copy of the
                // std::function; the other On methods do the same.
                return TweenHandle(self.OnStart(std::move(f)));
              })
      .Method("OnUpdate",
              [](Tween& self, std::function<void()> f) {
                return TweenHandle(self.OnUpdate(std::move(f)));
              })
      .Method("OnStepComplete",
              [](Tween& self, std::function<void()> f) {
                return TweenHandle(self.OnStepComplete(std::move(f)));
              })
      .Method("OnComplete",
              [](Tween& self, std::function<void()> f) {
                return TweenHandle(self.OnComplete(std::move(f)));
              })
      .Method("OnKill",
              [](Tween& self, std::function<void()> f) {
                return TweenHandle(self.OnKill(std::move(f)));
              })
      .Method("Complete", [](Tween& self) { self.Complete(); })
      .Method("Kill", [](Tween& self) { self.Kill(); })
      .Method("Kill", [](Tween& self, bool complete) { self.Kill(complete); })
      .Method("Pause", [](Tween& self) { self.Pause(); })
      .Method("Play", [](Tween& self) { self.Play(); })
      .Method("Restart", [](Tween& self) { self.Restart(); })
      .Method("IsActive", [](const Tween& self) { return self.IsActive(); })
      .Method("IsPlaying", [](const Tween& self) { return self.IsPlaying(); })
      .Method("IsComplete", [](const Tween& self) { return self.IsComplete(); })
      .Method("Duration", [](const Tween& self) { return self.Duration(); })
      .Method("Elapsed", [](const Tween& self) { return self.Elapsed(); })
      .Method("CompletedLoops", [](const Tween& self) { return self.CompletedLoops(); })
      .StaticMethod("KillAll", [](bool complete) { return Service().KillAll(complete); })
      .StaticMethod("Kill", [](engine::Object* target, bool complete) {
        // A null target yields 0 without calling Service, so this works even when no engine is
        // current, a state in which KillAll throws.
        return target != nullptr ? Service().Kill(*target, complete) : 0;
      });
}

}  // namespace lua
