/*
 * Lets C++ peers play Java classes and objects. Install registers a peer under a class name;
 * JavaClass and JavaObject look it up through Find and forward their calls to it. Each handle
 * acquires from the bridge when built and releases when destroyed. JavaInt and JavaString then
 * unpack returned values.
 */
#include "platform/device/java_bridge.hpp"

#include <fmt/format.h>

#include <utility>

#include "platform/device/phone.hpp"
#include "platform/engine/device_profile.hpp"

namespace device {

namespace {

JavaBridge& Bridge() { return Phone::Current().java; }

}  // namespace

std::string JavaValueText(const JavaValue& value) {
  struct Visitor {
    std::string operator()(std::monostate /*none*/) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(std::int32_t i) const { return std::to_string(i); }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return fmt::format("{}", d); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const JavaRef& ref) const {
      // The activity reads as a fixed word without its id; another object, say number 3 of class
      // `a.B`, reads `a.B#3`.
      return ref.className == JavaBridge::kActivityClass
                 ? "activity"
                 : fmt::format("{}#{}", ref.className, ref.id);
    }
  };
  return std::visit(Visitor{}, value);
}

void JavaBridge::Install(std::string className, JavaClassPeer* peer) {
  // Installing a name again replaces its peer. The peer must not be null, because Find
  // dereferences it, and must outlive the objects that keep a pointer to it.
  classes_[std::move(className)] = peer;
}

JavaClassPeer& JavaBridge::Find(std::string_view className) const {
  // Tested before the lookup, so on other platforms even an installed class throws.
  if (engine::Device::Current().platform != engine::RuntimePlatform::Android) {
    throw JavaException("the Java bridge exists only on Android");
  }
  const auto found = classes_.find(className);
  if (found == classes_.end()) {
    throw JavaException(fmt::format("java.lang.ClassNotFoundException: {}", className));
  }
  return *found->second;
}

// Find needs `name_` and `bridge_`, so both must be declared before `peer_`: members are
// initialised in declaration order. Acquire comes last: if Find throws, the destructor does not
// run and nothing is left to release.
JavaClass::JavaClass(std::string name)
    : name_(std::move(name)), bridge_(Bridge()), peer_(bridge_.Find(name_)) {
  bridge_.Acquire();
}

JavaClass::~JavaClass() { bridge_.Release(); }

JavaValue JavaClass::CallStatic(std::string_view method, const std::vector<JavaValue>& args) {
  return peer_.CallStatic(method, args);
}

JavaObject JavaClass::CallStaticObject(std::string_view method,
                                       const std::vector<JavaValue>& args) {
  JavaValue result = peer_.CallStatic(method, args);
  auto* ref = std::get_if<JavaRef>(&result);
  if (ref == nullptr) {
    throw JavaException(fmt::format("{}.{} did not return an object", name_, method));
  }
  // Later calls on the object go to this class's peer, whatever class name the reference carries.
  return {bridge_, peer_, std::move(*ref)};
}

// The lookup and the peer's New both run before Acquire, so a failure in either leaves the
// bridge's count untouched.
JavaObject::JavaObject(const std::string& className, const std::vector<JavaValue>& args)
    : bridge_(&Bridge()), peer_(&bridge_->Find(className)), ref_{className, peer_->New(args)} {
  bridge_->Acquire();
}

JavaObject::JavaObject(JavaBridge& bridge, JavaClassPeer& peer, JavaRef ref)
    : bridge_(&bridge), peer_(&peer), ref_(std::move(ref)) {
  bridge_->Acquire();
}

JavaObject::JavaObject(JavaObject&& other) noexcept
    : bridge_(other.bridge_), peer_(other.peer_), ref_(std::move(other.ref_)) {
  // The new object takes over the acquire; without this line the source's destructor would release
  // it a second time.
  other.owned_ = false;
}

JavaObject::~JavaObject() {
  if (owned_) bridge_->Release();
}

JavaValue JavaObject::Call(std::string_view method, const std::vector<JavaValue>& args) {
  return peer_->Call(ref_, method, args);
}

// A missing value reads as 0. A 64-bit integer is refused rather than narrowed, and so are a bool
// and a double.
std::int32_t JavaInt(const JavaValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return 0;
  if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
  throw JavaException("java.lang.NoSuchMethodError: the method does not return an int");
}

// A missing value becomes an empty string, so callers cannot tell null from "" afterwards.
std::string JavaString(const JavaValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return {};
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  throw JavaException("java.lang.NoSuchMethodError: the method does not return a String");
}

}  // namespace device
