#pragma once

// Conversions between C++ values and the Lua stack for bound functions, and the few public
// helpers (at the end) for host code that reads or writes script values by hand. Only binding
// code (the *_lua.cpp files and this layer) includes it.
//
// Arguments:  bool; integers and enums (integer subtype, or a float with an exact integer
//             value, inside the range of the parameter's type); floats; std::string,
//             std::string_view, const char*; Value, Table, Function (nil gives an empty one);
//             std::optional<T> (nil gives none); std::function<R(A...)> from a script function (nil
//             gives an empty one); host objects as T& (required) or T* (nil or destroyed gives
//             null); engine::WeakRef<T>; std::shared_ptr<T> from a shared handle, with the control
//             block it was handed out with (nil or destroyed gives an empty one; a handle no
//             shared_ptr owns is a script error). A non-const std::string& (or number or bool
//             reference) is an in/out argument: its final value is returned to the script after the
//             result.
// Results:    the same plain values; Value, Table, Function; std::optional<T> (none gives
//             nil); TableOf<T> (a new 1-based array of the items); T* and T& of host classes are
//             handles to objects owned elsewhere; std::shared_ptr<T> a handle sharing the
//             ownership (an empty one gives nil); a host class returned by value becomes a new
//             object owned by the script.

#include <lua.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/lua/box.hpp"
#include "platform/lua/function.hpp"
#include "platform/lua/protect.hpp"
#include "platform/lua/registry.hpp"
#include "platform/lua/runtime_data.hpp"
#include "platform/lua/stack_guard.hpp"
#include "platform/lua/table.hpp"
#include "platform/lua/value.hpp"

