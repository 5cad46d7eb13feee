/*
 * Binds quaternions and the Space names to Lua, mostly by forwarding to the engine's own
 * functions. Multiplication and equality need more: one __mul has to serve two operand types, so
 * Multiply inspects the right operand and hands the call to Compose or Turn. Both handlers are
 * installed on the metatable after the class has been declared.
 */
#include <lua.hpp>

#include <typeinfo>

#include "platform/engine/quaternion.hpp"
#include "platform/engine/transform.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

namespace {

using engine::Quaternion;
using engine::Vector3;

// Compose and Turn give the two meanings of the operator a name each, as RunOperator takes a
// function as its template argument.
Quaternion Compose(const Quaternion& a, const Quaternion& b) { return a * b; }
Vector3 Turn(const Quaternion& q, const Vector3& v) { return q * v; }
// Rotations a hair apart (as a phone's float arithmetic leaves them) compare equal.
bool Same(const Quaternion& a, const Quaternion& b) { return Quaternion::Dot(a, b) > 0.999999F; }

// q * q composes, q * v turns the vector: one metamethod, told apart by the right operand.
int Multiply(lua_State* L) {
  // Stays false for a number, nil or a foreign userdata, so those go to Compose.
  bool vector = false;
  if (lua_type(L, 2) == LUA_TUSERDATA && lua_getmetatable(L, 2) != 0) {
    // A class is recognised by the address of its metatable, which lua_getmetatable has just
    // pushed.
    const detail::ClassInfo* cls = detail::RegistryOf(L).FindByMetatable(lua_topointer(L, -1));
    // Restores the stack, so that RunOperator finds only the original operands.
    lua_pop(L, 1);
    vector = cls != nullptr && cls->type == typeid(Vector3);
  }
  return vector ? detail::RunOperator<&Turn, false>(L) : detail::RunOperator<&Compose, false>(L);
}

}  // namespace

void RegisterQuaternion(Registry& registry) {
  ClassBinding<engine::Space>(registry, "Space")
      .StaticProperty("World", [] { return engine::Space::World; })
      .StaticProperty("Self", [] { return engine::Space::Self; });
  ClassBinding<Quaternion>(registry, "Quaternion")
      .Constructor<>()
      .Factory([](float x, float y, float z, float w) {
        return Quaternion{x, y, z, w};
      })
      // Both are described for the reference; Multiply below picks one per call.
      .Operator<&Compose>("__mul")
      .Operator<&Turn>("__mul")
      .Field("x", &Quaternion::x)
      .Field("y", &Quaternion::y)
      .Field("z", &Quaternion::z)
      .Field("w", &Quaternion::w)
      .Property(
          "eulerAngles", [](const Quaternion& q) { return q.eulerAngles(); },
          [](Quaternion& q, Vector3 degrees) { q = Quaternion::Euler(degrees); })
      .Property("normalized", [](const Quaternion& q) { return q.normalized(); })
      .StaticProperty("identity", [] { return Quaternion::identity(); })
      .StaticMethod("Euler", [](Vector3 degrees) { return Quaternion::Euler(degrees); })
      .StaticMethod("Euler", [](float x, float y, float z) { return Quaternion::Euler(x, y, z); })
      .StaticMethod("AngleAxis", &Quaternion::AngleAxis)
      .StaticMethod("LookRotation",
                    [](Vector3 forward) { return Quaternion::LookRotation(forward); })
      .StaticMethod(
          "LookRotation",
          [](Vector3 forward, Vector3 up) { return Quaternion::LookRotation(forward, up); })
      .StaticMethod("FromToRotation", &Quaternion::FromToRotation)
      .StaticMethod("Inverse", &Quaternion::Inverse)
      .StaticMethod("Dot", &Quaternion::Dot)
      .StaticMethod("Angle", &Quaternion::Angle)
      .StaticMethod("Slerp", &Quaternion::Slerp)
      .StaticMethod("SlerpUnclamped", &Quaternion::SlerpUnclamped)
      .StaticMethod("Lerp", &Quaternion::Lerp)
      .StaticMethod("LerpUnclamped", &Quaternion::LerpUnclamped)
      .StaticMethod("RotateTowards", &Quaternion::RotateTowards)
      .StaticMethod("Normalize", &Quaternion::Normalize);
  // Not null here: the ClassBinding above has already declared the type.
  const detail::ClassInfo* cls = registry.Find(typeid(Quaternion));
  // SetMetamethod overwrites what the key held, so this has to follow the binding chain; placed
  // earlier, it could be replaced by an Operator entry.
  registry.SetMetamethod(*cls, "__mul", &Multiply);
  // Lua calls __eq only for two distinct userdata; a handle compared with itself is equal without
  // reaching Same.
  registry.SetMetamethod(*cls, "__eq", &detail::RunOperator<&Same, false>);
}

}  // namespace lua
