#include "app/binding_reference.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/binding_surface.hpp"
#include "platform/lua/registry.hpp"
#include "platform/lua/runtime.hpp"
#include "platform/lua/signature.hpp"

namespace {

using lua::detail::Accessor;
using lua::detail::Callable;
using lua::detail::ClassInfo;
using lua::detail::ScriptType;
using lua::detail::Signature;

// The owning area of a class, by the source folder that registers it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kAreas{{
    {"core/", "Application core and script host"},
    {"app/", "Application core and script host"},
    {"levelgen/", "Level generation"},
    {"startup/", "Startup and hot update"},
    {"content/", "Content delivery"},
    {"scriptbound/", "Script-bound components"},
    {"net/", "Networking"},
    {"replay/", "Replay analysis"},
    {"analytics/", "Analytics and logs"},
    {"services/", "Platform services"},
    {"render/", "Render effects"},
    {"uiparticles/", "Interface particles"},
    {"widgets/", "Interface widgets and motion"},
    {"platform/engine/", "Platform: engine"},
    {"platform/lua/", "Platform: engine"},
    {"platform/render/", "Platform: render pipeline"},
    {"platform/assets/", "Platform: content system"},
    {"platform/web/", "Platform: web"},
    {"platform/device/", "Platform: device"},
}};

// The part of a registering file's path below src/, the same in every checkout.
std::string_view SourcePath(const ClassInfo& cls) {
  if (cls.origin == nullptr) return {};
  std::string_view path = cls.origin;
  const std::size_t src = path.rfind("src/");
  return src == std::string_view::npos ? path : path.substr(src + 4);
}

std::string_view Area(const ClassInfo& cls) {
  const std::string_view path = SourcePath(cls);
  for (const auto& [folder, area] : kAreas) {
    if (path.starts_with(folder)) return area;
  }
  return "unknown";
}

enum class Role { Constructor, Static, Instance };

struct Member {
  Role role;
  const Callable* callable;
};

class Surface {
 public:
  explicit Surface(const lua::Registry& registry) : registry_(registry) {
    for (const ClassInfo& cls : registry.classes()) names_.emplace(cls.type, &cls);
  }

  const std::deque<ClassInfo>& classes() const { return registry_.classes(); }

  // nil: how an optional type is spelled ("|nil" for annotations, "?" inside Markdown tables).
  std::string Name(const ScriptType& type, std::string_view nil = "|nil") const {
    std::string name;
    if (type.callback) {
      std::vector<std::string> parameters;
      for (std::size_t i = 0; i < type.parameters.size(); ++i) {
        parameters.push_back(fmt::format("arg{}: {}", i + 1, Name(type.parameters[i], nil)));
      }
      name = fmt::format("fun({})", fmt::join(parameters, ", "));
      if (!type.results.empty()) name += ": " + Name(type.results.front(), nil);
      return type.nilable ? fmt::format("({}){}", name, nil) : name;
    }
    if (type.host != nullptr) {
      const auto found = names_.find(*type.host);
      name = found == names_.end() ? "userdata" : found->second->shortName;
    } else {
      name = type.builtin;
    }
    if (type.array) name += "[]";
    if (type.nilable && name != "any") name += nil;
    return name;
  }

  static std::vector<Member> Members(const ClassInfo& cls) {
    std::vector<Member> members;
    for (const Callable& callable : cls.callables) {
      members.push_back({RoleOf(cls, callable), &callable});
    }
    return members;
  }

  static std::string_view Kind(const ClassInfo& cls) {
    for (const ClassInfo* step = &cls; step != nullptr; step = step->base) {
      if (step->shortName == "Component") return "component";
    }
    if (cls.isEngineObject) return "engine object";
    if (cls.constructors != nullptr) return "constructible";
    const bool hasInstance =
        cls.hasInstanceAccessors || !cls.methodSets.empty() || cls.base != nullptr;
    return hasInstance ? "handle" : "static class";
  }

