/*
 * Lets scripts build animation curves and evaluate them. Keyframes are plain values a script may
 * edit freely, while a curve takes keys through its constructor or AddKey and gives them back as
 * copies. To alter a key, a script therefore has to build a curve from the changed keys.
 */
#include <stdexcept>
#include <string>

#include "platform/engine/animation_curve.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "platform/lua/value_object.hpp"

namespace lua {

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

// Keys in any order; one at a time already taken is left out, as AddKey leaves it.
AnimationCurve FromKeys(const Rest& keys) {
  AnimationCurve curve;
  // The first key at a given time wins: from (0, 5), (1, 7), (0, 9) the curve keeps two keys, and
  // its value at 0 stays 5.
  for (const Value& item : keys.values) {
    const Keyframe* key = HostObjectIn<Keyframe>(item);
    // One wrong argument refuses the whole call; the curve is still local here, so no half-filled
    // one reaches the script.
    if (key == nullptr) {
      throw std::invalid_argument("AnimationCurve takes Keyframes, not a " +
                                  std::string(item.TypeName()));
    }
    curve.AddKey(*key);
  }
  return curve;
}

}  // namespace

void RegisterAnimationCurve(Registry& registry) {
  ClassBinding<Keyframe>(registry, "Keyframe")
      .Constructor<>()
      .Factory([](float time, float value) {
        // Without tangents given, both are 0, so the curve is level where it passes through this
        // key.
        return Keyframe{time, value, 0, 0};
      })
      .Factory([](float time, float value, float inTangent, float outTangent) {
        return Keyframe{time, value, inTangent, outTangent};
      })
      .Field("time", &Keyframe::time)
      .Field("value", &Keyframe::value)
      .Field("inTangent", &Keyframe::inTangent)
      .Field("outTangent", &Keyframe::outTangent);
  ClassBinding<AnimationCurve>(registry, "AnimationCurve")
      .Constructor<>()
      .Factory(&FromKeys)
      .Method("AddKey", [](AnimationCurve& curve, float time,
                           float value) { return curve.AddKey(time, value); })
      .Method(
          "AddKey",
          [](AnimationCurve& curve, float time, float value, float inTangent, float outTangent) {
            // The tangents are passed in the order in, then out, as in the Keyframe factory with
            // four numbers.
            return curve.AddKey(engine::Keyframe{time, value, inTangent, outTangent});
          })
      .Method("AddKey",
              [](AnimationCurve& curve, const Keyframe& key) { return curve.AddKey(key); })
      .Method("Evaluate", &AnimationCurve::Evaluate)
      .Property("length", &AnimationCurve::length)
      // A copy: changing a key of it leaves the curve as it was.
      .Property("keys", [](const AnimationCurve& curve) { return TableOf<Keyframe>{curve.keys()}; })
      .StaticMethod("Linear", &AnimationCurve::Linear)
      // Flat at both ends, so the value eases out of the first key and into the second.
      .StaticMethod("EaseInOut",
                    [](float t0, float v0, float t1, float v1) {
                      AnimationCurve curve;
                      curve.AddKey(t0, v0);
                      // If t1 equals t0, this key is left out and the curve holds v0 alone.
                      curve.AddKey(t1, v1);
                      return curve;
                    })
      .StaticMethod("Constant", [](float t0, float t1, float value) {
        // Two keys of equal value, so that the curve spans t0 to t1 and not just a single time.
        AnimationCurve curve;
        curve.AddKey(t0, value);
        curve.AddKey(t1, value);
        return curve;
      });
}

}  // namespace lua
