#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "lua_fixture.hpp"
#include "platform/lua/class_binding.hpp"

namespace {

using ::testing::HasSubstr;

// Both fixtures use this limit, and the assertions spell it out as "16 MiB", so a change of the
// number has to be made in those texts too.
lua::RuntimeOptions SixteenMiB() {
  lua::RuntimeOptions options;
  options.memoryLimit = 16 * lua::RuntimeOptions::kMiB;
  return options;
}

// Fills the runtime to within a few bytes of its limit, with ever smaller pieces, and keeps it
// all in the global hoard.
constexpr const char* kHoard = R"(
    hoard = {}
    local function add(size) hoard[#hoard + 1] = string.rep('x', size) end
    local size = 1 << 20
    while size >= 1 do
      if not pcall(add, size) then size = size // 2 end
    end
)";

class MemoryLimitTest : public lua_testing::LuaFixture {
 protected:
  MemoryLimitTest() : LuaFixture(SixteenMiB()) {}
};

TEST_F(MemoryLimitTest, AScriptPastTheLimitGetsAnErrorNamingItAndTheRuntimeGoesOn) {
  // Each kept string is longer than 4096 bytes, and 4096 such pieces already exceed 16 MiB, so the
  // loop fails before i gets that far. The hoard is a global and therefore still holds its strings
  // after the error.
  const std::string error =
      ErrorOf("hoard = {} for i = 1, math.maxinteger do hoard[i] = string.rep('x', 4096) .. i end");
  EXPECT_THAT(error, HasSubstr("the Lua memory limit of 16 MiB is reached (not enough memory)"));

  // Without dropping the global first, the collection would find the strings still reachable and
  // the 1 MiB string below would have no room.
  Run("hoard = nil collectgarbage()");
  EXPECT_EQ(Run("return #string.rep('y', 1 << 20)").at(0).AsInteger(), 1 << 20);
  const lua::Function add = Run("return function(a, b) return a + b end").at(0).AsFunction();
  EXPECT_EQ(add.Call<int>(2, 3), 5);
}

TEST_F(MemoryLimitTest, OneHugeRequestIsRefusedAndScriptsCanCatchIt) {
  const auto results = Run("return pcall(string.rep, 'x', 1 << 30)");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[0].AsBoolean()) << "pcall(string.rep, 'x', 1 << 30)";
  EXPECT_EQ(results[1].AsString(), "not enough memory");
  EXPECT_THAT(ErrorOf("local s = string.rep('x', 1 << 30)"), HasSubstr("16 MiB"));
}

// Runs a host step; its Lua error text, or "" when it worked.
template <class Step>
std::string ErrorOfHostStep(Step step) {
  // Only lua::Error is turned into text. Another exception type leaves this function and fails the
  // test instead of passing for a refusal.
  try {
    step();
  } catch (const lua::Error& error) {
    return error.message();
  }
  return {};
}

TEST_F(MemoryLimitTest, TheHostNeverCrashesWhileAScriptHoldsMemoryUpToTheLimit) {
  // Compiled before the hoard exists, because compiling needs memory too; at the limit only the
  // call itself is under test.
  const lua::Function echo = Run("return function(s) return s .. '!' end").at(0).AsFunction();
  Run(kHoard);
  // At the limit each host step either works or fails with the limit's error; none aborts.
  const auto atLimit = ::testing::AnyOf(std::string(), HasSubstr("memory limit of 16 MiB"));
  // The three steps reach Lua by different routes: a global assignment, a new table with a field,
  // and a function call that passes and returns long text.
  EXPECT_THAT(ErrorOfHostStep([&] { runtime_.SetGlobal("fromHost", std::string(4096, 'h')); }),
              atLimit);
  EXPECT_THAT(ErrorOfHostStep([&] { runtime_.NewTable().Set("key", std::string(100, 'v')); }),
              atLimit);
  EXPECT_THAT(ErrorOfHostStep([&] { echo.Call<std::string>(std::string(4096, 'a')); }), atLimit);

  // The same assignment must now work, and so must the function reference taken before the hoard,
  // so failed steps may not leave the runtime or its references unusable.
  Run("hoard = nil collectgarbage()");
  runtime_.SetGlobal("fromHost", std::string(4096, 'h'));
  EXPECT_EQ(Run("return #fromHost").at(0).AsInteger(), 4096);
  EXPECT_EQ(echo.Call<std::string>("done"), "done!");
}

// Measure and Echo nest the calls: script, host, then script again. The long text is thus handed
// over while an outer Lua call is still running, and a refusal has to travel back through the host
// frame.
struct Greeter {
  static std::string Hello() { return "hello"; }
  // Back into the script with 4 KiB of text the host made, from inside this call.
  static std::int64_t Measure(const lua::Function& f) {
    const std::string text(4096, 't');
    return f.Call<std::int64_t>(text);
  }
  static std::string Echo(const lua::Function& f) {
    const std::string text(4096, 'e');
    return f.Call<std::string>(text);
  }
};

