/*
 * Exercises the C++ wrapper around a Lua state: running chunks, holding references to tables and
 * functions, loading modules, reporting errors and logging. Most tests run a chunk through the
 * fixture, fetch a value or global back into C++ and work on it from there. The last one disposes
 * the runtime while references still exist and checks that they fail with an error or do nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lua_fixture.hpp"
#include "platform/lua/runtime.hpp"

namespace {

using ::testing::HasSubstr;

using lua::Value;
using lua_testing::LuaFixture;

class RuntimeTest : public LuaFixture {};

// Lua 5.3 and later distinguish the integer 3 from the float 3.0, and the wrapper must report them
// as different types.
TEST_F(RuntimeTest, ChunkReturnsAllResultsAndKeepsTheIntegerSubtype) {
  const auto results = Run("return 3, 3.0, 'text', true, nil, {1, 2}");
  ASSERT_EQ(results.size(), 6u);
  EXPECT_EQ(results[0].type(), Value::Type::Integer);
  EXPECT_EQ(results[0].AsInteger(), 3);
  EXPECT_EQ(results[1].type(), Value::Type::Number);
  EXPECT_EQ(results[2].AsString(), "text");
  EXPECT_TRUE(results[3].AsBoolean()) << "true";
  EXPECT_TRUE(results[4].IsNil());
  EXPECT_EQ(results[5].AsTable().Length(), 2);
}

TEST_F(RuntimeTest, EnvironmentKeepsAssignmentsPrivateAndReadsThroughToGlobals) {
  runtime_.SetGlobal("shared", 7);
  lua::Table env = runtime_.NewTable();
  lua::Table meta = runtime_.NewTable();
  // Reads that miss in env fall through to the real globals, which is how the chunk finds both
  // `shared` and `print`; assignments stay in env because __index does not affect writes.
  meta.Set("__index", runtime_.Globals());
  env.SetMetatable(meta);

  const auto results =
      runtime_.DoString("private = shared + 1; return shared, print ~= nil", "env", env);

  EXPECT_EQ(results.at(0).AsInteger(), 7);
  EXPECT_TRUE(results.at(1).AsBoolean()) << "print ~= nil";
  EXPECT_EQ(env.Get<int>("private"), 8);
  // 7 + 1 was stored in env alone, so the shared globals must not have gained the name.
  EXPECT_TRUE(runtime_.GetGlobal("private").IsNil());
  EXPECT_EQ(env.Get<int>("shared"), 7);  // Get honours __index as scripts do
}

TEST_F(RuntimeTest, LoaderRewritesTheNameAndErrorsNameTheRewrittenPath) {
  std::string asked;
  // The loader receives the name by reference and may change it. The changed name then serves as
  // the chunk name in syntax and runtime errors and as the path in the not-found message.
  runtime_.AddLoader([&](std::string& name) -> std::optional<std::string> {
    asked = name;
    for (char& c : name) c = c == '.' ? '/' : c;
    name = "Assets/LuaScripts/" + name + ".lua.txt";
    if (name == "Assets/LuaScripts/ui/main.lua.txt") return "return { answer = 42 }";
    if (name == "Assets/LuaScripts/ui/broken.lua.txt") return "local x = = 1";
    if (name == "Assets/LuaScripts/ui/fails.lua.txt") return "\nerror('boom')";
    // An empty optional means that this loader has no such module, as opposed to throwing, which
    // reports a failure.
    return std::nullopt;
  });

  EXPECT_EQ(Run("return require('ui.main').answer").at(0).AsInteger(), 42);
  EXPECT_EQ(asked, "ui.main");

  const std::string broken = ErrorOf("require('ui.broken')");
  EXPECT_THAT(broken, HasSubstr("Assets/LuaScripts/ui/broken.lua.txt:1:"));

  const std::string fails = ErrorOf("require('ui.fails')");
  EXPECT_THAT(fails, HasSubstr("Assets/LuaScripts/ui/fails.lua.txt:2: boom"));

  const std::string missing = ErrorOf("require('ui.none')");
  EXPECT_THAT(missing, HasSubstr("no file 'Assets/LuaScripts/ui/none.lua.txt'"));
}

// A C++ exception must not unwind through Lua's own frames, so the loader's text has to arrive as
// an ordinary Lua error that scripts and callers can catch.
TEST_F(RuntimeTest, LoaderFailureBecomesAScriptError) {
  runtime_.AddLoader([](std::string&) -> std::optional<std::string> {
    throw std::runtime_error("bundle unreadable");
  });
  EXPECT_THAT(ErrorOf("require('x')"), HasSubstr("bundle unreadable"));
}

TEST_F(RuntimeTest, ProtectedCallsThrowTheMessageWithATraceback) {
  Run("function Fail(x) local t = nil; return t.field end");
  const lua::Function fail = runtime_.GetGlobal("Fail").AsFunction();
  try {
    fail.Call(1);
    // Reached just when Call returns normally; without it a missing error would pass unnoticed.
    FAIL() << "no error";
  } catch (const lua::Error& e) {
    EXPECT_THAT(e.message(), HasSubstr("test:1: attempt to index a nil value"));
    EXPECT_THAT(e.traceback(), HasSubstr("stack traceback:"));
    EXPECT_THAT(e.traceback(), HasSubstr("in function 'Fail'"));
  }
  // An error value need not be a string; a plain table has no text, so its type is reported
  // instead.
  EXPECT_THAT(ErrorOf("error({})"), HasSubstr("error object is a table value"));
  EXPECT_THROW(Run("this is not lua"), lua::Error);
}

TEST_F(RuntimeTest, FunctionReferencesCallWithPlainValues) {
  Run("function Join(a, b, c) return a .. '/' .. tostring(b) .. '/' .. tostring(c) end");
  const lua::Function join = runtime_.GetGlobal("Join").AsFunction();
  EXPECT_EQ(join.Call<std::string>("a", 2, true), "a/2/true");
  // CallAll takes its arguments as an array of Values, and the default-constructed one arrives in
  // Lua as nil.
  const lua::Value none[] = {Value("x"), Value(1.5), Value()};
  EXPECT_EQ(join.CallAll(none).at(0).AsString(), "x/1.5/nil");
  // The call itself succeeds and returns "a/1/2"; it is the conversion of that result to int that
  // throws.
  EXPECT_THROW(join.Call<int>("a", 1, 2), lua::Error);  // a string result is no integer
}

TEST_F(RuntimeTest, TablesSetGetIterateAndKeepTheirMetatable) {
  lua::Table t = runtime_.NewTable();
  t.Set(1, "one");
  t.Set(2, "two");
  t.Set("name", 5);
  // Length counts the entries 1 and 2 but not the string key, while ForEach below visits three
  // pairs.
  EXPECT_EQ(t.Length(), 2);
  int pairs = 0;
  t.ForEach([&](const Value& key, const Value&) {
    ++pairs;
    // The type is tested first so that AsString runs just for the key that is not an integer.
    EXPECT_TRUE(key.type() == Value::Type::Integer || key.AsString() == "name");
  });
  EXPECT_EQ(pairs, 3);
  EXPECT_FALSE(t.GetMetatable().IsValid());
  lua::Table meta = runtime_.NewTable();
  t.SetMetatable(meta);
  runtime_.SetGlobal("t", t);
  EXPECT_TRUE(Run("return getmetatable(t)").at(0).AsTable().IsValid());
  // An exception from the callback passes through ForEach with its own type, not turned into a
  // lua::Error.
  EXPECT_THROW(t.ForEach([](const Value&, const Value&) { throw std::runtime_error("stop"); }),
               std::runtime_error);
}

TEST_F(RuntimeTest, FailingMetamethodInTableAccessThrows) {
  Run("guarded = setmetatable({}, { __index = function() error('no such key') end })");
  const lua::Table guarded = runtime_.GetGlobal("guarded").AsTable();
  // Reading a table can run script code through __index, so even Get may throw.
  EXPECT_THROW(guarded.Get("anything"), lua::Error);
}

TEST_F(RuntimeTest, PrintGoesToTheLog) {
  Run("print('hello', 1, nil, true)");
  // The arguments are joined by tabs, with nil and booleans converted as Lua's own print does.
  EXPECT_EQ(log_.Count(engine::LogType::Info, "hello\t1\tnil\ttrue"), 1);
}

// Scripts cannot give tables finalisers (they would run where no time limit reaches); a
// script's warning takes the same road to the log as a failing host finaliser's.
TEST_F(RuntimeTest, ScriptWarningIsLoggedAsAWarningAndTickGoesOn) {
  Run("warn('finaliser ', 'failed') collectgarbage()");
  EXPECT_EQ(log_.Count(engine::LogType::Warning, "finaliser failed"), 1);
  EXPECT_NO_THROW(runtime_.Tick());
}

TEST_F(RuntimeTest, ReferencesOutlivingTheRuntimeAreInert) {
  // The references are taken while the runtime lives: a table, a function and a second reference
  // to the same table.
  lua::Table table = runtime_.NewTable();
  const lua::Function function = Run("return function() return 1 end").at(0).AsFunction();
  lua::Table copy = table;
  runtime_.Dispose();

  EXPECT_TRUE(runtime_.IsDisposed());
  EXPECT_FALSE(table.IsValid());
  EXPECT_THROW(function.Call(), lua::Error);
  EXPECT_THROW(table.Set("x", 1), lua::Error);
  EXPECT_THROW(runtime_.DoString("return 1", "late"), lua::Error);
  // Releasing, moving, overwriting and a second Dispose must also do no harm once the Lua state is
  // gone, as C++ owners may be destroyed later than the runtime.
  copy.Release();
  lua::Table moved = std::move(table);
  moved = lua::Table();
  runtime_.Dispose();
}

}  // namespace
