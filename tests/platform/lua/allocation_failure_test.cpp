#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lua_fixture.hpp"
#include "platform/engine/object.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "platform/lua/stack.hpp"

namespace {

using lua_testing::LuaFixture;
using ::testing::AnyOf;
using ::testing::HasSubstr;

// Counts its instances, so an object a failed allocation stranded shows even without the leak
// checker of the sanitizer build (which also sees the strings and shares stranded beside it).
class Tracked {
 public:
  static inline int alive = 0;
  static inline std::string greeting = "hello";
  static inline std::function<std::string(const std::string&)> callback;

  Tracked(int start, std::string name) : value(start), label(std::move(name)) { ++alive; }
  Tracked(const Tracked& other) : value(other.value), label(other.label) { ++alive; }
  Tracked& operator=(const Tracked&) = default;
  ~Tracked() { --alive; }

  std::string Describe() const { return label + "=" + std::to_string(value); }
  std::string Upper() const { return label + label; }

  int value;
  std::string label;
};

class Probe : public engine::Object {
 public:
  int Ping() const { return 1; }
};

class Kid : public Probe {
 public:
  int Age() const { return 7; }
};

Probe gProbe;

// Host text long enough that pushing it allocates (short strings may already be interned).
const std::string kTail = " and a tail long enough not to be interned";

void BindTracked(lua::Registry& registry) {
  lua::ClassBinding<Tracked>(registry, "Tracked")
      .Constructor<int, std::string>()
      .Method("Describe", &Tracked::Describe)
      .Method("Copy", [](const Tracked& t) { return t; })
      .Field("value", &Tracked::value)
      .Field("label", &Tracked::label)
      .Property("twice", &Tracked::Upper)
      .StaticField("Greeting", &Tracked::greeting)
      .StaticMethod("Names",
                    [](int count) {
                      lua::TableOf<std::string> names;
                      for (int i = 0; i < count; ++i)
                        names.items.push_back("name " + std::to_string(i));
                      return names;
                    })
      .StaticMethod("Squares",
                    [](int count) {
                      std::vector<std::int32_t> squares;
                      for (int i = 0; i < count; ++i) squares.push_back(i * i);
                      return squares;
                    })
      .StaticMethod("Rewrite",
                    [](std::string& name) {
                      name = "Assets/" + name;
                      return std::string("bytes of ") + name;
                    })
      .StaticMethod("Current", [] { return &gProbe; })
      .StaticMethod("Shared", [] { return std::make_shared<Tracked>(8, "shared"); })
      .StaticMethod("Keep",
                    [](std::function<std::string(const std::string&)> f) {
                      Tracked::callback = std::move(f);
                    })
      .StaticMethod("Relay", [](const std::string& text) { return Tracked::callback(text); })
      // Back into the script with text the host made, while this frame owns it.
      .StaticMethod("Shout",
                    [](const lua::Function& f, const std::string& text) {
                      return f.Call<std::string>(text + kTail);
                    })
      .StaticMethod("Measure",
                    [](const lua::Function& f, const std::string& text) {
                      return f.Call<std::int64_t>(text + kTail);
                    })
      .StaticMethod("Pass",
                    [](const lua::Function& f) { return f.Call<std::string>(lua::Value(kTail)); })
      .StaticMethod("NameOf", [](const lua::Table& t) { return t.Get("name").AsString(); })
      .StaticMethod("Fill",
                    [](const lua::Table& t) { t.Set("filled", lua::Value(std::string("yes"))); });
}

void BindProbe(lua::Registry& registry) {
  lua::ClassBinding<Probe>(registry, "Probe").Method("Ping", &Probe::Ping);
}

// Binds its base on the way when Probe is not bound yet.
void BindKid(lua::Registry& registry) {
  lua::ClassBinding<Kid, Probe>(registry, "Zemra.Kid").Constructor<>().Method("Age", &Kid::Age);
}

constexpr std::array<lua::Runtime::Binder, 3> kBinders{&lua::RegisterIntList, &BindTracked,
                                                       &BindProbe};

// The same classes bound on first use.
constexpr std::array kIndex{
    lua::Bind<Tracked>(&BindTracked, "Tracked"),
    lua::Bind<Probe>(&BindProbe, "Probe"),
    lua::Bind<Kid>(&BindKid, "Zemra Kid"),
};

// Wraps the state's allocator: once armed, the n-th growing allocation and every one after it
// fail until disarmed (Lua retries a failed allocation after an emergency collection, so one
// failure alone would be absorbed). Shrinking never fails, as Lua requires.
struct FailingAllocator {
  lua_Alloc original = nullptr;
  void* originalData = nullptr;
  long countdown = -1;  // below zero: disarmed
  bool failing = false;
  bool failed = false;

