/*
 * Checks that a runtime made from an index of classes runs a class's binder when the class is
 * first needed, and still looks to scripts and to the host as if everything had been bound at the
 * start. The binders count their runs in gRuns, so a test can tell which classes a lookup bound as
 * well as what it returned. The tests reach classes by global name, namespace, returned object,
 * host handle and base class, and replace metatables on the globals to see that lookups survive
 * it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "lua_fixture.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/registry.hpp"
#include "platform/lua/stack.hpp"

namespace {

using ::testing::HasSubstr;

// How often each binder below ran, by entry.
std::array<int, 7> gRuns{};

// The default of 42 marks objects made in the ordinary way; the host's own object in a later test
// holds 7, so the two cannot be confused.
struct Gamma {
  int Value() const { return value; }
  int value = 42;
};

// Hands out a Gamma without Gamma ever being named by the script.
struct Alpha {
  static Gamma Make() { return Gamma{}; }
  static int Answer() { return 1; }
};

struct Base {
  int BaseValue() const { return 10; }
};

// Bound with Base as its parent, so a script that names only Derived needs both binders to have
// run.
struct Derived : Base {
  int DerivedValue() const { return 20; }
};

struct Pool {
  static int Size() { return 3; }
};

struct Queue {
  static int Length() { return 4; }
};

struct Broken {};

// Registers nothing about Gamma, although Make returns one: Gamma's own binder has to be found
// from the C++ type of the result.
void BindAlpha(lua::Registry& registry) {
  ++gRuns[0];
  lua::ClassBinding<Alpha>(registry, "Alpha")
      .StaticMethod("Make", &Alpha::Make)
      .StaticMethod("Answer", &Alpha::Answer);
}

void BindGamma(lua::Registry& registry) {
  ++gRuns[1];
  lua::ClassBinding<Gamma>(registry, "Gamma").Constructor<>().Method("Value", &Gamma::Value);
}

void BindBase(lua::Registry& registry) {
  ++gRuns[2];
  lua::ClassBinding<Base>(registry, "Base").Method("BaseValue", &Base::BaseValue);
}

void BindDerived(lua::Registry& registry) {
  ++gRuns[3];
  lua::ClassBinding<Derived, Base>(registry, "Derived")
      .Constructor<>()
      .Method("DerivedValue", &Derived::DerivedValue);
}

// The dotted name puts the class in the namespace table Zemra.Net, and its last part also serves
// as the global Pool. The index entry for this binder therefore lists two globals, "Zemra Pool";
// looking up either one must run it.
void BindPool(lua::Registry& registry) {
  ++gRuns[4];
  lua::ClassBinding<Pool>(registry, "Zemra.Net.Pool").StaticMethod("Size", &Pool::Size);
}

void BindQueue(lua::Registry& registry) {
  ++gRuns[5];
  lua::ClassBinding<Queue>(registry, "Zemra.Net.Queue").StaticMethod("Length", &Queue::Length);
}

// Counts before it throws, so a second attempt would show in gRuns.
void BindBroken(lua::Registry&) {
  ++gRuns[6];
  throw std::logic_error("Broken cannot be bound");
}

// One entry a line, in the order of the counts in gRuns.
// clang-format off
constexpr std::array kIndex{
    lua::Bind<Alpha>(&BindAlpha, "Alpha"),
    lua::Bind<Gamma>(&BindGamma, "Gamma"),
    lua::Bind<Base>(&BindBase, "Base"),
    lua::Bind<Derived>(&BindDerived, "Derived"),
    lua::Bind<Pool>(&BindPool, "Zemra Pool"),
    lua::Bind<Queue>(&BindQueue, "Zemra Queue"),
};
// clang-format on

// A binder that throws, beside one that works.
constexpr std::array kBrokenIndex{
    lua::Bind<Alpha>(&BindAlpha, "Alpha"),
    lua::Bind<Broken>(&BindBroken, "Broken"),
};

// The same classes bound before any script runs, for comparison.
constexpr std::array<lua::Runtime::Binder, 6> kEager{&BindAlpha,   &BindGamma, &BindBase,
                                                     &BindDerived, &BindPool,  &BindQueue};

// A runtime on the index above, made after the counts are reset.
class LazyBindingTest : public ::testing::Test {
 protected:
  // The counts are cleared before the runtime is made, so a binder run by its creation would be
  // seen.
  LazyBindingTest() {
    gRuns = {};
    runtime_ = std::make_unique<lua::Runtime>(kIndex);
  }

  // Whatever a test did, binding on demand must leave the Lua stack at its reserved height. A test
  // that replaces runtime_ has the replacement checked.
  void TearDown() override {
    EXPECT_EQ(lua_gettop(runtime_->state()), lua::Runtime::kReservedStack);
  }

  std::vector<lua::Value> Run(std::string_view code) { return runtime_->DoString(code, "test"); }

  // Gives an empty string when the code raises nothing, so a check for part of a message then
  // fails.
  std::string ErrorOf(std::string_view code) {
    try {
      Run(code);
    } catch (const lua::Error& e) {
      return e.message();
    }
    return {};
  }

  // Every key of the globals, sorted, as pairs lists them.
  static std::vector<std::string> GlobalNames(lua::Runtime& runtime) {
    const auto results = runtime.DoString(R"(
      local names = {}
      for name in pairs(_G) do names[#names + 1] = tostring(name) end
      table.sort(names)
      return table.concat(names, " ")
    )",
                                          "names");
    std::vector<std::string> names;
    std::string all = results.at(0).AsString();
    // Splits at the spaces. For the last name find returns npos, which min turns into the size, so
    // start passes the end and the loop stops: "a b" gives "a" from 0, "b" from 2, then start is
    // 4.
    for (std::size_t start = 0; start < all.size();) {
      const std::size_t space = std::min(all.find(' ', start), all.size());
      names.push_back(all.substr(start, space - start));
      start = space + 1;
    }
    return names;
  }

  std::unique_ptr<lua::Runtime> runtime_;
};

TEST_F(LazyBindingTest, CreatingTheRuntimeRunsNoBinderAndALookupRunsOnlyItsOwn) {
  EXPECT_EQ(gRuns, (std::array<int, 7>{}));
  const auto results = Run("return Alpha.Answer(), Alpha.Answer(), Alpha ~= nil");
  EXPECT_EQ(results.at(0).AsInteger(), 1);
  EXPECT_TRUE(results.at(2).AsBoolean()) << "Alpha ~= nil";
  // Alpha was looked up three times but bound once, and no other class was touched.
  EXPECT_EQ(gRuns, (std::array<int, 7>{1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(LazyBindingTest, AnUnknownGlobalIsNilAndRunsNoBinder) {
  // A raw lookup is tried as well as a plain one: neither may bind a class, or invent a value, for
  // a name the index does not have.
  const auto results = Run("return Undefined == nil, rawget(_G, 'Undefined') == nil");
  EXPECT_TRUE(results.at(0).AsBoolean()) << "Undefined == nil";
  EXPECT_TRUE(results.at(1).AsBoolean()) << "rawget(_G, 'Undefined') == nil";
  EXPECT_EQ(gRuns, (std::array<int, 7>{}));
}

TEST_F(LazyBindingTest, RawgetOnTheGlobalsFindsAClassNotLookedUpBefore) {
  // A raw read does not consult metatables, so an __index on the globals could not supply the
  // class here; rawget itself has to bring the binding about. The comparison shows that both
  // routes give the same table.
  const auto results = Run("local class = rawget(_G, 'Gamma') return class ~= nil, class == Gamma");
  EXPECT_TRUE(results.at(0).AsBoolean()) << "class ~= nil";
  EXPECT_TRUE(results.at(1).AsBoolean()) << "class == Gamma";
  EXPECT_EQ(gRuns[1], 1);
}

TEST_F(LazyBindingTest, PairsAndNextOverTheGlobalsListWhatAnEagerBindingWould) {
  // The eager runtime runs the same binders and so raises the same counts, which is why this test
  // compares names and leaves gRuns alone.
  lua::Runtime eager(kEager);
  const std::vector<std::string> expected = GlobalNames(eager);
  EXPECT_THAT(expected, ::testing::IsSupersetOf({"Alpha", "Derived", "Pool", "Zemra"}));
  EXPECT_EQ(GlobalNames(*runtime_), expected);

  // The walk with pairs has already filled runtime_, so next gets a runtime of its own in which
  // nothing is bound yet.
  lua::Runtime fresh(kIndex);
  const auto results = fresh.DoString(R"(
    local names, key = {}, next(_G)
    while key ~= nil do names[#names + 1] = tostring(key) key = next(_G, key) end
    table.sort(names)
    return table.concat(names, " ")
  )",
                                      "next");
  EXPECT_THAT(results.at(0).AsString(), HasSubstr("Alpha Base"));
  EXPECT_THAT(results.at(0).AsString(), HasSubstr("Queue"));
}

TEST_F(LazyBindingTest, TheGlobalsHaveNoMetatableAsScriptsSeeThem) {
  // Asking for the metatable must give nil, and hiding it must not stop the lookups on the next
  // line.
  EXPECT_TRUE(Run("return getmetatable(_G) == nil").at(0).AsBoolean());
  EXPECT_TRUE(Run("return Alpha ~= nil and Queue ~= nil").at(0).AsBoolean());
}

TEST_F(LazyBindingTest, AScriptsOwnMetatableOnTheGlobalsKeepsEveryClassReachable) {
  // The script's __index answers any name, so a class must be tried before it: Alpha gives 1
  // rather than a "fallback" text, and only the unknown name reaches the function.
  const auto results = Run(R"(
    setmetatable(_G, { __index = function(_, name) return "fallback " .. name end })
    return Alpha.Answer(), Zemra.Net.Queue.Length(), Undefined, getmetatable(_G).__index ~= nil
  )");
  EXPECT_EQ(results.at(0).AsInteger(), 1);
  EXPECT_EQ(results.at(1).AsInteger(), 4);
  EXPECT_EQ(results.at(2).AsString(), "fallback Undefined");
  EXPECT_TRUE(results.at(3).AsBoolean()) << "getmetatable(_G).__index ~= nil";
  // Gamma had not been needed until now, so it is bound after the script has put its own metatable
  // in place.
  EXPECT_EQ(Run("return Alpha.Make():Value()").at(0).AsInteger(), 42);
}

TEST_F(LazyBindingTest, TheBaseFunctionsThatObserveTheGlobalsKeepTheirOwnErrors) {
  // The prefix "test:1:" is the chunk name given by Run and the script's line: the error must
  // point at the caller, as with the plain base function.
  EXPECT_THAT(ErrorOf("setmetatable(1, {})"),
              HasSubstr("test:1: bad argument #1 to 'setmetatable' (table expected, got number)"));
  EXPECT_THAT(ErrorOf("setmetatable({}, 5)"),
              HasSubstr("bad argument #2 to 'setmetatable' (nil or table expected"));
  EXPECT_THAT(ErrorOf("setmetatable(setmetatable({}, { __metatable = 1 }), {})"),
              HasSubstr("cannot change a protected metatable"));
  // The sandbox's rule stays with the observer in place: no finalisers from scripts.
  EXPECT_THAT(ErrorOf("setmetatable({}, { __gc = function() end })"),
              HasSubstr("a __gc finaliser is not allowed in scripts"));
  EXPECT_THAT(ErrorOf("getmetatable()"), HasSubstr("bad argument #1 to 'getmetatable'"));
  EXPECT_THAT(ErrorOf("rawget(1, 2)"), HasSubstr("bad argument #1 to 'rawget'"));
  EXPECT_THAT(ErrorOf("next(5)"), HasSubstr("bad argument #1 to 'next'"));
  // The table's __index would answer 2 for "b", so nil proves that rawget stays raw on ordinary
  // tables. For an empty table next must return exactly one nil, not an empty list, hence the
  // count of 1.
  const auto results = Run(R"(
    local t = setmetatable({ a = 1 }, { __metatable = "locked", __index = function() return 2 end })
    return getmetatable(t), rawget(t, "b"), next({}), select("#", next({}))
  )");
  EXPECT_EQ(results.at(0).AsString(), "locked");
  EXPECT_TRUE(results.at(1).IsNil());
  EXPECT_TRUE(results.at(2).IsNil());
  EXPECT_EQ(results.at(3).AsInteger(), 1);
}

TEST_F(LazyBindingTest, HostCodeSeesTheGlobalsAsAnEagerBindingLeftThem) {
  const lua::Table globals = runtime_->Globals();
  std::vector<std::string> names;
  // No script has run yet, so listing the globals from the host must itself bring in the classes.
  // Keys of other types are skipped because AsString is wanted for strings alone.
  globals.ForEach([&](const lua::Value& key, const lua::Value&) {
    if (key.type() == lua::Value::Type::String) names.push_back(key.AsString());
  });
  EXPECT_THAT(names, ::testing::IsSupersetOf({"Alpha", "Gamma", "Queue", "Zemra"}));
  EXPECT_FALSE(globals.GetMetatable().IsValid());
}

TEST_F(LazyBindingTest, AMetatableTheHostSetsOnTheGlobalsKeepsEveryClassReachable) {
  // The metatable is empty, with no __index of its own, so a class can be found only if the
  // runtime keeps its lookup working beside it.
  lua::Table meta = runtime_->NewTable();
  runtime_->Globals().SetMetatable(meta);
  EXPECT_EQ(Run("return Zemra.Net.Pool.Size()").at(0).AsInteger(), 3);
}

TEST_F(LazyBindingTest, ANamespaceLookupBindsEveryClassInsideIt) {
  // The first use of Zemra needs the binders of both classes. The short globals must be the very
  // same tables as the members of the namespace, not copies.
  const auto results = Run(R"(
    return Zemra.Net.Pool.Size(), Zemra.Net.Queue.Length(), Pool == Zemra.Net.Pool,
           Queue == Zemra.Net.Queue
  )");
  EXPECT_EQ(results.at(0).AsInteger(), 3);
  EXPECT_EQ(results.at(1).AsInteger(), 4);
  EXPECT_TRUE(results.at(2).AsBoolean()) << "Pool == Zemra.Net.Pool";
  EXPECT_TRUE(results.at(3).AsBoolean()) << "Queue == Zemra.Net.Queue";
  EXPECT_EQ(gRuns[4], 1);
  EXPECT_EQ(gRuns[5], 1);
}

TEST_F(LazyBindingTest, AClassLookedUpByItsShortNameAlsoFillsItsNamespace) {
  // The reverse direction: the short name comes first, and the namespace must then hold the same
  // table.
  EXPECT_EQ(Run("return Queue.Length()").at(0).AsInteger(), 4);
  EXPECT_TRUE(Run("return Zemra.Net.Queue == Queue").at(0).AsBoolean());
}

// Once the namespace table exists, looking it up no longer asks the index: the classes that
// share it are bound with the first of them, however that one was reached.
TEST_F(LazyBindingTest, AClassReachedFirstBindsTheOthersOfItsNamespace) {
  EXPECT_EQ(Run("return Queue.Length()").at(0).AsInteger(), 4);
  EXPECT_EQ(Run("return Zemra.Net.Pool.Size()").at(0).AsInteger(), 3);
  // Both binders have run once: the lookup through the namespace did not start either of them
  // again.
  EXPECT_EQ(gRuns[4], 1);
  EXPECT_EQ(gRuns[5], 1);
}

TEST_F(LazyBindingTest, ADerivedClassUsedFirstBindsItsBaseAndInheritsItsMembers) {
  // The script never mentions Base, yet BaseValue answers 10, so binding Derived has to bind its
  // parent as well.
  const auto results = Run("local d = Derived() return d:BaseValue(), d:DerivedValue()");
  EXPECT_EQ(results.at(0).AsInteger(), 10);
  EXPECT_EQ(results.at(1).AsInteger(), 20);
  EXPECT_EQ(gRuns[2], 1);
  EXPECT_EQ(gRuns[3], 1);
}

TEST_F(LazyBindingTest, AnObjectOfAClassNotYetBoundComesBackWithItsMembers) {
  // Returning a Gamma is enough to bind its class, and the binding fills the global of that name
  // too.
  const auto results = Run("local g = Alpha.Make() return g:Value(), rawget(_G, 'Gamma') ~= nil");
  EXPECT_EQ(results.at(0).AsInteger(), 42);
  EXPECT_TRUE(results.at(1).AsBoolean()) << "rawget(_G, 'Gamma') ~= nil";
  EXPECT_EQ(gRuns[1], 1);
}

TEST_F(LazyBindingTest, AHandleTheHostHandsOverBindsItsClass) {
  // The handle is made from a pointer, so the object is static and outlives the runtime. The 7
  // shows that the script reads this object and not a new one with the default 42.
  static Gamma gamma{7};
  runtime_->SetGlobal("g", lua::ObjectValue(runtime_->state(), &gamma));
  EXPECT_EQ(Run("return g:Value()").at(0).AsInteger(), 7);
  EXPECT_EQ(gRuns[1], 1);
}

TEST_F(LazyBindingTest, AGlobalAScriptSetBeforeTheClassWasBoundStaysTheScripts) {
  // Make binds Gamma after the script has taken the name. The binding must leave the script's
  // string in the global, while the object still finds its methods without it.
  const auto results = Run("Gamma = 'mine' return Alpha.Make():Value(), Gamma");
  EXPECT_EQ(results.at(0).AsInteger(), 42);
  EXPECT_EQ(results.at(1).AsString(), "mine");
}

TEST_F(LazyBindingTest, ABinderThatFailsIsAScriptErrorAndDoesNotRunAgain) {
  runtime_ = std::make_unique<lua::Runtime>(kBrokenIndex);
  // The first lookup turns the C++ exception into a script error. Later ones read nil, and Alpha
  // in the same index stays usable.
  EXPECT_THAT(ErrorOf("return Broken"), HasSubstr("Broken cannot be bound"));
  EXPECT_TRUE(Run("return Broken == nil and Alpha ~= nil").at(0).AsBoolean());
  EXPECT_EQ(gRuns[6], 1);
}

TEST_F(LazyBindingTest, APrivateEnvironmentOverTheGlobalsReachesTheClasses) {
  lua::Table env = runtime_->NewTable();
  lua::Table meta = runtime_->NewTable();
  meta.Set("__index", runtime_->Globals());
  env.SetMetatable(meta);
  // A name missing from env falls through its __index to the globals table, where the binding must
  // still happen. Derived goes the same way and brings in Base, whose method gives 10.
  const auto results =
      runtime_->DoString("return Alpha.Answer(), Derived():BaseValue()", "env", env);
  EXPECT_EQ(results.at(0).AsInteger(), 1);
  EXPECT_EQ(results.at(1).AsInteger(), 10);
}

}  // namespace