 private:
  static Role RoleOf(const ClassInfo& cls, const Callable& callable) {
    const auto in = [&](const lua::detail::OverloadSet* set) {
      return set != nullptr &&
             std::find(set->entries.begin(), set->entries.end(), &callable) != set->entries.end();
    };
    if (in(cls.constructors)) return Role::Constructor;
    const auto found = cls.staticSets.find(callable.name);
    if (found != cls.staticSets.end() && in(found->second)) return Role::Static;
    return Role::Instance;
  }

  const lua::Registry& registry_;
  std::unordered_map<std::type_index, const ClassInfo*> names_;
};

std::string Joined(const Surface& surface, const std::vector<ScriptType>& types, bool variadic) {
  std::vector<std::string> names;
  names.reserve(types.size() + 1);
  for (const ScriptType& type : types) names.push_back(surface.Name(type, "?"));
  if (variadic) names.emplace_back("...");
  return names.empty() ? "—" : fmt::format("{}", fmt::join(names, ", "));
}

constexpr std::string_view kMarkdownIntro =
    "# Script binding reference\n"
    "\n"
    "Generated by `pilewise bindings --md` from the binding registry; do not edit by hand.\n"
    "\n"
    "Every class below is a global under its short name (dotted names are reached through their\n"
    "namespace tables too). Forms: `S` members are called on the class (`Class.Name(...)`),\n"
    "`I` members on an instance (`object:Name(...)`), and a constructor by calling the class\n"
    "(`Class(...)`). Access `rw` members may be assigned; assigning an `r` member raises a\n"
    "script error; `operator` rows are the arithmetic operators on instances (`a + b`, `-a`).\n"
    "Overloads are told apart by their argument count. A type ending in `?` may\n"
    "be nil.\n"
    "\n"
    "Engine objects (kinds `engine object` and `component`) are weak handles: `IsNull()` and\n"
    "`IsNotNull()` tell whether the object still exists, and every other member raises a script\n"
    "error once it is destroyed. Components have no script constructor: the engine owns them\n"
    "and each belongs to a game object, so scripts make them with `GameObject:AddComponent`.\n"
    "\n"
    "A number argument a member also hands back (an extra result after its own) is passed a\n"
    "placeholder: `local h, s, v = Color.RGBToHSV(c, 0, 0, 0)`.\n"
    "\n"
    "Stand-ins: the headless host has no touch screen, keyboard or browser. `Input` is a\n"
    "stand-in that reports the pointer events the engine routes (`EventSystem.Send`) and the\n"
    "keys tools press; `Application.OpenURL` is a stand-in that only writes the address to the\n"
    "log; `Screen` reports the device profile's screen, which never rotates.\n";

}  // namespace

std::string BindingReferenceMarkdown(const lua::Registry& registry) {
  const Surface surface(registry);
  std::string out(kMarkdownIntro);
  for (const ClassInfo& cls : surface.classes()) {
    out += fmt::format("\n## {}\n\n", cls.shortName);
    out +=
        fmt::format("Kind: {} · area: {} (`{}`)", Surface::Kind(cls), Area(cls), SourcePath(cls));
    if (cls.name != cls.shortName) out += fmt::format(" · also `{}`", cls.name);
    if (cls.base != nullptr) out += fmt::format(" · inherits `{}`", cls.base->shortName);
    if (cls.note != nullptr) out += fmt::format("\n\n{}", cls.note);
    out += "\n\n| member | form | access | parameters | result |\n|---|---|---|---|---|\n";
    for (const Member& member : Surface::Members(cls)) {
      const Signature signature = member.callable->describe();
      const bool isConstructor = member.role == Role::Constructor;
      out += fmt::format("| `{}` | {} | {} | {} | {} |\n",
                         isConstructor ? cls.shortName + "(...)" : member.callable->name,
                         member.role == Role::Instance ? "I" : "S",
                         isConstructor ? "constructor" : "call",
                         Joined(surface, signature.parameters, signature.variadic),
                         Joined(surface, signature.results, false));
    }
    for (const Accessor& accessor : cls.accessors) {
      out +=
          fmt::format("| `{}` | {} | {} | — | {} |\n", accessor.name, accessor.isStatic ? "S" : "I",
                      accessor.set != nullptr ? "rw" : "r", surface.Name(accessor.describe(), "?"));
    }
    if (cls.isEngineObject) {
      out += "| `IsNull` | I | call | — | boolean |\n| `IsNotNull` | I | call | — | boolean |\n";
    }
  }
  return out;
}

