/*
 * Lets scripts build tween sequences. DOTween.Sequence makes one in the tween service of the
 * current engine, and the methods of Sequence add tweens, pauses and callbacks to it. Each of
 * these returns a shared handle made by Handle, so calls can be chained, as in
 * s:Append(a):Join(b).
 */
#include <memory>
#include <stdexcept>

#include "platform/engine/engine.hpp"
#include "platform/engine/sequence.hpp"
#include "platform/engine/tween_service.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {
namespace {

using engine::Sequence;
using SequencePtr = std::shared_ptr<Sequence>;

SequencePtr Handle(Sequence& sequence) {
  // The cast is unchecked: it relies on TweenHandle giving back the object it was passed, which is
  // a Sequence here.
  return std::static_pointer_cast<Sequence>(TweenHandle(sequence));
}

}  // namespace

void RegisterSequence(Registry& registry) {
  // Tweens are taken by reference, so nil or a destroyed tween raises a script error before the
  // sequence is touched.
  ClassBinding<Sequence, engine::Tween>(registry, "Sequence")
      .Method("Append",
              [](Sequence& self, engine::Tween& tween) { return Handle(self.Append(tween)); })
      .Method("Join", [](Sequence& self, engine::Tween& tween) { return Handle(self.Join(tween)); })
      .Method("Insert", [](Sequence& self, double time,
                           engine::Tween& tween) { return Handle(self.Insert(time, tween)); })
      .Method("AppendInterval",
              [](Sequence& self, double seconds) { return Handle(self.AppendInterval(seconds)); })
      .Method("PrependInterval",
              [](Sequence& self, double seconds) { return Handle(self.PrependInterval(seconds)); })
      .Method("AppendCallback",
              [](Sequence& self, std::function<void()> callback) {
                // A nil callback arrives as an empty std::function and is passed on as such.
                return Handle(self.AppendCallback(std::move(callback)));
              })
      .Method("InsertCallback", [](Sequence& self, double time, std::function<void()> callback) {
        return Handle(self.InsertCallback(time, std::move(callback)));
      });
}

void RegisterDOTween(Registry& registry) {
  ClassBinding<engine::TweenService>(registry, "DOTween").StaticMethod("Sequence", [] {
    engine::Engine* current = engine::Engine::Current();
    if (current == nullptr) throw std::logic_error("no engine runs tweens");
    return Handle(current->tweens().NewSequence());
  });
}

}  // namespace lua
