#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace device {

// A reference to a Java object: its class and its number in the bridge.
struct JavaRef {
  std::string className;
  int id = 0;
};

// A value crossing the Java bridge, in the Java types the plug-ins use.
using JavaValue =
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, JavaRef>;

// The text of a value for the call record ("activity" for the current activity).
std::string JavaValueText(const JavaValue& value);

// An exception raised on the Java side (or by the bridge: no such class, no Java at all).
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The Java side of one class, as the stand-in plug-ins implement it.
class JavaClassPeer {
 public:
  virtual ~JavaClassPeer() = default;
  virtual JavaValue CallStatic(std::string_view method, std::span<const JavaValue> args) = 0;
  virtual JavaValue Call(const JavaRef& object, std::string_view method,
                         std::span<const JavaValue> args) = 0;
  // `new` of the class: the new object's number.
  virtual int New(std::span<const JavaValue> args) = 0;
};

// The bridge from the engine into the phone's Java VM: classes by name with their static and
// instance calls, and the count of references handed out and not yet released. There is a Java
// VM only on Android: elsewhere every lookup fails, as a call through the bridge would there.
class JavaBridge {
 public:
  static constexpr const char* kActivityClass = "android.app.Activity";

  // The peer is not owned; it outlives the bridge (both belong to one Phone).
  void Install(std::string className, JavaClassPeer* peer);
  // Throws JavaException when there is no Java VM or no class of that name.
  JavaClassPeer& Find(std::string_view className) const;
  // The engine's current activity.
  static JavaRef CurrentActivity() { return JavaRef{kActivityClass, 0}; }

  void Acquire() noexcept { ++liveReferences_; }
  void Release() noexcept { --liveReferences_; }
  int liveReferences() const noexcept { return liveReferences_; }

 private:
  std::map<std::string, JavaClassPeer*, std::less<>> classes_;
  int liveReferences_ = 0;
};

class JavaObject;

// A reference to a Java class by name, made through the current phone's bridge and released
// there when it goes.
class JavaClass {
 public:
  // Throws JavaException when the class cannot be found.
  explicit JavaClass(std::string name);
  ~JavaClass();
  JavaClass(const JavaClass&) = delete;
  JavaClass& operator=(const JavaClass&) = delete;

  JavaValue CallStatic(std::string_view method, const std::vector<JavaValue>& args = {});
  // A static call whose result is an object (JavaException when it is not one).
  JavaObject CallStaticObject(std::string_view method, const std::vector<JavaValue>& args = {});

  const std::string& name() const noexcept { return name_; }

 private:
  std::string name_;
  JavaBridge& bridge_;
  JavaClassPeer& peer_;
};

// A reference to a Java object, released when it goes.
class JavaObject {
 public:
  // `new className(args)`.
  JavaObject(const std::string& className, const std::vector<JavaValue>& args);
  // Takes over a reference a call through `bridge` returned.
  JavaObject(JavaBridge& bridge, JavaClassPeer& peer, JavaRef ref);
  ~JavaObject();
  JavaObject(JavaObject&& other) noexcept;
  JavaObject(const JavaObject&) = delete;
  JavaObject& operator=(const JavaObject&) = delete;
  JavaObject& operator=(JavaObject&&) = delete;

  JavaValue Call(std::string_view method, const std::vector<JavaValue>& args = {});
  const JavaRef& ref() const noexcept { return ref_; }

 private:
  JavaBridge* bridge_;
  JavaClassPeer* peer_;
  JavaRef ref_;
  bool owned_ = true;
};

// A call result as the type the caller asked for: none reads as 0 or "", another type throws
// JavaException (the wrong JNI call for the method).
std::int32_t JavaInt(const JavaValue& value);
std::string JavaString(const JavaValue& value);

}  // namespace device
