#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "lua_fixture.hpp"
#include "platform/lua/class_binding.hpp"

// Calls from the host into scripts use the message handler kept at the bottom of the main
// thread's stack; calls made from inside a script (a bound function calling back, a coroutine)
// cannot reach it there and push their own. Both must give the same results and tracebacks.
namespace {

using lua_testing::LuaFixture;
using ::testing::HasSubstr;

// Calls the script function it is given back, from inside the script's call.
struct Caller {
  static int Twice(const lua::Function& f, int n) { return f.Call<int>(n) * 2; }
  static std::string Failure(const lua::Function& f) {
    try {
      f.Call<int>(1);
    } catch (const lua::Error& e) {
      return e.message() + "\n" + e.traceback();
    }
    return "no error";
  }
};

// Calls the script function it was made with from its destructor, which runs in the
// collector's finaliser: Lua is then active on the main thread although no host call is.
struct Farewell {
  explicit Farewell(lua::Function f) : farewell(std::move(f)) {}
  Farewell(const Farewell&) = delete;
  Farewell& operator=(const Farewell&) = delete;
  ~Farewell() {
    try {
      farewell.Call<int>(1);
      heard = "no error";
    } catch (const lua::Error& e) {
      heard = e.message();
    }
  }
  lua::Function farewell;
  static inline std::string heard;
};

void BindCaller(lua::Registry& registry) {
  lua::ClassBinding<Caller>(registry, "Caller")
      .StaticMethod("Twice", &Caller::Twice)
      .StaticMethod("Failure", &Caller::Failure);
  lua::ClassBinding<Farewell>(registry, "Farewell").Constructor<lua::Function>();
}

constexpr std::array<lua::Runtime::Binder, 1> kBinders{&BindCaller};

class HostCallTest : public LuaFixture {
 protected:
  HostCallTest() : LuaFixture(kBinders) {
    Run(R"(
      function Increment(n) return n + 1 end
      function Broken(n) local t = nil return t.field end
      function Half(n) return n / 2 end
      function IsLong(s) return #s > 3 end
    )");
  }

  lua::Function Global(const char* name) { return runtime_.GetGlobal(name).AsFunction(); }
};

TEST_F(HostCallTest, PlainCallsFromTheHostGiveTheirTypedResults) {
  EXPECT_EQ(Global("Increment").Call<int>(41), 42);
  EXPECT_DOUBLE_EQ(Global("Half").Call<double>(3), 1.5);
  EXPECT_TRUE(Global("IsLong").Call<bool>("four"));
  EXPECT_FALSE(Global("IsLong").Call<bool>(std::string("abc")));
  EXPECT_EQ(lua_gettop(runtime_.state()), lua::Runtime::kReservedStack);
}

TEST_F(HostCallTest, AScriptErrorFromTheHostCarriesItsTracebackAndLeavesTheHandlerInPlace) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      Global("Broken").Call<int>(1);
      FAIL() << "no error";
    } catch (const lua::Error& e) {
      EXPECT_THAT(e.message(), HasSubstr("attempt to index a nil value"));
      EXPECT_THAT(e.traceback(), HasSubstr("in function 'Broken'"));
    }
    EXPECT_EQ(lua_gettop(runtime_.state()), lua::Runtime::kReservedStack);
  }
  EXPECT_EQ(Global("Increment").Call<int>(1), 2);
}

TEST_F(HostCallTest, AWrongResultTypeIsAnErrorAndPopsTheResult) {
  EXPECT_THROW(Global("IsLong").Call<int>("x"), lua::Error);
  EXPECT_EQ(lua_gettop(runtime_.state()), lua::Runtime::kReservedStack);
}

TEST_F(HostCallTest, ACallFromInsideAScriptGetsItsResultAndItsTraceback) {
  EXPECT_EQ(Run("return Caller.Twice(Increment, 4)").at(0).AsInteger(), 10);
  const std::string failure = Run("return Caller.Failure(Broken)").at(0).AsString();
  EXPECT_THAT(failure, HasSubstr("attempt to index a nil value"));
  EXPECT_THAT(failure, HasSubstr("in function 'Broken'"));
}

TEST_F(HostCallTest, ACallFromInsideACoroutineGetsItsResult) {
  const auto results = Run(R"(
    local co = coroutine.wrap(function(n) return Caller.Twice(Increment, n) end)
    return co(9)
  )");
  EXPECT_EQ(results.at(0).AsInteger(), 20);
}

TEST_F(HostCallTest, HostValuesAboveTheHandlerDoNotDisturbACall) {
  lua_State* L = runtime_.state();
  lua_pushinteger(L, 7);
  lua_pushstring(L, "kept");
  EXPECT_EQ(Global("Increment").Call<int>(1), 2);
  EXPECT_THROW(Global("Broken").Call<int>(1), lua::Error);
  EXPECT_EQ(lua_gettop(L), lua::Runtime::kReservedStack + 2);
  EXPECT_STREQ(lua_tostring(L, -1), "kept");
  lua_pop(L, 2);
}

TEST_F(HostCallTest, ACallFromAFinaliserRunByTheHostsCollectionGetsItsOwnHandler) {
  Farewell::heard.clear();
  Run("Farewell(Broken)");
  lua_gc(runtime_.state(), LUA_GCCOLLECT);
  EXPECT_THAT(Farewell::heard, HasSubstr("attempt to index a nil value"));
  EXPECT_EQ(lua_gettop(runtime_.state()), lua::Runtime::kReservedStack);
}

}  // namespace
