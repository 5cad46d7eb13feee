/*
 * Binds a handful of small C++ classes to Lua and checks the binding from both sides. A test runs
 * a chunk, the chunk calls into the bound functions, and the test then compares the returned
 * values, the error text or the static C++ state the call changed. That state outlives a single
 * fixture, so the fixture resets the callback, the debug value and the probe pointer before each
 * test. Object lifetimes are followed through an instance count, read after a forced collection,
 * and through handles to probes that are destroyed or gone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>

#include "lua_fixture.hpp"
#include "platform/engine/object.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/stack.hpp"

namespace {

using ::testing::HasSubstr;

using lua_testing::LuaFixture;

// A static facade with read-write and read-only values.
struct Config {
  static inline int debug = 0;
  static inline int frameRate = 30;
  static inline std::string serverAddress = "https://game.example/";
  // Holds a script function put there by Keep and called by Relay or by a test directly. Calling
  // it while empty throws std::bad_function_call, so Keep has to run first.
  static inline std::function<int(int, const std::string&)> callback;

  static int GetDebug() { return debug; }
  static void SetDebug(int value) { debug = value; }
  static int Add(int a, int b) { return a + b; }
  static std::string Address() { return serverAddress; }
  static void Keep(std::function<int(int, const std::string&)> f) { callback = std::move(f); }
  // The non-const reference makes name an in-out argument: the script gets the result first and
  // the changed name second, so 'ui.main' returns 'bytes of Assets/ui.main' and 'Assets/ui.main'.
  static std::string Rewrite(std::string& name) {
    name = "Assets/" + name;
    return "bytes of " + name;
  }
  static std::string Fail(const std::string& why) { throw std::runtime_error(why); }
  static int Relay(int n) { return callback(n, "relayed"); }
  // Bound under the name Join as its overload without arguments, so Join() answers "nothing" while
  // Join('-') reaches the rest version with an empty rest.
  static std::string Nothing() { return "nothing"; }
  // Nil arguments count too, even at the end: ('-', nil, 2, nil) gives "nil-number-nil (3)". The
  // separator goes in once joined has text, so none leads the result.
  static std::string Join(const std::string& separator, const lua::Rest& rest) {
    std::string joined;
    for (const lua::Value& value : rest.values) {
      if (!joined.empty()) joined += separator;
      joined += value.IsNil() ? "nil" : std::string(value.TypeName());
    }
    return joined + " (" + std::to_string(rest.values.size()) + ")";
  }
};

enum class Mode { Off = 0, On = 1 };

class Counter {
 public:
  // Raised by each constructor that completes and lowered by the destructor. SetUp does not reset
  // it, so a Counter that outlived an earlier test would still show.
  static inline int alive = 0;

  Counter() { ++alive; }
  Counter(int start, std::string name) : value(start), label(std::move(name)) {
    // Has to come before the increment: C++ runs no destructor for an object whose constructor
    // threw, so a count already raised would never come down.
    if (start < 0) throw std::invalid_argument("a counter starts at zero or more");
    ++alive;
  }
  // Written out for the count. A generated copy constructor would skip the increment while the
  // destructor still lowered it, and alive would go below zero.
  Counter(const Counter& other) : value(other.value), label(other.label), mode(other.mode) {
    ++alive;
  }
  ~Counter() { --alive; }
  Counter& operator=(const Counter&) = default;

  int Add(int n) { return value += n; }
  int Add(int a, int b) { return value += a * b; }
  std::string Describe() const { return label + "=" + std::to_string(value); }
  int SumOf(const lua::Table& table) const {
    return table.Get<int>("a") + table.Get<int>("b") + value;
  }
  Mode GetMode() const { return mode; }
  void SetMode(Mode m) { mode = m; }

  int value = 0;
  std::string label;
  int id = 7;
  Mode mode = Mode::Off;
};

class Probe : public engine::Object {
 public:
  // Marks the object destroyed while its memory stays valid, which is a different case from the
  // freed probe in HandlesOutliveFreedEngineObjects.
  void Destroy() { MarkDestroyed(); }
  int Ping() const { return 1; }
};

class SpecialProbe : public Probe {
 public:
  int Extra() const { return 2; }
};

struct Pool {
  int Size() const { return 3; }
  static Pool& Instance() {
    static Pool pool;
    return pool;
  }
};

// What Probe.Current() hands to scripts. It does not own its target, a local of the running test,
// so it must be cleared before that local's lifetime ends matter to a later call.
Probe* gProbe = nullptr;

// Has no binding on purpose of the error check: a function returning it can be registered, and the
// failure comes when a script calls it.
struct Unbound {};

void BindTestClasses(lua::Registry& registry) {
  // A property given one getter or one variable is read-only, while StaticField on the same kind
  // of variable accepts writes.
  lua::ClassBinding<Config>(registry, "Config")
      .StaticMethod("Add", &Config::Add)
      .StaticMethod("Keep", &Config::Keep)
      .StaticMethod("Rewrite", &Config::Rewrite)
      .StaticMethod("Fail", &Config::Fail)
      .StaticMethod("Relay", &Config::Relay)
      .StaticMethod("Join", &Config::Nothing)
      .StaticMethod("Join", &Config::Join)
      .StaticMethod("Unbound", [] { return Unbound{}; })
      .StaticProperty("Debug", &Config::GetDebug, &Config::SetDebug)
      .StaticField("FrameRate", &Config::frameRate)
      .StaticProperty("ServerAddress", &Config::serverAddress)
      .StaticProperty("Address", &Config::Address);
  // Repeating a name adds an overload, picked by the number of arguments. The casts are needed
  // because &Counter::Add alone is ambiguous. A lambda bound as a method takes the object as its
  // first parameter.
  lua::ClassBinding<Counter>(registry, "Counter")
      .Constructor<>()
      .Constructor<int, std::string>()
      .Method("Add", static_cast<int (Counter::*)(int)>(&Counter::Add))
      .Method("Add", static_cast<int (Counter::*)(int, int)>(&Counter::Add))
      .Method("Describe", &Counter::Describe)
      .Method("SumOf", &Counter::SumOf)
      .Method("Copy", [](const Counter& c) { return c; })
      .Method("AddAll",
              [](Counter& c, const lua::Rest& rest) {
                // Rest carries values not yet converted, so a wrong type is noticed here, partway
                // through: AddAll(1, 'x') has already added 1 when it fails.
                for (const lua::Value& value : rest.values)
                  c.value += static_cast<int>(value.AsInteger());
                return c.value;
              })
      .Field("value", &Counter::value)
      .Field("label", &Counter::label)
      .ReadOnlyField("id", &Counter::id)
      .Property("mode", &Counter::GetMode, &Counter::SetMode);
  lua::ClassBinding<Probe>(registry, "Probe")
      .Method("Ping", &Probe::Ping)
      .StaticMethod("Current", [] { return gProbe; });
  lua::ClassBinding<SpecialProbe, Probe>(registry, "SpecialProbe")
      .Method("Extra", &SpecialProbe::Extra);
  lua::ClassBinding<Pool>(registry, "Zemra.Net.Pool")
      .Method("Size", &Pool::Size)
      .StaticMethod("Instance", &Pool::Instance);
}

constexpr std::array<lua::Runtime::Binder, 1> kBinders{&BindTestClasses};

class BindingTest : public LuaFixture {
 protected:
  BindingTest() : LuaFixture(kBinders) {}
  void SetUp() override {
    Config::debug = 0;
    Config::callback = nullptr;
    gProbe = nullptr;
  }
  // The callback is static and refers to a function inside this test's runtime, so it is dropped
  // before the base class tears down.
  void TearDown() override {
    Config::callback = nullptr;
    LuaFixture::TearDown();
  }
};

TEST_F(BindingTest, StaticMembersReadWriteAndRefuseWritesToReadOnlyOnes) {
  EXPECT_EQ(Run("return Config.Add(2, 3)").at(0).AsInteger(), 5);
  Run("Config.Debug = 1; Config.FrameRate = 60");
  EXPECT_EQ(Config::debug, 1);
  EXPECT_EQ(Config::frameRate, 60);
  EXPECT_EQ(Run("return Config.ServerAddress, Config.Address").at(1).AsString(),
            "https://game.example/");

  EXPECT_THAT(ErrorOf("Config.ServerAddress = 'x'"), HasSubstr("ServerAddress is read-only"));
  EXPECT_THAT(ErrorOf("Config.Address = 'x'"), HasSubstr("Address is read-only"));
  EXPECT_THAT(ErrorOf("Config.Nothing = 1"), HasSubstr("Config has no static member 'Nothing'"));
  EXPECT_EQ(Config::serverAddress, "https://game.example/");
}

TEST_F(BindingTest, ARestParameterTakesEveryArgumentFromItsPositionOn) {
  std::string numbers;
  // Matches 500 numbers joined with an empty separator. That is far beyond the 20 free stack slots
  // Lua guarantees a C function, so pushing values per argument without asking for room would
  // overrun the stack.
  for (int i = 0; i < 500; ++i) numbers += "number";
  const struct {
    const char* call;
    std::string result;
  } cases[] = {
      {"return Config.Join()", "nothing"},  // an overload of the exact count goes first
      {"return Config.Join('-')", " (0)"},
      {"return Config.Join('-', 1, 'a', true)", "number-string-boolean (3)"},
      {"return Config.Join('-', nil, 2, nil)", "nil-number-nil (3)"},
      {"local t = {} for i = 1, 500 do t[i] = i end return Config.Join('', table.unpack(t))",
       numbers + " (500)"},
      {"local c = Counter() return tostring(c:AddAll(1, 2, 3, 4, 5, 6, 7, 8, 9, 10))", "55"},
      {"local c = Counter() return tostring(c:AddAll())", "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.call).at(0).AsString(), c.result) << c.call;
  }
  EXPECT_THAT(ErrorOf("Counter():AddAll(1, 'x')"), HasSubstr("integer expected"));
}

TEST_F(BindingTest, ArgumentErrorsNameTheFunctionAndTheArgument) {
  EXPECT_THAT(ErrorOf("Config.Add(1, 'x')"),
              HasSubstr("bad argument #2 to 'Add' (integer expected, got string)"));
  EXPECT_THAT(ErrorOf("Counter():Add(1.5)"), HasSubstr("bad argument #1 to 'Add'"));
  // The dot instead of a colon passes no object, so the call fails on self and not on a numbered
  // argument.
  EXPECT_THAT(ErrorOf("local c = Counter(); c.Describe()"),
              HasSubstr("calling 'Describe' on bad self"));
  EXPECT_THAT(ErrorOf("Counter():Add(1, 2, 3)"),
              HasSubstr("no overload of 'Add' takes 3 arguments"));
  EXPECT_THAT(ErrorOf("Probe()"), HasSubstr("Probe cannot be constructed from scripts"));
  EXPECT_THAT(ErrorOf("Config.Unbound()"),
              HasSubstr("no script binding for the C++ type (anonymous namespace)::Unbound"));
}

TEST_F(BindingTest, ScriptOwnedObjectsHaveFieldsMethodsAndOverloadsAndAreFreedByTheCollector) {
  // The value goes 2, then 5, then 15 (plus 2 * 5), then 16. Setting copy.value to 0 leaves c
  // alone, so SumOf gives 1 + 2 + 16 = 19.
  const auto results = Run(R"(
    local c = Counter(2, 'hits')
    c:Add(3)
    c:Add(2, 5)
    c.value = c.value + 1
    c.mode = 1
    local copy = c:Copy()
    copy.value = 0
    return c:Describe(), c.id, c.mode, copy.value, c:SumOf({ a = 1, b = 2 }), Counter().value
  )");
  EXPECT_EQ(results.at(0).AsString(), "hits=16");
  EXPECT_EQ(results.at(1).AsInteger(), 7);
  EXPECT_EQ(results.at(2).AsInteger(), 1);
  EXPECT_EQ(results.at(3).AsInteger(), 0);
  EXPECT_EQ(results.at(4).AsInteger(), 19);
  EXPECT_EQ(results.at(5).AsInteger(), 0);

  EXPECT_THAT(ErrorOf("Counter().id = 1"), HasSubstr("id is read-only"));
  EXPECT_THAT(ErrorOf("Counter().Describe = 1"), HasSubstr("Counter.Describe is a method"));
  EXPECT_THAT(ErrorOf("Counter().nothing = 1"), HasSubstr("Counter has no member 'nothing'"));
  // The chunk's locals are out of reach by now and the results hold just a string and numbers, so
  // a full collection can free each Counter made above.
  Run("collectgarbage()");
  EXPECT_EQ(Counter::alive, 0);
}

TEST_F(BindingTest, ExceptionsInBoundFunctionsBecomeScriptErrors) {
  const std::string why(200, 'w');  // long enough to live on the heap while unwinding
  const auto results =
      Run("local ok, message = pcall(Config.Fail, string.rep('w', 200))\n"
          "return ok, message");
  EXPECT_FALSE(results.at(0).AsBoolean()) << "ok";
  EXPECT_THAT(results.at(1).AsString(), HasSubstr(why));

  EXPECT_THAT(ErrorOf("Counter(-1, 'negative')"), HasSubstr("a counter starts at zero or more"));
  Run("collectgarbage()");
  // Would read -1 if the collector ran the destructor on the Counter whose constructor threw.
  EXPECT_EQ(Counter::alive, 0);
}

TEST_F(BindingTest, EngineObjectHandlesReportDestructionAndKeepIdentity) {
  Probe probe;
  gProbe = &probe;
  Run("held = Probe.Current()");
  EXPECT_TRUE(Run("return held == Probe.Current(), held:IsNull(), held:IsNotNull(), held:Ping()")
                  .at(0)
                  .AsBoolean());
  EXPECT_FALSE(Run("return held:IsNull()").at(0).AsBoolean());

  probe.Destroy();
  const auto after = Run("return held:IsNull(), held:IsNotNull()");
  EXPECT_TRUE(after.at(0).AsBoolean()) << "held:IsNull()";
  EXPECT_FALSE(after.at(1).AsBoolean()) << "held:IsNotNull()";
  EXPECT_THAT(ErrorOf("held:Ping()"), HasSubstr("attempt to use 'Ping' on a destroyed Probe"));
}

TEST_F(BindingTest, HandlesOutliveFreedEngineObjects) {
  {
    SpecialProbe special;
    gProbe = &special;
    // Handed out through its base, the handle still reaches the derived class's members.
    EXPECT_EQ(Run("held = Probe.Current(); return held:Extra() + held:Ping()").at(0).AsInteger(),
              3);
  }
  // The object is gone, so the next Probe.Current() must not be given its address.
  gProbe = nullptr;
  // The global handle is still held by the script, and has to report null although the object's
  // memory has been released.
  EXPECT_TRUE(Run("return held:IsNull(), Probe.Current()").at(0).AsBoolean());
}

TEST_F(BindingTest, NamespacedClassesAreGlobalAndInTheirNamespace) {
  const auto results = Run("return Zemra.Net.Pool == Pool, Pool.Instance():Size()");
  EXPECT_TRUE(results.at(0).AsBoolean()) << "Zemra.Net.Pool == Pool";
  EXPECT_EQ(results.at(1).AsInteger(), 3);
}

TEST_F(BindingTest, InOutStringArgumentsComeBackAfterTheResult) {
  const auto results = Run("return Config.Rewrite('ui.main')");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].AsString(), "bytes of Assets/ui.main");
  EXPECT_EQ(results[1].AsString(), "Assets/ui.main");
}

TEST_F(BindingTest, ScriptFunctionsBecomeTypedCallbacks) {
  Run("Config.Keep(function(n, s) return n * 2 + #s end)");
  ASSERT_TRUE(Config::callback);
  EXPECT_EQ(Config::callback(20, "abc"), 43);
  // Calling from the host must leave the Lua stack at its resting height, or repeated callbacks
  // would slowly fill it.
  EXPECT_EQ(lua_gettop(runtime_.state()), lua::Runtime::kReservedStack);

  Run("Config.Keep(function() error('callback broke') end)");
  try {
    Config::callback(1, "");
    FAIL() << "no error";
  } catch (const lua::Error& e) {
    EXPECT_THAT(e.message(), HasSubstr("callback broke"));
  }

  Run("Config.Keep(function() return 'not a number' end)");
  EXPECT_THROW(Config::callback(1, ""), lua::Error);

  // The std::function is still set after this, so the next call has to find out that the runtime
  // is gone and throw.
  runtime_.Dispose();
  EXPECT_THROW(Config::callback(1, ""), lua::Error);
}

TEST_F(BindingTest, CallbacksRunFromInsideCoroutines) {
  Run("Config.Keep(function(n, s) return n + #s end)");
  // Relay runs the kept function from within the coroutine: 1 plus the 7 letters of "relayed"
  // gives 8. The yield comes after Relay has returned, since Lua cannot yield across a plain C
  // call. The second resume then shows that an error still ends the coroutine normally, as false
  // and a message.
  const auto results = Run(R"(
    local co = coroutine.create(function(n)
      local got = Config.Relay(n)
      coroutine.yield(got)
      error('inside the coroutine')
    end)
    local ok1, first = coroutine.resume(co, 1)
    local ok2, message = coroutine.resume(co)
    return ok1, first, ok2, message
  )");
  EXPECT_TRUE(results.at(0).AsBoolean()) << "ok1";
  EXPECT_EQ(results.at(1).AsInteger(), 8);
  EXPECT_FALSE(results.at(2).AsBoolean()) << "ok2";
  EXPECT_THAT(results.at(3).AsString(), HasSubstr("inside the coroutine"));
}

}  // namespace
