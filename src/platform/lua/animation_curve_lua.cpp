/*
 * Exposes animation curves to scripts as a class they can construct, fill with keys and evaluate;
 * length has a getter only.
 */
#include "platform/engine/animation_curve.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

// AddKey is registered twice: with time and value alone, or with both tangents as well, which are
// packed into a Keyframe.
void RegisterAnimationCurve(Registry& registry) {
  using engine::AnimationCurve;
  ClassBinding<AnimationCurve>(registry, "AnimationCurve")
      .Constructor<>()
      .Method("AddKey", [](AnimationCurve& curve, float time,
                           float value) { return curve.AddKey(time, value); })
      .Method(
          "AddKey",
          [](AnimationCurve& curve, float time, float value, float inTangent, float outTangent) {
            return curve.AddKey(engine::Keyframe{time, value, inTangent, outTangent});
          })
      .Method("Evaluate", &AnimationCurve::Evaluate)
      .Property("length", &AnimationCurve::length)
      .StaticMethod("Linear", &AnimationCurve::Linear);
}

}  // namespace lua