namespace lua {

// A result pushed as a new 1-based Lua array of its items (host-class items as copies).
template <class T>
struct TableOf {
  std::vector<T> items;
};

namespace detail {

template <class T>
struct IsStdFunction : std::false_type {};
template <class R, class... A>
struct IsStdFunction<std::function<R(A...)>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsWeakRef : std::false_type {};
template <class T>
struct IsWeakRef<engine::WeakRef<T>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsTableOf : std::false_type {};
template <class T>
struct IsTableOf<TableOf<T>> : std::true_type {};

template <class T>
concept ScriptValue = std::is_arithmetic_v<T> || std::is_enum_v<T> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
    std::is_same_v<T, Value> || std::is_base_of_v<Reference, T> || IsStdFunction<T>::value ||
    IsOptional<T>::value || IsWeakRef<T>::value || IsSharedPtr<T>::value || IsTableOf<T>::value;

// A type scripts see as a handle to a bound class.
template <class T>
concept HostClass = std::is_class_v<T> && !ScriptValue<T>;

inline Registry& RegistryOf(lua_State* L) { return *Data(L).registry; }

template <class T>
const ClassInfo& ClassOf(lua_State* L) {
  return RegistryOf(L).Require(typeid(T));
}

template <class T>
T* ToPointer(lua_State* L, int index) {
  return static_cast<T*>(ResolveObject(L, index, ClassOf<T>(L), Presence::Optional));
}

template <class T>
T& ToReference(lua_State* L, int index) {
  return *static_cast<T*>(ResolveObject(L, index, ClassOf<T>(L), Presence::Required));
}

// The class of the handle for a non-null object, and the address the handle keeps: the most
// derived bound class, so that all its members are reachable.
template <class U>
const ClassInfo& HandleClass(lua_State* L, const U* object, void*& address) {
  address = const_cast<U*>(object);
  Registry& registry = RegistryOf(L);
  if constexpr (std::is_polymorphic_v<U>) {
    if (typeid(*object) != typeid(U)) {
      if (const ClassInfo* cls = registry.Find(typeid(*object))) {
        address = const_cast<void*>(dynamic_cast<const void*>(object));
        return *cls;
      }
    }
  }
  return registry.Require(typeid(U));
}

template <class U>
engine::Object* EngineObjectOf(const U* object) {
  if constexpr (std::is_base_of_v<engine::Object, U>) {
    return const_cast<U*>(object);
  } else {
    return nullptr;
  }
}

template <class T>
void PushPointer(lua_State* L, T* object) {
  using U = std::remove_cv_t<T>;
  if (object == nullptr) {
    lua_pushnil(L);
    return;
  }
  void* address = nullptr;
  const ClassInfo& cls = HandleClass<U>(L, object, address);
  PushHandle(L, cls, address, EngineObjectOf<U>(object), std::is_base_of_v<engine::Object, U>);
}

template <class T>
void PushSharedPointer(lua_State* L, const std::shared_ptr<T>& object) {
  using U = std::remove_cv_t<T>;
  if (object == nullptr) {
    lua_pushnil(L);
    return;
  }
  void* address = nullptr;
  const ClassInfo& cls = HandleClass<U>(L, object.get(), address);
  Box& box = PushShared(L, cls, address, EngineObjectOf<U>(object.get()),
                        std::is_base_of_v<engine::Object, U>);
  if (!box.shared) box.shared = std::shared_ptr<void>(object, address);
}

// Pushes the handle that already stands for the object (or nil for none) and returns true, or
// pushes nothing and returns false: what needs no allocation, so no protected step.
template <class T>
bool PushKnownPointer(lua_State* L, T* object) {
  using U = std::remove_cv_t<T>;
  if (object == nullptr) {
    lua_pushnil(L);
    return true;
  }
  void* address = nullptr;
  const ClassInfo& cls = HandleClass<U>(L, object, address);
  return PushKnownHandle(L, cls, address);
}

template <class T>
bool PushKnownSharedPointer(lua_State* L, const std::shared_ptr<T>& object) {
  using U = std::remove_cv_t<T>;
  if (object == nullptr) {
    lua_pushnil(L);
    return true;
  }
  void* address = nullptr;
  const ClassInfo& cls = HandleClass<U>(L, object.get(), address);
  Box* box = PushKnownShared(L, cls, address);
  if (box == nullptr) return false;
  if (!box->shared) box->shared = std::shared_ptr<void>(object, address);
  return true;
}

// Builds a T owned by the script inside a new userdata (left on the stack).
template <class T, class... A>
T& NewOwned(lua_State* L, A&&... args) {
  static_assert(alignof(T) <= 8, "Lua aligns userdata to 8 bytes");
  const ClassInfo& cls = ClassOf<T>(L);
  constexpr std::size_t offset = (sizeof(Box) + alignof(T) - 1) / alignof(T) * alignof(T);
  Box* box = NewBox(L, cls, offset + sizeof(T));
  void* place = reinterpret_cast<unsigned char*>(box) + offset;
  T* object;
  if constexpr (std::is_aggregate_v<T>) {
    object = new (place) T{std::forward<A>(args)...};  // clang before 16 lacks aggregate T(...)
  } else {
    object = new (place) T(std::forward<A>(args)...);
  }
  box->object = object;
  box->destroy = [](void* p) { static_cast<T*>(p)->~T(); };
  if constexpr (std::is_base_of_v<engine::Object, T>) {
    box->engineObject = object;
    box->isEngineObject = true;
  }
  Remember(L, object);
  return *object;
}

template <class T>
void Push(lua_State* L, const T& value);

// Whether pushing a T may allocate in Lua (strings, tables, userdata). Only those pushes go
// through PushProtected; numbers, booleans and references need no protected step.
template <class T>
inline constexpr bool kPushAllocates =
    !(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_base_of_v<Reference, T>);
template <class T>
inline constexpr bool kPushAllocates<std::optional<T>> = kPushAllocates<T>;

// Pushes what pushes pushes (returning the count) in a protected step when it may allocate.
template <bool allocates, class Pushes>
int PushAll(lua_State* L, Pushes&& pushes) {
  if constexpr (allocates) {
    return PushProtected(L, pushes);
  } else {
    return pushes();
  }
}

template <class T>
inline constexpr bool kIsText =
    std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
    std::is_same_v<T, const char*>;
template <class T>
inline constexpr bool kIsText<std::optional<T>> = kIsText<T>;

// A number passed for a text parameter is turned into a string in its stack slot (as
// luaL_checklstring does) before any C++ object is made: the conversion allocates, and a failed
// allocation then unwinds no C++ frame that owns something.
template <class... A, std::size_t... I>
void PrepareText([[maybe_unused]] lua_State* L, [[maybe_unused]] int first,
                 std::index_sequence<I...>) {
  (
      [&] {
        if constexpr (kIsText<std::remove_cvref_t<A>>) {
          const int index = first + static_cast<int>(I);
          if (lua_type(L, index) == LUA_TNUMBER) lua_tolstring(L, index, nullptr);
        }
      }(),
      ...);
}

// Calls a script function with arguments of the declared types A (so a host object passed by
// reference becomes a handle, one passed by value a script-owned copy).
template <class R, class... A>
R CallFunction(const Function& function, const std::remove_reference_t<A>&... args);

template <class F>
F ToCallback(lua_State* L, int index);

template <class T>
struct IntegerOfEnum {
  using type = std::underlying_type_t<T>;
};
// The integer type that holds a parameter's values: itself, or an enum's underlying type.
template <class T>
using IntegerOf =
    typename std::conditional_t<std::is_enum_v<T>, IntegerOfEnum<T>, std::type_identity<T>>::type;

[[noreturn, gnu::cold, gnu::noinline]] inline void ThrowNotAnInteger(lua_State* L, int index) {
  throw ArgumentError{index, lua_isnumber(L, index) != 0 ? "number has no integer representation"
                                                         : Expected(L, index, "integer")};
}

[[noreturn, gnu::cold, gnu::noinline]] inline void ThrowOutOfRange(int index) {
  throw ArgumentError{index, "value out of range"};
}

// As luaL_checkinteger, and then range-checked against the parameter's type: a value that
// does not fit is refused rather than cut to its low bits. Inlined: it sits in most bound calls.
template <class I>
[[gnu::always_inline]] inline I ToInteger(lua_State* L, int index) {
  int ok = 0;
  const lua_Integer value = lua_tointegerx(L, index, &ok);
  if (ok == 0) [[unlikely]]
    ThrowNotAnInteger(L, index);
  if (!std::in_range<I>(value)) [[unlikely]]
    ThrowOutOfRange(index);
  return static_cast<I>(value);
}

// Reads argument index as the declared parameter type P.
template <class P>
decltype(auto) Get(lua_State* L, int index) {
  using T = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<T, bool>) {
    return lua_toboolean(L, index) != 0;
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    return static_cast<T>(ToInteger<IntegerOf<T>>(L, index));
  } else if constexpr (std::is_floating_point_v<T>) {
    int ok = 0;
    const lua_Number value = lua_tonumberx(L, index, &ok);
    if (ok == 0) throw ArgumentError{index, Expected(L, index, "number")};
    return static_cast<T>(value);
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                       std::is_same_v<T, const char*>) {
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
      throw ArgumentError{index, Expected(L, index, "string")};
    }
    std::size_t size = 0;
    const char* text = lua_tolstring(L, index, &size);
    if constexpr (std::is_same_v<T, const char*>) {
      return text;
    } else {
      return T(text, size);
    }
  } else if constexpr (std::is_same_v<T, Value>) {
    return ToValue(L, index);
  } else if constexpr (std::is_same_v<T, Rest>) {
    Rest rest;
    const int top = lua_gettop(L);
    if (index <= top) rest.values.reserve(static_cast<std::size_t>(top - index + 1));
    for (int i = index; i <= top; ++i) rest.values.push_back(ToValue(L, i));
    return rest;
  } else if constexpr (std::is_same_v<T, Table> || std::is_same_v<T, Function>) {
    if (lua_isnoneornil(L, index)) return T{};
    const bool matches =
        std::is_same_v<T, Table> ? lua_istable(L, index) : lua_type(L, index) == LUA_TFUNCTION;
    if (!matches) {
      throw ArgumentError{index,
                          Expected(L, index, std::is_same_v<T, Table> ? "table" : "function")};
    }
    return T::FromStack(L, index);
  } else if constexpr (std::is_same_v<T, Reference>) {
    return Reference::FromStack(L, index);
  } else if constexpr (IsStdFunction<T>::value) {
    return ToCallback<T>(L, index);
  } else if constexpr (IsOptional<T>::value) {
    if (lua_isnoneornil(L, index)) return T{};
    return T(Get<typename T::value_type>(L, index));
  } else if constexpr (IsWeakRef<T>::value) {
    return T(ToPointer<typename IsWeakRef<T>::Element>(L, index));
  } else if constexpr (IsSharedPtr<T>::value) {
    using E = typename T::element_type;
    return std::static_pointer_cast<E>(ResolveShared(L, index, ClassOf<std::remove_cv_t<E>>(L)));
  } else if constexpr (std::is_pointer_v<T>) {
    using U = std::remove_cv_t<std::remove_pointer_t<T>>;
    static_assert(HostClass<U>, "pointer arguments must point to bound host classes");
    return static_cast<T>(ToPointer<U>(L, index));
  } else {
    static_assert(HostClass<T>, "unsupported argument type");
    return ToReference<T>(L, index);
  }
}

