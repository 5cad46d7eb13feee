#pragma once

// The trampolines: C functions generated per bound signature. Each converts its arguments,
// makes the C++ call and pushes the results inside Protect, and raises a pending error only
// after every C++ frame that owned something has returned. Lua raises a failed allocation with
// longjmp too, so nothing that may allocate in Lua runs while those frames own something: text
// arguments are converted before the C++ objects are made, references are taken in a protected
// call, and results, out arguments and new objects are pushed in a protected step (PushOne,
// PushAll) unless pushing them cannot allocate.

#include <lua.hpp>

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/lua/box.hpp"
#include "platform/lua/class_info.hpp"
#include "platform/lua/protect.hpp"
#include "platform/lua/stack.hpp"
#include "platform/lua/stack_guard.hpp"

namespace lua::detail {

template <class... A>
struct TypeList {};

template <class F>
struct FunctionTraits;
template <class... A>
constexpr bool EndsInRest() {
  if constexpr (sizeof...(A) == 0) {
    return false;
  } else {
    using Last = std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>;
    return std::is_same_v<std::remove_cvref_t<Last>, Rest>;
  }
}

template <class R, class... A>
struct FunctionTraits<R (*)(A...)> {
  using Result = R;
  using Arguments = TypeList<A...>;
  static constexpr bool isMember = false;
  static constexpr int count = sizeof...(A);
  // The last parameter takes every argument from its position on.
  static constexpr bool variadic = EndsInRest<A...>();
};
template <class R, class... A>
struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraits<R (*)(A...)> {};
template <class R, class C, class... A>
struct FunctionTraits<R (C::*)(A...)> : FunctionTraits<R (*)(A...)> {
  static constexpr bool isMember = true;
};
template <class R, class C, class... A>
struct FunctionTraits<R (C::*)(A...) const> : FunctionTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FunctionTraits<R (C::*)(A...) noexcept> : FunctionTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FunctionTraits<R (C::*)(A...) const noexcept> : FunctionTraits<R (C::*)(A...)> {};

// Member function pointers stay as they are; functions and captureless lambdas become plain
// function pointers.
template <class F>
auto Normalize(F f) {
  if constexpr (std::is_member_function_pointer_v<F>) {
    return f;
  } else {
    return +f;
  }
}

template <class P>
using Held = decltype(Get<P>(std::declval<lua_State*>(), 0));

// A non-const reference to a plain value: the script gets its final value back.
template <class P>
constexpr bool kIsOutArgument =
    std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> &&
    !HostClass<std::remove_cvref_t<P>>;

template <class P, class H>
decltype(auto) Pass(H& held) {
  if constexpr (std::is_reference_v<Held<P>> || std::is_lvalue_reference_v<P>) {
    return (held);
  } else {
    return std::move(held);
  }
}

template <class... A, class Tuple, std::size_t... I>
int PushOutArguments([[maybe_unused]] lua_State* L, [[maybe_unused]] Tuple& held,
                     std::index_sequence<I...>) {
  int count = 0;
  (
      [&] {
        if constexpr (kIsOutArgument<A>) {
          Push(L, std::get<I>(held));
          ++count;
        }
      }(),
      ...);
  return count;
}

template <class... A>
constexpr bool kOutArgumentsAllocate =
    ((kIsOutArgument<A> && kPushAllocates<std::remove_cvref_t<A>>) || ...);

// Reads the arguments from index first on, calls, pushes the result and the out arguments (in
// a protected step when that may allocate: the result and the arguments are owned here).
template <class R, class... A, class Call, std::size_t... I>
int InvokeAndPush(lua_State* L, int first, Call&& call, std::index_sequence<I...> sequence) {
  PrepareText<A...>(L, first, sequence);
  std::tuple<Held<A>...> held{Get<A>(L, first + static_cast<int>(I))...};
  if constexpr (std::is_void_v<R>) {
    call(Pass<A>(std::get<I>(held))...);
    return PushAll<kOutArgumentsAllocate<A...>>(
        L, [&] { return PushOutArguments<A...>(L, held, sequence); });
  } else {
    decltype(auto) result = call(Pass<A>(std::get<I>(held))...);
    if constexpr (kOutArgumentsAllocate<A...>) {
      return PushAll<true>(L, [&] {
        PushResult<R>(L, std::forward<R>(result));
        return 1 + PushOutArguments<A...>(L, held, sequence);
      });
    } else {
      PushOne<R>(L, std::forward<R>(result));
      return 1 + PushOutArguments<A...>(L, held, sequence);
    }
  }
}

template <class F, class Arguments = typename FunctionTraits<F>::Arguments>
struct StaticCall;
template <class F, class... A>
struct StaticCall<F, TypeList<A...>> {
  static int Invoke(lua_State* L, F function, int first) {
    return InvokeAndPush<typename FunctionTraits<F>::Result, A...>(L, first, function,
                                                                   std::index_sequence_for<A...>{});
  }
};

template <class S, class T>
S SelfAs(T* self) {
  if constexpr (std::is_pointer_v<S>) {
    return self;
  } else {
    return *self;
  }
}

// Instance calls: a member function of T (or of a base of T), or a function whose first
// parameter is the object (T&, const T& or T*).
template <class T, class F, class Arguments = typename FunctionTraits<F>::Arguments>
struct InstanceCall;
template <class T, class F, class... A>
requires(FunctionTraits<F>::isMember) struct InstanceCall<T, F, TypeList<A...>> {
  using R = typename FunctionTraits<F>::Result;
  static int Invoke(lua_State* L, const ClassInfo& cls, F function, int first) {
    T* self = static_cast<T*>(SelfObject(L, 1, cls));
    return InvokeAndPush<R, A...>(
        L, first,
        [self, function](auto&&... args) -> R {
          return (self->*function)(std::forward<decltype(args)>(args)...);
        },
        std::index_sequence_for<A...>{});
  }
};
template <class T, class F, class S, class... A>
requires(!FunctionTraits<F>::isMember) struct InstanceCall<T, F, TypeList<S, A...>> {
  using R = typename FunctionTraits<F>::Result;
  static int Invoke(lua_State* L, const ClassInfo& cls, F function, int first) {
    T* self = static_cast<T*>(SelfObject(L, 1, cls));
    return InvokeAndPush<R, A...>(
        L, first,
        [self, function](auto&&... args) -> R {
          return function(SelfAs<S>(self), std::forward<decltype(args)>(args)...);
        },
        std::index_sequence_for<A...>{});
  }
};

template <int (*Run)(lua_State*, const Callable&)>
int Thunk(lua_State* L) {
  return Run(L, *static_cast<const Callable*>(lua_touserdata(L, lua_upvalueindex(1))));
}

// Runs body as a trampoline must, returning its result count or raising the pending error.
template <class Body>
int Trampoline(lua_State* L, const char* name, int argumentShift, Body&& body) {
  int results = 0;
  const bool ok = Protect(
      L,
      [&] {
        StackGuard guard(L);
        results = body();
        guard.Expect(results);
      },
      name, argumentShift);
  if (!ok) return RaisePending(L);
  return results;
}

template <class F>
int RunStatic(lua_State* L, const Callable& c) {
  return Trampoline(L, c.name.c_str(), c.argumentShift, [&] {
    return StaticCall<F>::Invoke(L, c.target.Load<F>(), 1 + c.argumentShift);
  });
}

template <class T, class F>
int RunMethod(lua_State* L, const Callable& c) {
  return Trampoline(L, c.name.c_str(), 1,
                    [&] { return InstanceCall<T, F>::Invoke(L, *c.owner, c.target.Load<F>(), 2); });
}

template <class T, class... A, std::size_t... I>
int Construct(lua_State* L, std::index_sequence<I...> sequence) {
  PrepareText<A...>(L, 2, sequence);
  std::tuple<Held<A>...> held{Get<A>(L, 2 + static_cast<int>(I))...};
  return PushAll<true>(L, [&] {
    NewOwned<T>(L, Pass<A>(std::get<I>(held))...);
    return 1;
  });
}

template <class T, class... A>
int RunConstructor(lua_State* L, const Callable& c) {
  return Trampoline(L, c.name.c_str(), 1,
                    [&] { return Construct<T, A...>(L, std::index_sequence_for<A...>{}); });
}

// Value members. Instance getters see (self, key), setters (self, key, value); static ones
// the class table in place of self.
template <class T, class M>
int GetField(lua_State* L, const Accessor& a) {
  return Trampoline(L, a.name.c_str(), 2, [&] {
    T* self = static_cast<T*>(SelfObject(L, 1, *a.owner));
    const auto& value = self->*a.target.Load<M>();
    return PushOne<std::remove_cvref_t<decltype(value)>>(L, value);
  });
}

template <class T, class M, class V>
int SetField(lua_State* L, const Accessor& a) {
  return Trampoline(L, a.name.c_str(), 2, [&] {
    T* self = static_cast<T*>(SelfObject(L, 1, *a.owner));
    PrepareText<V>(L, 3, std::index_sequence<0>{});
    self->*a.target.Load<M>() = Get<V>(L, 3);
    return 0;
  });
}

// Getter and setter pointers share the target: the getter first, the setter at this offset.
inline constexpr std::size_t kSetterOffset = 16;

template <class T, class G>
int GetProperty(lua_State* L, const Accessor& a) {
  return Trampoline(L, a.name.c_str(), 2,
                    [&] { return InstanceCall<T, G>::Invoke(L, *a.owner, a.target.Load<G>(), 3); });
}

template <class T, class S>
int SetProperty(lua_State* L, const Accessor& a) {
  return Trampoline(L, a.name.c_str(), 2, [&] {
    return InstanceCall<T, S>::Invoke(L, *a.owner, a.target.Load<S>(kSetterOffset), 3);
  });
}

template <class V>
int GetStaticField(lua_State* L, const Accessor& a) {
  return Trampoline(L, a.name.c_str(), 2,
                    [&] { return PushOne<std::remove_cv_t<V>>(L, *a.target.Load<V*>()); });
}

template <class V>
int SetStaticField(lua_State* L, const Accessor& a) {
  return Trampoline(L, a.name.c_str(), 2, [&] {
    PrepareText<V>(L, 3, std::index_sequence<0>{});
    *a.target.Load<V*>() = Get<V>(L, 3);
    return 0;
  });
}

template <class G>
int GetStaticProperty(lua_State* L, const Accessor& a) {
  return Trampoline(L, a.name.c_str(), 2,
                    [&] { return StaticCall<G>::Invoke(L, a.target.Load<G>(), 3); });
}

template <class S>
int SetStaticProperty(lua_State* L, const Accessor& a) {
  return Trampoline(L, a.name.c_str(), 2,
                    [&] { return StaticCall<S>::Invoke(L, a.target.Load<S>(kSetterOffset), 3); });
}

// __eq by the class's operator==; handles of other classes, and destroyed ones, are unequal.
template <class T>
int Equal(lua_State* L) {
  return Trampoline(L, "__eq", 0, [&] {
    const ClassInfo& cls = ClassOf<T>(L);
    const auto* a = static_cast<const T*>(FindObject(L, 1, cls));
    const auto* b = static_cast<const T*>(FindObject(L, 2, cls));
    lua_pushboolean(L, a != nullptr && b != nullptr && *a == *b ? 1 : 0);
    return 1;
  });
}

template <auto F, bool numberFirst>
int RunOperator(lua_State* L) {
  using G = decltype(F);
  return Trampoline(L, "operator", 0, [&] {
    if constexpr (numberFirst) {
      if (lua_type(L, 1) == LUA_TNUMBER) lua_rotate(L, 1, 1);
    }
    return StaticCall<G>::Invoke(L, F, 1);
  });
}

// Two forms of one operator: ByValue when both operands are instances, ByNumber when one is a
// number (moved to the right).
template <auto ByValue, auto ByNumber>
int RunValueOrNumberOperator(lua_State* L) {
  return Trampoline(L, "operator", 0, [&] {
    if (lua_type(L, 1) == LUA_TNUMBER) lua_rotate(L, 1, 1);
    if (lua_type(L, 2) == LUA_TNUMBER)
      return StaticCall<decltype(ByNumber)>::Invoke(L, ByNumber, 1);
    return StaticCall<decltype(ByValue)>::Invoke(L, ByValue, 1);
  });
}

}  // namespace lua::detail
