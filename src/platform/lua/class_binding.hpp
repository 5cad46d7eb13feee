#pragma once

#include <lua.hpp>

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/object.hpp"
#include "platform/lua/class_info.hpp"
#include "platform/lua/invoke.hpp"
#include "platform/lua/registry.hpp"
#include "platform/lua/signature.hpp"
#include "platform/lua/value.hpp"

namespace lua {

// Typed registration of one host class, from function and member pointers:
//
//   lua::ClassBinding<Foo>(registry, "Foo")
//       .Constructor<int, std::string>()
//       .Method("Bar", &Foo::Bar)
//       .Field("x", &Foo::x)
//       .ReadOnlyField("id", &Foo::id)
//       .StaticMethod("Make", &Foo::Make)
//       .StaticProperty("Count", &Foo::GetCount, &Foo::SetCount);
//
// Methods and static methods take member function pointers, function pointers or captureless
// lambdas; a function used as a method takes the object first (T&, const T& or T*). Members
// registered twice under one name are overloads chosen by argument count. Base names a bound
// base class (declared first); its instance members are inherited.
//
// Ownership of the objects scripts hold:
// - made by a constructor: owned by the script, destroyed when collected (so give engine
//   objects the engine owns a Factory instead);
// - engine objects (subclasses of engine::Object) handed out as T* or T&: weak handles. They
//   get IsNull and IsNotNull, and every other member raises a script error once destroyed;
// - objects handed out as std::shared_ptr<T>: the handle shares their ownership until it is
//   collected, so they outlive the host's own shares while scripts hold them; an engine object
//   among them still reads as absent once destroyed. Only such handles (or nil) may be passed
//   where a std::shared_ptr<T> is taken, and they pass the ownership they were handed out with;
// - other objects handed out as T* or T&: borrowed. Their owner keeps them alive for as long
//   as scripts can reach them (process-wide services, objects that outlive the runtime);
// - T returned by value: a new script-owned copy.
namespace detail {
template <class M>
struct MemberType;
template <class C, class V>
struct MemberType<V C::*> {
  using type = V;
};
}  // namespace detail

template <class T, class Base = void>
class ClassBinding {
 public:
  // location: where the class is registered, which tells the reference the owning area.
  ClassBinding(Registry& registry, std::string_view name, const char* location = __builtin_FILE())
      : registry_(registry),
        cls_(registry.Declare(typeid(T), name, std::is_base_of_v<engine::Object, T>, BaseClass(),
                              BaseCast())) {
    if (cls_.origin == nullptr) cls_.origin = location;
  }

  // A sentence or two for the binding reference: where the class differs from a device's (a
  // stand-in) or what a script must know beyond the members' types. `text` must outlive the
  // registry (a literal).
  ClassBinding& Note(const char* text) {
    cls_.note = text;
    return *this;
  }

  template <class... A>
  ClassBinding& Constructor() {
    detail::Callable c;
    c.name = cls_.shortName;
    c.arity = 1 + static_cast<int>(sizeof...(A));
    c.argumentShift = 1;
    c.run = &detail::RunConstructor<T, A...>;
    c.thunk = &detail::Thunk<&detail::RunConstructor<T, A...>>;
    c.describe = &detail::DescribeConstructor<T, A...>;
    registry_.AddConstructor(cls_, std::move(c));
    return *this;
  }

  // A function that makes the object (its result is pushed as any result is), as constructor.
  template <class F>
  ClassBinding& Factory(F factory) {
    auto f = detail::Normalize(factory);
    registry_.AddConstructor(cls_, StaticCallable(cls_.shortName, f, 1));
    return *this;
  }

  // Script == compares instances by value, with T's operator==.
  ClassBinding& Equality() {
    registry_.SetMetamethod(cls_, "__eq", &detail::Equal<T>);
    return *this;
  }

  // An operator metamethod (name "__add", "__sub", "__mul", "__div", "__unm") from a function
  // constant whose parameters are read as any bound function's. With numberFirst, a number
  // operand on the left is moved to the right, so one function serves v * 2 and 2 * v. Lua
  // passes a unary operator's operand twice: a function of one parameter ignores the second.
  template <auto F, bool numberFirst = false>
  ClassBinding& Operator(const char* name) {
    registry_.SetMetamethod(cls_, name, &detail::RunOperator<F, numberFirst>);
    cls_.operators.emplace_back(name, &detail::DescribeFunction<decltype(F), false>);
    return *this;
  }