void BindGreeter(lua::Registry& registry) {
  lua::ClassBinding<Greeter>(registry, "Greeter")
      .StaticMethod("Hello", &Greeter::Hello)
      .StaticMethod("Measure", &Greeter::Measure)
      .StaticMethod("Echo", &Greeter::Echo);
}

constexpr std::array kGreeterIndex{lua::Bind<Greeter>(&BindGreeter, "Greeter")};

// A script that holds all it can up to the limit, on a runtime that binds Greeter on first use.
class MemoryLimitOnFirstUseTest : public ::testing::Test {
 protected:
  MemoryLimitOnFirstUseTest() : runtime_(SixteenMiB(), kGreeterIndex) {}

  // This fixture does not derive from LuaFixture: a runtime made with an index is expected to rest
  // at kReservedStack slots, not at an empty stack.
  void TearDown() override {
    EXPECT_EQ(lua_gettop(runtime_.state()), lua::Runtime::kReservedStack);
  }

  void Hoard() { runtime_.DoString(kHoard, "hoard"); }

  void Release() { runtime_.DoString("hoard = nil collectgarbage()", "release"); }

  std::string ErrorOf(const char* code) {
    return ErrorOfHostStep([&] { runtime_.DoString(code, "test"); });
  }

  lua::Runtime runtime_;
};

TEST_F(MemoryLimitOnFirstUseTest, AClassNamedForTheFirstTimeAtTheLimitBindsOrFailsCleanly) {
  Hoard();
  EXPECT_THAT(ErrorOf("local hello = Greeter.Hello()"),
              ::testing::AnyOf(std::string(), HasSubstr("memory limit of 16 MiB is reached")));
  Release();
  const auto results = runtime_.DoString("return Greeter.Hello(), Greeter ~= nil", "after");
  EXPECT_EQ(results.at(0).AsString(), "hello");
  EXPECT_TRUE(results.at(1).AsBoolean()) << "Greeter ~= nil";
}

TEST_F(MemoryLimitOnFirstUseTest, AHostCallBackIntoTheScriptWithLongTextAtTheLimitFailsCleanly) {
  // The script functions are defined and Greeter is bound before the hoard, which leaves the
  // transfer of the 4 KiB texts as the work done at the limit.
  runtime_.DoString("measure = function(s) return #s end echo = function(s) return s end", "set");
  EXPECT_EQ(runtime_.DoString("return Greeter.Hello()", "bind").at(0).AsString(), "hello");
  Hoard();
  const auto atLimit =
      ::testing::AnyOf(std::string(), HasSubstr("memory limit of 16 MiB is reached"));
  EXPECT_THAT(ErrorOf("local n = Greeter.Measure(measure)"), atLimit);
  EXPECT_THAT(ErrorOf("local s = Greeter.Echo(echo)"), atLimit);
  // The refusal reached the script as its error, which it can catch and go on.
  const auto caught = runtime_.DoString(
      "local ok, e = pcall(Greeter.Measure, measure) return ok, tostring(e)", "caught");
  // When pcall succeeded, the second value is the measured length as text and there is no message
  // to check.
  if (!caught.at(0).AsBoolean()) {
    EXPECT_THAT(caught.at(1).AsString(), HasSubstr("memory limit of 16 MiB is reached"));
  }
  Release();
  const auto results =
      runtime_.DoString("return Greeter.Measure(measure), #Greeter.Echo(echo)", "after");
  EXPECT_EQ(results.at(0).AsInteger(), 4096);
  EXPECT_EQ(results.at(1).AsInteger(), 4096);
}

// Creation throws, so no fixture can hold this runtime. The limit is less than one MiB and the
// message gives it in bytes.
TEST(MemoryLimit, ALimitTooSmallForTheLibrariesFailsCreationWithAnError) {
  lua::RuntimeOptions options;
  options.memoryLimit = 4096;
  try {
    lua::Runtime runtime(options);
    FAIL() << "a runtime was made within 4096 bytes";
  } catch (const lua::Error& error) {
    EXPECT_THAT(error.message(), HasSubstr("the Lua memory limit of 4096 bytes is reached"));
  }
}

}  // namespace

namespace {

// Scripts may hold runtimes other than the one they run in (a restart leaves the old one until
// the next starts, an analyser has its own): the limit is on all of them together.
TEST(MemoryLimitAcrossRuntimes, EveryRuntimeOfTheHostCountsAgainstTheLimit) {
  lua::Runtime first(SixteenMiB());
  lua::Runtime second(SixteenMiB());
  first.DoString("held = string.rep('x', 7 << 20)", "first");
  try {
    second.DoString("held = string.rep('y', 7 << 20)", "second");
    ADD_FAILURE() << "two runtimes held 14 MiB and built 7 more under a limit of 16 MiB";
  } catch (const lua::Error& error) {
    EXPECT_THAT(error.message(), HasSubstr("the Lua memory limit of 16 MiB is reached"));
  }
  first.DoString("held = nil; collectgarbage('collect')", "first");
  EXPECT_NO_THROW(second.DoString(
      "held = nil; collectgarbage('collect'); held = string.rep('y', 7 << 20)", "second"));
}

}  // namespace
