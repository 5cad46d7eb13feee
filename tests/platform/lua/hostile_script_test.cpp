/*
 * Feeds the bindings extreme, mistyped and misplaced input and checks that each case ends in a
 * defined value or a script error with a precise message. A table of calls covers integer
 * conversion; further tests go after the metatables of host objects, curve keys that are not
 * finite, and a handle whose runtime is gone. The metamethod test fetches the real metatables
 * through the C API, because scripts only get a name in their place.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "lua_fixture.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "platform/lua/runtime_handle.hpp"

namespace {

using lua_testing::LuaFixture;
using ::testing::HasSubstr;

// One byte wide, so 256 does not fit; cut down to a byte it would become 0 and pass for A.
enum class Small : std::uint8_t { A = 0, B = 1 };

// Echoes its argument back, one static per integral parameter type.
struct Ints {
  static std::int32_t I32(std::int32_t v) { return v; }
  static std::uint32_t U32(std::uint32_t v) { return v; }
  static std::int16_t I16(std::int16_t v) { return v; }
  static std::uint8_t U8(std::uint8_t v) { return v; }
  static std::int64_t I64(std::int64_t v) { return v; }
  // Returns the low 16 bits only, which fit Lua's signed integer for every argument:
  // math.maxinteger comes back as 0xFFFF.
  static std::uint64_t U64(std::uint64_t v) { return v & 0xFFFF; }
  static int Mode(Small v) { return static_cast<int>(v); }
};

// Not owned. Ints.Other dereferences it, so it must point to a live runtime whenever a script
// makes that call.
lua::Runtime* gOther = nullptr;

void BindInts(lua::Registry& registry) {
  lua::ClassBinding<Ints>(registry, "Ints")
      .StaticMethod("I32", &Ints::I32)
      .StaticMethod("U32", &Ints::U32)
      .StaticMethod("I16", &Ints::I16)
      .StaticMethod("U8", &Ints::U8)
      .StaticMethod("I64", &Ints::I64)
      .StaticMethod("U64", &Ints::U64)
      .StaticMethod("Mode", &Ints::Mode)
      .StaticMethod("Other", [] { return lua::RuntimeHandle(*gOther); });
}

constexpr std::array<lua::Runtime::Binder, 6> kBinders{
    &lua::RegisterVector3Int,     &lua::RegisterIntList, &lua::RegisterVector3IntList,
    &lua::RegisterAnimationCurve, &lua::RegisterLuaEnv,  &BindInts};

class HostileScriptTest : public LuaFixture {
 protected:
  HostileScriptTest() : LuaFixture(kBinders) {}
};

TEST_F(HostileScriptTest, IntegerArgumentsOutsideTheParameterTypeAreRefused) {
  struct Case {
    const char* call;
    const char* error;  // empty: the call succeeds and returns `result`
    std::int64_t result;
  };
  // Two refusals are kept apart. A number that is no 64-bit integer at all, such as 1.5, NaN or
  // the float 2^63, has no integer representation. An integer too large for the parameter, such as
  // 2147483648 for I32, is out of range. Wrapping would hide the second kind: 1 << 40 cut to 32
  // bits is 0. Floats with a whole value and numeric strings are converted, so 3.0 gives 3 and
  // '12' gives 12.
  const Case cases[] = {
      {"Ints.I32(2147483647)", "", 2147483647},
      {"Ints.I32(-2147483648)", "", -2147483648LL},
      {"Ints.I32(2147483648)", "value out of range", 0},
      {"Ints.I32(1 << 40)", "value out of range", 0},
      {"Ints.I32(-2147483649)", "value out of range", 0},
      {"Ints.I32(3.0)", "", 3},
      {"Ints.I32('12')", "", 12},
      {"Ints.I32(1.5)", "number has no integer representation", 0},
      {"Ints.I32('1.5')", "number has no integer representation", 0},
      {"Ints.I32(0/0)", "number has no integer representation", 0},
      {"Ints.I32(math.huge)", "number has no integer representation", 0},
      {"Ints.I32(2^63)", "number has no integer representation", 0},
      {"Ints.I32('x')", "integer expected, got string", 0},
      {"Ints.I32(nil)", "integer expected, got nil", 0},
      {"Ints.U32(4294967295)", "", 4294967295LL},
      {"Ints.U32(4294967296)", "value out of range", 0},
      {"Ints.U32(-1)", "value out of range", 0},
      {"Ints.I16(-32768)", "", -32768},
      {"Ints.I16(32768)", "value out of range", 0},
      {"Ints.U8(255)", "", 255},
      {"Ints.U8(256)", "value out of range", 0},
      {"Ints.I64(math.mininteger)", "", std::numeric_limits<std::int64_t>::min()},
      {"Ints.I64(math.maxinteger)", "", std::numeric_limits<std::int64_t>::max()},
      {"Ints.U64(math.maxinteger)", "", 0xFFFF},
      {"Ints.U64(-1)", "value out of range", 0},
      {"Ints.Mode(1)", "", 1},
      {"Ints.Mode(256)", "value out of range", 0},
      {"IntList():Get(4294967296)", "value out of range", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    const std::string code = std::string("return ") + c.call;
    if (c.error[0] == '\0') {
      EXPECT_EQ(Run(code).at(0).AsInteger(), c.result);
    } else {
      // The parentheses tie the match to the whole reason, not just a part of it.
      EXPECT_THAT(ErrorOf(code), HasSubstr(std::string("(") + c.error + ")"));
    }
  }
  EXPECT_THAT(ErrorOf("Ints.U8(256)"), HasSubstr("bad argument #1 to 'U8' (value out of range)"));
}

TEST_F(HostileScriptTest, HostMetatablesAreProtected) {
  // getmetatable returns the __metatable field when there is one, here the class name, so the
  // script never receives the table itself.
  const auto results = Run(R"(
    return getmetatable(Vector3Int(1, 2, 3)), getmetatable(Vector3Int), getmetatable(IntList())
  )");
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].AsString(), "Vector3Int");
  EXPECT_EQ(results[1].AsString(), "Vector3Int");
  EXPECT_EQ(results[2].AsString(), "IntList");
  // What is indexed here is the class name, a string. Its fields come from the string library,
  // which has no __gc or __tostring, hence the call of a nil value.
  for (const char* code : {"getmetatable(Vector3Int(1,2,3)).__gc('x')",
                           "getmetatable(Vector3Int(1,2,3)).__tostring(nil)"}) {
    SCOPED_TRACE(code);
    EXPECT_THAT(ErrorOf(code), HasSubstr("attempt to call a nil value"));
  }
  EXPECT_THAT(ErrorOf("setmetatable(Vector3Int, {})"),
              HasSubstr("cannot change a protected metatable"));
  EXPECT_EQ(Run("return Vector3Int(1, 2, 3).y").at(0).AsInteger(), 2);
}

// The metamethods themselves, reached past __metatable (as the debug library could), check
// what they are called on.
TEST_F(HostileScriptTest, MetamethodsCalledWithForeignSelvesAreScriptErrors) {
  lua_State* L = runtime_.state();
  Run("Probe = Vector3Int(1, 2, 3)");
  lua_getglobal(L, "Probe");
  // The C API ignores __metatable and pushes the real table.
  ASSERT_NE(lua_getmetatable(L, -1), 0);
  runtime_.SetGlobal("mt", lua::detail::ToValue(L, -1));
  // Takes off both the metatable and the object.
  lua_pop(L, 2);
  // A string, nil, a plain table, a userdata from Lua's own library, a host object of another
  // class and a number.
  const char* const selves[] = {"'x'", "nil", "{}", "io.stdout", "IntList()", "42"};
  for (const char* method : {"__gc", "__tostring", "__index", "__newindex", "__eq"}) {
    for (const char* self : selves) {
      // The arguments after self serve as key and value for __index and __newindex; for __eq, 'x'
      // is the second operand.
      const std::string code =
          std::string("mt.") + method + "(" + self + ", 'x', Vector3Int(1, 2, 3))";
      SCOPED_TRACE(code);
      const std::string error = ErrorOf(code);
      const bool shared = std::string(method) == "__gc" || std::string(method) == "__tostring";
      // Equality with a foreign operand is an answer, false, and not an error.
      if (std::string(method) == "__eq") {
        EXPECT_EQ(error, "");
        EXPECT_FALSE(Run("return " + code).at(0).AsBoolean());
      } else if (shared && std::string(self) == "IntList()") {
        EXPECT_EQ(error, "")
            << "every host class shares these two, and an IntList is a host object";
      } else {
        EXPECT_THAT(error, HasSubstr("bad self"));
      }
    }
  }
  // The class table has a metatable of its own, apart from the one its instances share.
  lua_getglobal(L, "Vector3Int");
  ASSERT_NE(lua_getmetatable(L, -1), 0);
  runtime_.SetGlobal("classMt", lua::detail::ToValue(L, -1));
  lua_pop(L, 2);
  for (const char* self : selves) {
    const std::string code = std::string("classMt.__newindex(") + self + ", 'x', 1)";
    SCOPED_TRACE(code);
    // A plain table passes the type check and fails only because it has no such static member; the
    // other values are no tables at all.
    EXPECT_THAT(ErrorOf(code), HasSubstr(std::string(self) == "{}" ? "has no static member 'x'"
                                                                   : "table expected"));
  }
  // Probe stays reachable after its finaliser is called by hand, so later uses must find it marked
  // as destroyed instead of reading a dead value.
  Run("mt.__gc(Probe)");
  EXPECT_THAT(Run("return tostring(Probe)").at(0).AsString(), HasSubstr("destroyed"));
  EXPECT_THAT(ErrorOf("return Probe.x"), HasSubstr("destroyed Vector3Int"));
}

TEST_F(HostileScriptTest, NonFiniteCurveKeyTimesAreScriptErrors) {
  // Any < or > against NaN is false, so a key at that time would have no place in the order of
  // keys. In Linear the first and third arguments are the times.
  for (const char* code :
       {"AnimationCurve.Linear(0/0, 0, 1, 1):Evaluate(2)",
        "AnimationCurve.Linear(0, 0, math.huge, 1)", "AnimationCurve():AddKey(-math.huge, 1)",
        "AnimationCurve():AddKey(0/0, 1, 0, 0)"}) {
    SCOPED_TRACE(code);
    EXPECT_THAT(ErrorOf(code), HasSubstr("a key time must be a finite number"));
  }
  const auto value = Run("return AnimationCurve.Linear(0, 0, 1, 1):Evaluate(0/0)").at(0);
  // Only key times are refused; a NaN may still be evaluated. NaN is the one value that differs
  // from itself, which this comparison uses.
  EXPECT_NE(value.AsNumber(), value.AsNumber()) << "NaN in, NaN out";
}

TEST_F(HostileScriptTest, AHandleToADisposedRuntimeReadsAsDisposed) {
  // A second runtime, separate from the fixture's, so it can be destroyed while the script holding
  // its handle goes on.
  auto other = std::make_unique<lua::Runtime>();
  gOther = other.get();
  Run("Other = Ints.Other()");
  EXPECT_EQ(Run("return Other:DoString('return 1')[1]").at(0).AsInteger(), 1);
  // Each call of Ints.Other makes a new handle, so equality goes by the runtime referred to.
  EXPECT_TRUE(Run("return Other == Ints.Other()").at(0).AsBoolean());
  // The script's global Other outlives its runtime from here on. Clearing gOther keeps the raw
  // pointer from dangling.
  other.reset();
  gOther = nullptr;
  for (const char* code : {"Other:DoString('return 1')", "return Other.Global", "Other:Tick()",
                           "Other:NewTable()", "Other:FullGc()"}) {
    SCOPED_TRACE(code);
    EXPECT_THAT(ErrorOf(code), HasSubstr("the Lua runtime has been disposed"));
  }
}

}  // namespace