  // An operator with a form for two instances (v * w, component by component) and one for an
  // instance and a number on either side (v * 2, 2 * v).
  template <auto ByValue, auto ByNumber>
  ClassBinding& MixedOperator(const char* name) {
    registry_.SetMetamethod(cls_, name, &detail::RunValueOrNumberOperator<ByValue, ByNumber>);
    cls_.operators.emplace_back(name, &detail::DescribeFunction<decltype(ByValue), false>);
    cls_.operators.emplace_back(name, &detail::DescribeFunction<decltype(ByNumber), false>);
    return *this;
  }

  template <class F>
  ClassBinding& StaticMethod(std::string_view name, F function) {
    auto f = detail::Normalize(function);
    registry_.AddStaticMethod(cls_, StaticCallable(name, f, 0));
    return *this;
  }

  template <class F>
  ClassBinding& Method(std::string_view name, F function) {
    auto f = detail::Normalize(function);
    using G = decltype(f);
    using Traits = detail::FunctionTraits<G>;
    detail::Callable c;
    c.name = std::string(name);
    c.owner = &cls_;
    c.arity = Traits::count + (Traits::isMember ? 1 : 0);
    c.variadic = Traits::variadic;
    c.argumentShift = 1;
    c.run = &detail::RunMethod<T, G>;
    c.thunk = &detail::Thunk<&detail::RunMethod<T, G>>;
    c.describe = &detail::DescribeFunction<G, true>;
    c.target.Store(f);
    registry_.AddMethod(cls_, std::move(c));
    return *this;
  }

  template <class C, class V>
  requires(!std::is_function_v<V>) ClassBinding& Field(std::string_view name, V C::*member) {
    return AddField(name, member, &detail::SetField<T, V C::*, V>);
  }

  template <class C, class V>
  requires(!std::is_function_v<V>) ClassBinding& ReadOnlyField(std::string_view name,
                                                               V C::*member) {
    return AddField(name, member, nullptr);
  }

  // Read-only: getter is a const member function or a function of the object.
  template <class G>
  ClassBinding& Property(std::string_view name, G getter) {
    auto g = detail::Normalize(getter);
    detail::Accessor a = MakeAccessor(name, &detail::GetProperty<T, decltype(g)>, nullptr);
    a.describe = &detail::DescribeGetter<decltype(g)>;
    a.target.Store(g);
    registry_.AddAccessor(cls_, std::move(a), false);
    return *this;
  }

  // A property whose values no one C++ type describes (a variant of plain values and host
  // objects, say): `get` makes the script value of the object's member; `set` reads the value
  // the script assigns from the stack at `index` (lua::Read and lua::FindObject read it) and
  // throws ArgumentError for one it refuses.
  using ValueGetter = Value (*)(lua_State* L, const T& object);
  using ValueSetter = void (*)(lua_State* L, T& object, int index);
  ClassBinding& ValueProperty(std::string_view name, ValueGetter getter, ValueSetter setter) {
    detail::Accessor a = MakeAccessor(name, &GetValueProperty, &SetValueProperty);
    a.describe = &detail::TypeOf<Value>;
    a.target.Store(getter);
    a.target.Store(setter, detail::kSetterOffset);
    registry_.AddAccessor(cls_, std::move(a), false);
    return *this;
  }

  template <class G, class S>
  ClassBinding& Property(std::string_view name, G getter, S setter) {
    auto g = detail::Normalize(getter);
    auto s = detail::Normalize(setter);
    detail::Accessor a = MakeAccessor(name, &detail::GetProperty<T, decltype(g)>,
                                      &detail::SetProperty<T, decltype(s)>);
    a.describe = &detail::DescribeGetter<decltype(g)>;
    a.target.Store(g);
    a.target.Store(s, detail::kSetterOffset);
    registry_.AddAccessor(cls_, std::move(a), false);
    return *this;
  }

  template <class V>
  ClassBinding& StaticField(std::string_view name, V* variable) {
    detail::Accessor a = MakeAccessor(name, &detail::GetStaticField<V>, &detail::SetStaticField<V>);
    a.describe = &detail::TypeOf<V>;
    a.target.Store(variable);
    registry_.AddAccessor(cls_, std::move(a), true);
    return *this;
  }

