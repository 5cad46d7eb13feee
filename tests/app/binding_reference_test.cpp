#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/binding_reference.hpp"
#include "app/binding_surface.hpp"
#include "platform/engine/vector3.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "platform/lua/registry.hpp"
#include "platform/lua/runtime.hpp"

namespace {

using ::testing::HasSubstr;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The committed reference and annotations are what the registry holds today: a binding added
// or changed without regenerating them fails here.
TEST(BindingReferenceTest, CommittedFilesMatchTheRegistry) {
  lua::Runtime runtime;
  for (const lua::Binding& entry : BindingSurface()) entry.bind(runtime.registry());
  const std::string folder = PILEWISE_DOCS_FOLDER;
  const char* regenerate =
      "regenerate with: pilewise bindings --md docs/bindings.md --lua-annotations "
      "docs/pilewise.d.lua";
  EXPECT_EQ(ReadFile(folder + "/bindings.md"), BindingReferenceMarkdown(runtime.registry()))
      << regenerate;
  EXPECT_EQ(ReadFile(folder + "/pilewise.d.lua"), BindingLuaAnnotations(runtime.registry()))
      << regenerate;
}

struct Probe {
  int count = 0;
  std::string label;
  static inline double scale = 1.0;

  bool Check(int, const std::string&, std::optional<double>) const { return true; }
};

void BindProbe(lua::Registry& registry) {
  lua::ClassBinding<Probe>(registry, "Probe")
      .Constructor<>()
      .Constructor<int, std::string>()
      .Method("Check", &Probe::Check)
      .Method("Split", [](Probe&, int& out, const engine::Vector3&) { out = 1; })
      .Method("Watch", [](Probe&, std::function<bool(int, std::string)>) {})
      .Method("Find", [](const Probe&, int) -> engine::Vector3* { return nullptr; })
      .Method("Many", [](const Probe&) { return lua::TableOf<int>{}; })
      .Method("Log", [](Probe&, const std::string&, lua::Rest) {})
      .StaticMethod("Make", [](float) { return std::make_shared<Probe>(); })
      .Field("count", &Probe::count)
      .ReadOnlyField("label", &Probe::label)
      .StaticField("scale", &Probe::scale)
      .StaticProperty("Version", [] { return std::string("1"); });
}

// Parameter and result types, forms and access come from the C++ signatures: each line is what
// one kind of signature must read as.
TEST(BindingReferenceTest, TypesFormsAndAccessComeFromTheSignatures) {
  lua::Runtime runtime;
  lua::RegisterVector3(runtime.registry());
  BindProbe(runtime.registry());
  const std::string markdown = BindingReferenceMarkdown(runtime.registry());
  const std::string annotations = BindingLuaAnnotations(runtime.registry());
  const struct {
    const std::string* text;
    const char* line;
  } cases[] = {
      {&markdown, "| `Probe(...)` | S | constructor | — | Probe |"},
      {&markdown, "| `Probe(...)` | S | constructor | integer, string | Probe |"},
      {&markdown, "| `Check` | I | call | integer, string, number? | boolean |"},
      {&markdown, "| `Split` | I | call | integer, Vector3 | integer |"},
      {&markdown, "| `Find` | I | call | integer | Vector3? |"},
      {&markdown, "| `Many` | I | call | — | integer[] |"},
      {&markdown, "| `Log` | I | call | string, ... | — |"},
      {&markdown, "| `Make` | S | call | number | Probe? |"},
      {&markdown, "| `count` | I | rw | — | integer |"},
      {&markdown, "| `label` | I | r | — | string |"},
      {&markdown, "| `scale` | S | rw | — | number |"},
      {&markdown, "| `Version` | S | r | — | string |"},
      {&markdown, "Kind: constructible · area: Platform: engine"},
      {&annotations, "---@class Probe\n---@field count integer\n---@field label string read-only"},
      {&annotations, "---@overload fun(arg1: integer, arg2: string): Probe\n"},
      {&annotations,
       "---@param arg1 integer\n---@param arg2 string\n---@param arg3 number|nil\n"
       "---@return boolean\nfunction Probe:Check(arg1, arg2, arg3) end\n"},
      {&annotations,
       "---@param arg1 (fun(arg1: integer, arg2: string): boolean)|nil\n"
       "function Probe:Watch(arg1) end\n"},
      {&annotations, "---@param arg1 string\n---@param ... any\nfunction Probe:Log(arg1, ...) end"},
      {&annotations, "---@param arg1 number\n---@return Probe|nil\nfunction Probe.Make(arg1) end"},
  };
  for (const auto& c : cases) EXPECT_THAT(*c.text, HasSubstr(c.line));
}

// The whole surface: read-only members read as such, engine objects get the validity helpers,
// and every class lands in an area rather than "unknown".
TEST(BindingReferenceTest, TheSurfaceShowsAccessHelpersAndAreas) {
  lua::Runtime runtime;
  for (const lua::Binding& entry : BindingSurface()) entry.bind(runtime.registry());
  const std::string markdown = BindingReferenceMarkdown(runtime.registry());
  const std::string annotations = BindingLuaAnnotations(runtime.registry());
  for (const char* line : {"| `ServerAddress` | S | r |", "| `HadHotFixKey` | S | r |",
                           "| `IsDone` | I | r |", "| `TARGET_FRAME_RATE` | S | rw |"}) {
    EXPECT_THAT(markdown, HasSubstr(line));
  }
  EXPECT_THAT(annotations, HasSubstr("function GameObject:IsNull() end"));
  EXPECT_THAT(annotations, HasSubstr("---@class GameObject : Object"));
  EXPECT_THAT(markdown, ::testing::Not(HasSubstr("area: unknown")));
}

}  // namespace