std::string BindingLuaAnnotations(const lua::Registry& registry) {
  const Surface surface(registry);
  std::string out =
      "---@meta\n"
      "-- Lua language-server annotations of every class the host binds.\n"
      "-- Generated by `pilewise bindings --lua-annotations`; do not edit by hand.\n";
  for (const ClassInfo& cls : surface.classes()) {
    out += fmt::format("\n---{} ({})\n", Surface::Kind(cls), Area(cls));
    if (cls.note != nullptr) out += fmt::format("---{}\n", cls.note);
    out += fmt::format("---@class {}", cls.shortName);
    if (cls.base != nullptr) out += " : " + cls.base->shortName;
    out += "\n";
    for (const Accessor& accessor : cls.accessors) {
      out += fmt::format("---@field {} {}{}\n", accessor.name, surface.Name(accessor.describe()),
                         accessor.set != nullptr ? "" : " read-only");
    }
    const std::vector<Member> members = Surface::Members(cls);
    for (const Member& member : members) {
      if (member.role != Role::Constructor) continue;
      const Signature signature = member.callable->describe();
      std::vector<std::string> parameters;
      for (std::size_t i = 0; i < signature.parameters.size(); ++i) {
        parameters.push_back(
            fmt::format("arg{}: {}", i + 1, surface.Name(signature.parameters[i])));
      }
      if (signature.variadic) parameters.emplace_back("...: any");
      out += fmt::format("---@overload fun({}): {}\n", fmt::join(parameters, ", "), cls.shortName);
    }
    for (const auto& [name, describe] : cls.operators) {
      const Signature signature = describe();
      if (signature.results.empty()) continue;
      const std::string_view op = std::string_view(name).substr(2);
      if (op == "unm") {
        out += fmt::format("---@operator unm: {}\n", surface.Name(signature.results.front()));
      } else if (signature.parameters.size() == 2) {
        out += fmt::format("---@operator {}({}): {}\n", op, surface.Name(signature.parameters[1]),
                           surface.Name(signature.results.front()));
      }
    }
    out += fmt::format("{} = {{}}\n", cls.shortName);
    for (const Member& member : members) {
      if (member.role == Role::Constructor) continue;
      const Signature signature = member.callable->describe();
      std::vector<std::string> names;
      for (std::size_t i = 0; i < signature.parameters.size(); ++i) {
        names.push_back(fmt::format("arg{}", i + 1));
        out += fmt::format("---@param arg{} {}\n", i + 1, surface.Name(signature.parameters[i]));
      }
      if (signature.variadic) {
        names.emplace_back("...");
        out += "---@param ... any\n";
      }
      for (const ScriptType& result : signature.results) {
        out += fmt::format("---@return {}\n", surface.Name(result));
      }
      out += fmt::format("function {}{}{}({}) end\n", cls.shortName,
                         member.role == Role::Static ? "." : ":", member.callable->name,
                         fmt::join(names, ", "));
    }
    if (cls.isEngineObject) {
      out += fmt::format("---@return boolean\nfunction {0}:IsNull() end\n", cls.shortName);
      out += fmt::format("---@return boolean\nfunction {0}:IsNotNull() end\n", cls.shortName);
    }
  }
  return out;
}

void WriteBindingReference(const std::string& markdownPath, const std::string& annotationsPath) {
  lua::Runtime runtime;
  lua::Registry& registry = runtime.registry();
  for (const lua::Binding& entry : BindingSurface()) entry.bind(registry);
  const auto write = [](const std::string& path, const std::string& text) {
    if (path.empty()) return;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) throw std::runtime_error("cannot write " + path);
  };
  write(markdownPath, BindingReferenceMarkdown(registry));
  write(annotationsPath, BindingLuaAnnotations(registry));
}