  static void* Allocate(void* data, void* block, std::size_t oldSize, std::size_t newSize) {
    auto& self = *static_cast<FailingAllocator*>(data);
    const bool grows = newSize > 0 && (block == nullptr || newSize > oldSize);
    if (grows && (self.failing || (self.countdown >= 0 && self.countdown-- == 0))) {
      self.failing = true;
      self.failed = true;
      return nullptr;
    }
    return self.original(self.originalData, block, oldSize, newSize);
  }
};

class AllocationFailureTest : public LuaFixture {
 protected:
  AllocationFailureTest() : LuaFixture(kBinders) {
    runtime_.AddLoader([](std::string& name) -> std::optional<std::string> {
      if (name != "mod") return std::nullopt;
      name = "Assets/LuaScripts/mod.lua.txt";
      return "return 'module ' .. ...";
    });
    lua_State* L = runtime_.state();
    allocator_.original = lua_getallocf(L, &allocator_.originalData);
    lua_setallocf(L, &FailingAllocator::Allocate, &allocator_);
  }
  ~AllocationFailureTest() override {
    Tracked::callback = nullptr;
    if (lua_State* L = runtime_.state())
      lua_setallocf(L, allocator_.original, allocator_.originalData);
  }

  void CollectEverything() {
    lua_gc(runtime_.state(), LUA_GCCOLLECT);
    lua_gc(runtime_.state(), LUA_GCCOLLECT);
  }