template <class T>
void Push(lua_State* L, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    lua_pushboolean(L, value ? 1 : 0);
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    lua_pushinteger(L, static_cast<lua_Integer>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    lua_pushnumber(L, static_cast<lua_Number>(value));
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
    lua_pushlstring(L, value.data(), value.size());
  } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
    if (value == nullptr) {
      lua_pushnil(L);
    } else {
      lua_pushstring(L, value);
    }
  } else if constexpr (std::is_same_v<T, Value>) {
    PushValue(L, value);
  } else if constexpr (std::is_base_of_v<Reference, T>) {
    value.Push(L);
  } else if constexpr (IsOptional<T>::value) {
    if (value.has_value()) {
      Push(L, *value);
    } else {
      lua_pushnil(L);
    }
  } else if constexpr (IsWeakRef<T>::value) {
    PushPointer(L, value.Get());
  } else if constexpr (IsSharedPtr<T>::value) {
    PushSharedPointer(L, value);
  } else if constexpr (IsTableOf<T>::value) {
    lua_createtable(L, static_cast<int>(value.items.size()), 0);
    lua_Integer i = 0;
    for (const auto& item : value.items) {
      Push(L, item);
      lua_rawseti(L, -2, ++i);
    }
  } else if constexpr (std::is_pointer_v<T>) {
    PushPointer(L, value);
  } else if constexpr (std::is_array_v<T>) {
    lua_pushstring(L, value);
  } else {
    static_assert(HostClass<T>, "unsupported value type");
    NewOwned<T>(L, value);
  }
}