  // Read-only: getter is a function of no arguments, or the address of a variable.
  template <class G>
  ClassBinding& StaticProperty(std::string_view name, G getter) {
    if constexpr (std::is_pointer_v<G> && !std::is_function_v<std::remove_pointer_t<G>>) {
      using V = std::remove_cv_t<std::remove_pointer_t<G>>;
      detail::Accessor a = MakeAccessor(name, &detail::GetStaticField<const V>, nullptr);
      a.describe = &detail::TypeOf<V>;
      a.target.Store(static_cast<const V*>(getter));
      registry_.AddAccessor(cls_, std::move(a), true);
    } else {
      auto g = detail::Normalize(getter);
      detail::Accessor a = MakeAccessor(name, &detail::GetStaticProperty<decltype(g)>, nullptr);
      a.describe = &detail::DescribeGetter<decltype(g)>;
      a.target.Store(g);
      registry_.AddAccessor(cls_, std::move(a), true);
    }
    return *this;
  }

  template <class G, class S>
  ClassBinding& StaticProperty(std::string_view name, G getter, S setter) {
    auto g = detail::Normalize(getter);
    auto s = detail::Normalize(setter);
    detail::Accessor a = MakeAccessor(name, &detail::GetStaticProperty<decltype(g)>,
                                      &detail::SetStaticProperty<decltype(s)>);
    a.describe = &detail::DescribeGetter<decltype(g)>;
    a.target.Store(g);
    a.target.Store(s, detail::kSetterOffset);
    registry_.AddAccessor(cls_, std::move(a), true);
    return *this;
  }

 private:
  static int GetValueProperty(lua_State* L, const detail::Accessor& a) {
    return detail::Trampoline(L, a.name.c_str(), 2, [&] {
      const auto& self = *static_cast<const T*>(detail::SelfObject(L, 1, *a.owner));
      return detail::PushOne<Value>(L, a.target.Load<ValueGetter>()(L, self));
    });
  }
  static int SetValueProperty(lua_State* L, const detail::Accessor& a) {
    return detail::Trampoline(L, a.name.c_str(), 2, [&] {
      auto& self = *static_cast<T*>(detail::SelfObject(L, 1, *a.owner));
      a.target.Load<ValueSetter>(detail::kSetterOffset)(L, self, 3);
      return 0;
    });
  }

  const detail::ClassInfo* BaseClass() const {
    if constexpr (std::is_void_v<Base>) {
      return nullptr;
    } else {
      static_assert(std::is_base_of_v<Base, T>);
      const detail::ClassInfo* base = registry_.Find(typeid(Base));
      if (base == nullptr) throw std::logic_error("bind the base class before the derived one");
      return base;
    }
  }

  static auto BaseCast() -> void* (*)(void*) {
    if constexpr (std::is_void_v<Base>) {
      return nullptr;
    } else {
      return [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
    }
  }

  template <class F>
  detail::Callable StaticCallable(std::string_view name, F f, int shift) {
    detail::Callable c;
    c.name = std::string(name);
    c.owner = &cls_;
    c.arity = detail::FunctionTraits<F>::count + shift;
    c.variadic = detail::FunctionTraits<F>::variadic;
    c.argumentShift = shift;
    c.run = &detail::RunStatic<F>;
    c.thunk = &detail::Thunk<&detail::RunStatic<F>>;
    c.describe = &detail::DescribeFunction<F, false>;
    c.target.Store(f);
    return c;
  }

  detail::Accessor MakeAccessor(std::string_view name,
                                int (*get)(lua_State*, const detail::Accessor&),
                                int (*set)(lua_State*, const detail::Accessor&)) {
    detail::Accessor a;
    a.get = get;
    a.set = set;
    a.owner = &cls_;
    a.name = std::string(name);
    return a;
  }

  template <class M>
  ClassBinding& AddField(std::string_view name, M member,
                         int (*set)(lua_State*, const detail::Accessor&)) {
    detail::Accessor a = MakeAccessor(name, &detail::GetField<T, M>, set);
    a.describe = &detail::TypeOf<typename detail::MemberType<M>::type>;
    a.target.Store(member);
    registry_.AddAccessor(cls_, std::move(a), false);
    return *this;
  }

  Registry& registry_;
  detail::ClassInfo& cls_;
};

}  // namespace lua