  FailingAllocator allocator_;
};

TEST_F(AllocationFailureTest,
       EveryAllocationOfABoundCallMayFailWithoutLeakingOrBreakingTheRuntime) {
  struct Case {
    const char* code;
    const char* result;
  };
  const Case cases[] = {
      {"return Tracked(3, 'three'):Describe()", "three=3"},
      {"local c = Tracked(1, 'a'):Copy(); return c.label .. c.value", "a1"},
      {"local t = Tracked(2, 'b'); t.label = 42; return t.label", "42"},
      {"return Tracked(4, 'd').twice", "dd"},
      {"return Tracked.Names(5)[5]", "name 4"},
      {"local l = Tracked.Squares(6); return l:Get(5) .. '/' .. l.Count", "25/6"},
      {"local s, name = Tracked.Rewrite(7); return s .. '|' .. name", "bytes of Assets/7|Assets/7"},
      {"return Tracked.Current():Ping() .. Tracked.Greeting", "1hello"},
      {"return Tracked.Shared():Describe()", "shared=8"},
      {"Tracked.Keep(function(s) return s .. '!' end); return Tracked.Relay('hi')", "hi!"},
      {"return Tracked.NameOf({name = 'n'})", "n"},
      {"local t = {}; Tracked.Fill(t); return t.filled", "yes"},
      {"return Tracked.Shout(function(s) return s:sub(1, 9) end, 'hello')", "hello and"},
      {"return tostring(Tracked.Measure(function(s) return #s end, 'abc'))", "45"},
      {"return Tracked.Pass(function(v) return v:sub(2, 4) end)", "and"},
      {"package.loaded.mod = nil; return require('mod')", "module mod"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Run(std::string("Probe = function() ") + c.code + " end");
    const lua::Function probe = runtime_.GetGlobal("Probe").AsFunction();
    int failures = 0;
    for (long n = 0;; ++n) {
      ASSERT_LT(n, 20000) << "never ran without an allocation failure";
      allocator_ = FailingAllocator{allocator_.original, allocator_.originalData, n};
      std::string result;
      std::string error;
      try {
        result = probe.Call<std::string>();
      } catch (const lua::Error& e) {
        error = e.message();
      }
      const bool failed = allocator_.failed;
      allocator_.countdown = -1;
      allocator_.failing = false;
      CollectEverything();
      EXPECT_EQ(Tracked::alive, 0) << "after failing allocation " << n << ": " << error;
      if (!failed) {
        EXPECT_EQ(result, c.result);
        break;
      }
      ++failures;
      if (error.empty()) {
        EXPECT_EQ(result, c.result) << "a failure that was absorbed must not change the result";
      } else {
        EXPECT_THAT(error, AnyOf(HasSubstr("not enough memory"), HasSubstr("stack overflow")));
      }
      // The runtime goes on as if nothing had happened.
      EXPECT_EQ(Run("return 1 + 1").at(0).AsInteger(), 2);
    }
    EXPECT_GT(failures, 0) << "the call allocates, so some allocation must have failed";
  }
}

// Host code outside any script call: without a protected step a failed allocation there would
// reach Lua's panic handler and end the process.
TEST_F(AllocationFailureTest, HostCallsThatAllocateThrowInsteadOfPanicking) {
  int failures = 0;
  for (long n = 0;; ++n) {
    ASSERT_LT(n, 20000) << "never ran without an allocation failure";
    allocator_ = FailingAllocator{allocator_.original, allocator_.originalData, n};
    std::string error;
    std::string read;
    try {
      const lua::Table table = runtime_.NewTable();
      table.Set("key", lua::Value(std::string("a value long enough not to be interned ") +
                                  std::to_string(n)));
      read = table.Get("key").AsString();
      table.Set("probe", lua::ObjectValue(runtime_.state(), &gProbe));
    } catch (const lua::Error& e) {
      error = e.message();
    }
    const bool failed = allocator_.failed;
    allocator_.countdown = -1;
    allocator_.failing = false;
    if (!failed) {
      EXPECT_THAT(read, HasSubstr("a value long enough"));
      break;
    }
    ++failures;
    EXPECT_THAT(error, AnyOf(HasSubstr("not enough memory"), HasSubstr("stack overflow")));
    EXPECT_EQ(Run("return 1 + 1").at(0).AsInteger(), 2);
  }
  EXPECT_GT(failures, 0);
}

// A class bound on first use from inside a script: the binder's own frames own strings and
// bindings while they call Lua, so each failure must unwind to a protected step, take back what
// the binder made and leave it to run again on the next use.
TEST(AllocationFailureOnFirstUse, EveryAllocationOfALazyBindingMayFailAndTheNextUseBindsInFull) {
  struct Case {
    const char* code;
    const char* result;
  };
  const Case cases[] = {
      {"local t = Tracked(3, 'three') return t:Describe() .. t.twice .. Tracked.Greeting",
       "three=3threethreehello"},
      // Probe by its first handle, with no script naming it.
      {"return Tracked.Current():Ping() .. '/' .. tostring(rawget(_G, 'Probe') ~= nil)", "1/true"},
      // Kid's binder binds its base on the way.
      {"return tostring(Zemra.Kid():Age() + Kid():Ping())", "8"},
      {"local n = 0 for _ in pairs(_G) do n = n + 1 end return Kid():Age() .. Tracked.Greeting",
       "7hello"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    int failures = 0;
    for (long n = 0;; ++n) {
      ASSERT_LT(n, 20000) << "never ran without an allocation failure";
      FailingAllocator allocator;  // outlives the runtime, which frees through it
      lua::Runtime runtime(kIndex);
      lua_State* L = runtime.state();
      allocator.original = lua_getallocf(L, &allocator.originalData);
      lua_setallocf(L, &FailingAllocator::Allocate, &allocator);
      allocator.countdown = n;
      std::string result;
      std::string error;
      try {
        result = runtime.DoString(c.code, "test").at(0).AsString();
      } catch (const lua::Error& e) {
        error = e.message();
      }
      const bool failed = allocator.failed;
      allocator.countdown = -1;
      allocator.failing = false;
      lua_gc(L, LUA_GCCOLLECT);
      EXPECT_EQ(Tracked::alive, 0) << "after failing allocation " << n << ": " << error;
      EXPECT_EQ(lua_gettop(L), lua::Runtime::kReservedStack);
      if (!failed) {
        EXPECT_EQ(result, c.result);
        break;
      }
      ++failures;
      if (error.empty()) {
        EXPECT_EQ(result, c.result) << "a failure that was absorbed must not change the result";
      } else {
        EXPECT_THAT(error, AnyOf(HasSubstr("not enough memory"), HasSubstr("stack overflow")))
            << "after failing allocation " << n;
      }
      // Every class the failure touched is either whole or bound again now, member by member.
      try {
        EXPECT_EQ(runtime.DoString(c.code, "again").at(0).AsString(), c.result)
            << "after failing allocation " << n;
      } catch (const lua::Error& e) {
        ADD_FAILURE() << "after failing allocation " << n << ": " << e.what();
      }
      for (const auto& cls : runtime.registry().classes()) {
        EXPECT_NE(cls.classSlot, LUA_NOREF) << cls.name << " after failing allocation " << n;
      }
      lua_gc(L, LUA_GCCOLLECT);
      EXPECT_EQ(Tracked::alive, 0);
    }
    EXPECT_GT(failures, 0) << "binding allocates, so some allocation must have failed";
  }
}

}  // namespace
