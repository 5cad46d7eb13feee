/*
 * Checks what scripts can and cannot reach in the runtime's restricted standard library. A table
 * of snippets must fail with particular error texts, and further tests confirm that module
 * loading, load, coroutines, protected calls and basic debug functions still work. The first
 * suites use a default fixture, which has no data folder and no exit handler; ExitTest supplies a
 * handler and records the code it is given.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "lua_fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

using lua_testing::LuaFixture;
using ::testing::HasSubstr;
using ::testing::Not;

// One row of the table: a chunk that must raise an error, and a part of the message that error
// must contain.
struct Escape {
  const char* snippet;
  // Texts such as "field 'loadlib'" come from Lua's own complaint about using a nil value, so they
  // show that the function is absent. Fuller texts, such as "is not available", show that a
  // function exists but refuses. os.exit(256) reports its range although there is no exit handler,
  // so the range is checked first.
  const char* error;
};

// Each way out of the sandbox a downloaded script might try, and what it gets instead.
const Escape kEscapes[] = {
    {"package.loadlib('libc.so.6', 'system')", "field 'loadlib'"},
    {"package.searchpath('x', './?.lua')", "field 'searchpath'"},
    {"load(string.dump(function() end))", "field 'dump'"},
    {"assert(load('\\27LuaT\\0\\25\\147\\r\\n\\26\\n'))", "attempt to load a binary chunk"},
    {"assert(load('\\27Lua', 'chunk', 'b'))", "attempt to load a binary chunk (mode is 't')"},
    {"dofile('/etc/passwd')", "global 'dofile'"},
    {"loadfile('/etc/passwd')", "global 'loadfile'"},
    {"os.execute('true')", "field 'execute'"},
    {"io.popen('ls')", "field 'popen'"},
    {"os.tmpname()", "field 'tmpname'"},
    {"os.remove('x')", "field 'remove'"},
    {"os.rename('a', 'b')", "field 'rename'"},
    {"os.getenv('HOME')", "field 'getenv'"},
    {"os.setlocale('de_DE')", "field 'setlocale'"},
    {"os.exit(0)", "os.exit is not available"},
    {"os.exit(256)", "exit code out of range 0..255"},
    {"io.open('/etc/passwd')", "io.open refused '/etc/passwd': scripts have no data folder"},
    {"io.lines('/etc/passwd')", "io.lines refused '/etc/passwd'"},
    {"io.lines()", "io.lines needs a file name"},
    {"io.output('/tmp/out')", "io.output refused '/tmp/out'"},
    {"io.input('/etc/passwd')", "field 'input'"},
    {"io.read()", "field 'read'"},
    {"io.stdin:read()", "field 'stdin'"},
    {"io.tmpfile()", "field 'tmpfile'"},
    {"io.stderr:seek('set', 0)", "seek on a standard stream"},
    {"io.stdout:seek('end')", "seek on a standard stream"},
    {"io.stderr:read('a')", "read on a standard stream"},
    {"for line in io.stdout:lines() do end", "lines on a standard stream"},
    {"io.stderr:setvbuf('full')", "setvbuf on a standard stream"},
    {"io.output():seek('set', 0)", "seek on a standard stream"},
    {"debug.setupvalue(print, 1, 2)", "field 'setupvalue'"},
    {"debug.getregistry()", "field 'getregistry'"},
    {"debug.sethook(print, 'l')", "field 'sethook'"},
    {"debug.setmetatable(1, {})", "field 'setmetatable'"},
    {"debug.getlocal(1, 1)", "field 'getlocal'"},
    {"debug.upvaluejoin(print, 1, print, 1)", "field 'upvaluejoin'"},
    {"debug.debug()", "field 'debug'"},
    {"collectgarbage('stop')", "collectgarbage('stop') is not available"},
    {"collectgarbage('generational')", "collectgarbage('generational') is not available"},
    {"collectgarbage('setpause', 0)", "collectgarbage('setpause') is not available"},
    {"setmetatable({}, { __gc = function() while true do end end })",
     "a __gc finaliser is not allowed"},
    {"require('sandbox_probe')", "module 'sandbox_probe' not found"},
    // The functions the sandbox replaces still report bad arguments as Lua's own do.
    {"setmetatable(1, {})", "test:1: bad argument #1 to 'setmetatable' (table expected"},
    {"setmetatable(setmetatable({}, { __metatable = 1 }), {})",
     "test:1: cannot change a protected metatable"},
    {"load(nil)", "test:1: bad argument #1 to 'load' (function expected, got nil)"},
    {"io.open('x', 'z')", "test:1: bad argument #2 to 'open' (invalid mode)"},
    {"collectgarbage('step', 'lots')", "test:1: bad argument #2 to 'collectgarbage'"},
    {"xpcall(print, 42)", "test:1: bad argument #2 to 'xpcall'"},
};

class SandboxEscape : public LuaFixture, public ::testing::WithParamInterface<Escape> {};

TEST_P(SandboxEscape, IsRefusedWithAClearError) {
  // The snippet is added to a failure because the suite has no name generator and its tests are
  // just numbered.
  EXPECT_THAT(ErrorOf(GetParam().snippet), HasSubstr(GetParam().error)) << GetParam().snippet;
}

INSTANTIATE_TEST_SUITE_P(Snippets, SandboxEscape, ::testing::ValuesIn(kEscapes));

class SandboxTest : public LuaFixture {};

TEST_F(SandboxTest, ModulesAreNeverReadFromTheWorkingFolder) {
  testing_support::TempDir folder;
  // Plants a module where stock Lua's search path, which includes the current folder, would find
  // it.
  std::ofstream(folder / "sandbox_probe.lua") << "return 'read from disk'";
  // The working folder belongs to the whole process, so it is changed just around the one call and
  // put back before the expectations run and before the temporary folder goes away.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  const std::string error = ErrorOf("return require('sandbox_probe')");
  std::filesystem::current_path(previous);
  EXPECT_THAT(error, HasSubstr("module 'sandbox_probe' not found"));
  // Lua's stock searcher lists the files it tried; a name like that in the message would mean the
  // disk had been searched.
  EXPECT_THAT(error, Not(HasSubstr("sandbox_probe.lua'")));
}

TEST_F(SandboxTest, WhatScriptsNeedStaysAvailable) {
  // The wrapped coroutine shows values passing both ways: co(1) yields 1 + 1 = 2, then co(5) makes
  // the yield return 5 and the body finish with 10. The preload entry gives require a module
  // without a loader.
  const auto results = Run(R"(
    package.preload.helper = function(name) return { name = name } end
    local f = assert(load('return 1 + ...'))
    local co = coroutine.wrap(function(a) local b = coroutine.yield(a + 1); return b * 2 end)
    local first = co(1)
    local ok, resumed = coroutine.resume(coroutine.create(function() return 'done' end))
    return require('helper').name, f(41), first, co(5), resumed,
           type(debug.traceback()), debug.getinfo(1, 'S').short_src,
           type(os.time()), type(os.clock()), collectgarbage('count') > 0,
           math.type(collectgarbage('step'))
  )");
  ASSERT_EQ(results.size(), 11u);
  EXPECT_EQ(results[0].AsString(), "helper");
  EXPECT_EQ(results[1].AsInteger(), 42);
  EXPECT_EQ(results[2].AsInteger(), 2);
  EXPECT_EQ(results[3].AsInteger(), 10);
  EXPECT_EQ(results[4].AsString(), "done");
  EXPECT_EQ(results[5].AsString(), "string");
  // The fixture's Run names its chunks "test", and that name is what scripts see as their source.
  EXPECT_EQ(results[6].AsString(), "test");
  EXPECT_EQ(results[7].AsString(), "number");
  EXPECT_EQ(results[8].AsString(), "number");
  EXPECT_TRUE(results[9].AsBoolean()) << "collectgarbage('count') > 0";
  // math.type gives nil for a value that is not a number, so the step call must have returned
  // something else, as Lua's boolean is.
  EXPECT_TRUE(results[10].IsNil());
}

TEST_F(SandboxTest, MessageHandlersAndYieldsInsideProtectedCallsWorkAsInLua) {
  const auto results = Run(R"(
    local _, handled = xpcall(function() error('x') end, function(e) return 'handled: ' .. e end)
    local _, traced = xpcall(function() error('y') end, debug.traceback)
    local co = coroutine.wrap(function()
      local ok, value = xpcall(function() return coroutine.yield(1) + 1 end, print)
      return value
    end)
    return handled, traced, co(), co(41), select('#', xpcall(function() return 1, 2 end, print))
  )");
  ASSERT_EQ(results.size(), 5u);
  EXPECT_EQ(results[0].AsString(), "handled: test:2: x");
  EXPECT_THAT(results[1].AsString(), HasSubstr("test:3: y\nstack traceback:"));
  EXPECT_EQ(results[2].AsInteger(), 1);
  EXPECT_EQ(results[3].AsInteger(), 42);
  // The success flag true counts along with the two results.
  EXPECT_EQ(results[4].AsInteger(), 3);
}

TEST_F(SandboxTest, ErrorsInsideCoroutinesStillReachTheCaller) {
  // A wrapped coroutine raises its error again in the caller, whereas coroutine.resume below turns
  // it into false and a message.
  EXPECT_THAT(ErrorOf("coroutine.wrap(function() error('inner failure') end)()"),
              HasSubstr("inner failure"));
  const auto results =
      Run("return coroutine.resume(coroutine.create(function() error('caught') end))");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[0].AsBoolean())
      << "coroutine.resume(coroutine.create(function() error('caught') end))";
  EXPECT_THAT(results[1].AsString(), HasSubstr("caught"));
  EXPECT_THAT(ErrorOf("coroutine.resume(42)"), HasSubstr("bad argument #1 to 'resume'"));
  EXPECT_THAT(ErrorOf("coroutine.wrap(42)"), HasSubstr("bad argument #1 to 'wrap'"));
}

TEST_F(SandboxTest, ExitWithoutAHostExitIsAnError) {
  // A boolean argument must meet the same refusal as a number when the options hold no
  // exitRequest.
  EXPECT_THAT(ErrorOf("os.exit(true)"), HasSubstr("os.exit is not available"));
}

// The handler keeps a reference to `asked`, so that integer must live as long as the runtime may
// call it.
lua::RuntimeOptions WithExit(int& asked) {
  lua::RuntimeOptions options;
  options.exitRequest = [&asked](int code) { asked = code; };
  return options;
}

class ExitTest : public LuaFixture {
 protected:
  // The base is built before asked_ receives its -1, so just a reference is passed here; a code
  // stored during the base's construction would be overwritten.
  ExitTest() : LuaFixture(WithExit(asked_)) {}
  // Lies outside the accepted codes 0 to 255, so it cannot be confused with a request.
  int asked_ = -1;
};

TEST_F(ExitTest, ExitAsksTheHostAndTheScriptReturnsNormally) {
  // The handler just stores the code and returns, so the script carries on to its return
  // statement.
  EXPECT_EQ(Run("os.exit(3); return 'after'").at(0).AsString(), "after");
  EXPECT_EQ(asked_, 3);
  Run("os.exit(false)");
  // As in standard Lua, false stands for failure, which is 1, and no argument for success, which
  // is 0.
  EXPECT_EQ(asked_, 1);
  Run("os.exit()");
  EXPECT_EQ(asked_, 0);
}

}  // namespace