// Pushes a function's result as its declared type R says: references to host objects as
// handles, host objects by value as new script-owned objects.
template <class R, class V>
void PushResult(lua_State* L, V&& value) {
  using T = std::remove_cvref_t<R>;
  if constexpr (std::is_lvalue_reference_v<R> && HostClass<T>) {
    PushPointer(L, &value);
  } else if constexpr (HostClass<T>) {
    NewOwned<T>(L, std::forward<V>(value));
  } else {
    Push<T>(L, value);
  }
}

// The result of a call or the value of a member, declared as R: pushed as PushResult does, in a
// protected step when that may allocate. A handle that already exists is pushed without one.
template <class R, class V>
int PushOne(lua_State* L, V&& value) {
  using T = std::remove_cvref_t<R>;
  if constexpr (std::is_lvalue_reference_v<R> && HostClass<T>) {
    if (PushKnownPointer(L, &value)) return 1;
  } else if constexpr (std::is_pointer_v<T>) {
    if constexpr (HostClass<std::remove_cv_t<std::remove_pointer_t<T>>>) {
      if (PushKnownPointer(L, value)) return 1;
    }
  } else if constexpr (IsSharedPtr<T>::value) {
    if (PushKnownSharedPointer(L, value)) return 1;
  } else if constexpr (IsWeakRef<T>::value) {
    if (PushKnownPointer(L, value.Get())) return 1;
  }
  return PushAll<kPushAllocates<T>>(L, [&] {
    PushResult<R>(L, std::forward<V>(value));
    return 1;
  });
}

template <class R, class... A>
R CallFunction(const Function& function, const std::remove_reference_t<A>&... args) {
  lua_State* L = function.state();
  if (L == nullptr) {
    throw Error("a script callback was called after its Lua runtime was disposed");
  }
  RunningScope running(*function.anchor());
  StackRestore restore(L);
  function.Push(L);
  PushAll<(kPushAllocates<std::remove_cvref_t<A>> || ...)>(L, [&] {
    (PushResult<A>(L, args), ...);
    return static_cast<int>(sizeof...(A));
  });
  ProtectedCall(L, static_cast<int>(sizeof...(A)), std::is_void_v<R> ? 0 : 1);
  if constexpr (!std::is_void_v<R>) {
    try {
      return Get<R>(L, -1);
    } catch (const ArgumentError& e) {
      throw Error("script callback result: " + e.expected);
    }
  }
}

template <class F>
struct CallbackMaker;

template <class R, class... A>
struct CallbackMaker<std::function<R(A...)>> {
  static std::function<R(A...)> Make(Function function) {
    return [function = std::move(function)](A... args) -> R {
      return CallFunction<R, A...>(function, args...);
    };
  }
};

template <class F>
F ToCallback(lua_State* L, int index) {
  if (lua_isnoneornil(L, index)) return F{};
  if (lua_type(L, index) != LUA_TFUNCTION) {
    throw ArgumentError{index, Expected(L, index, "function")};
  }
  return CallbackMaker<F>::Make(Function::FromStack(L, index));
}

}  // namespace detail

// --- For host code that reads or writes script values by hand, outside a bound function.

// What a read of a host value throws when the value at `index` does not convert: the text names
// what was expected and what was there.
using ArgumentError = detail::ArgumentError;

// The value at `index` as a bound function's argument of type P reads it (see the list at the
// top); throws ArgumentError when it does not convert.
template <class P>
decltype(auto) Read(lua_State* L, int index) {
  return detail::Get<P>(L, index);
}

// The value at `index`, keeping the integer subtype; tables, functions and host objects as
// held references.
inline Value ToValue(lua_State* L, int index) { return detail::ToValue(L, index); }

// The live host object of type T (or of a class derived from it) at `index`; null for anything
// else.
template <class T>
T* FindObject(lua_State* L, int index) {
  const detail::ClassInfo* cls = detail::RegistryOf(L).Find(typeid(T));
  return cls == nullptr ? nullptr : static_cast<T*>(detail::FindObject(L, index, *cls));
}

// Calls the function below `nargs` arguments with a traceback handler; on an error pops what
// it pushed and throws Error. Leaves `nresults` values on success.
inline void ProtectedCall(lua_State* L, int nargs, int nresults) {
  detail::ProtectedCall(L, nargs, nresults);
}

// Calls a script function with arguments of the declared types A, as a bound callback would:
// host objects as handles, host values as the script's own copies. R as a bound result.
template <class R, class... A>
R CallWith(const Function& function, const std::remove_reference_t<A>&... args) {
  return detail::CallFunction<R, A...>(function, args...);
}

// A host object as a script value, for host code that puts objects into script tables (an
// environment's `target`, say). Same ownership rules as a T* result.
template <class T>
Value ObjectValue(lua_State* L, T* object) {
  StackRestore restore(L);
  auto push = [&] {
    detail::PushPointer(L, object);
    return 1;
  };
  detail::PushProtected(L, push);
  return detail::ToValue(L, -1);
}

// A host value as a script value: the script's own copy of a value type, as a bound function
// returning it by value gives.
template <class T>
Value HostValue(lua_State* L, const T& value) {
  StackRestore restore(L);
  auto push = [&] {
    detail::Push<T>(L, value);
    return 1;
  };
  detail::PushProtected(L, push);
  return detail::ToValue(L, -1);
}

}  // namespace lua
