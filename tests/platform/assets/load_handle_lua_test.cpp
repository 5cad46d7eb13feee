/*
 * Drives asset load handles from Lua scripts. Each test builds a runtime with the load-handle
 * binder, starts the content, begins loads in C++ and hands the handles to the script as globals.
 * The C++ side then awaits the loads, and the script's answers are compared with what the handle,
 * the content counts or the log show.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "content_fixture.hpp"
#include "platform/assets/assets_lua.hpp"
#include "platform/lua/runtime.hpp"
#include "platform/lua/stack.hpp"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using namespace assets_test;

class LoadHandleLuaTest : public ContentTest {};

TEST_F(LoadHandleLuaTest, ScriptsPollAndReleaseTheHandlesTheyAreGiven) {
  const std::array<lua::Runtime::Binder, 1> binders = {&assets::RegisterLoadHandle};
  lua::Runtime runtime(binders);
  auto& content = Start();
  assets::LoadHandle loaded = content.LoadAssetAsync(kLevels);
  assets::LoadHandle missing = content.LoadAssetAsync("Assets/Absent.txt");
  // The script gets the address of the local handle and acts on that very object, which is why a
  // Release called in Lua below makes the C++ handle invalid.
  runtime.SetGlobal("loaded", lua::ObjectValue(runtime.state(), &loaded));
  runtime.SetGlobal("missing", lua::ObjectValue(runtime.state(), &missing));
  // Read before Await, while the load is still pending; moved after it, this would no longer show
  // the unfinished state.
  EXPECT_FALSE(runtime.DoString("return loaded.IsDone", "test").at(0).AsBoolean());
  Await(loaded);
  Await(missing);

  const auto seen = runtime.DoString(
      "return loaded.IsDone, loaded.PercentComplete, loaded:OperationException(), "
      "missing:OperationException()",
      "test");
  EXPECT_TRUE(seen.at(0).AsBoolean()) << "loaded.IsDone";
  EXPECT_EQ(seen.at(1).AsNumber(), 1.0);
  EXPECT_EQ(seen.at(2).AsString(), "");
  EXPECT_THAT(seen.at(3).AsString(), HasSubstr("no asset at Assets/Absent.txt"));

  runtime.DoString("loaded:Release() missing:Release()", "test");
  EXPECT_FALSE(loaded.IsValid());
  // The handle of the failed load has to be released like the successful one before both counts
  // reach zero.
  EXPECT_EQ(content.LiveHandleCount(), 0U);
  EXPECT_EQ(content.LiveAssetCount(), 0U);
}

// A script that waits on a handle hears of its end whichever way it went, and reads there why
// it failed; a callback that fails is logged and the other completions still run.
TEST_F(LoadHandleLuaTest, ACompletionCallbackGetsTheHandleAndReadsWhyItFailed) {
  const std::array<lua::Runtime::Binder, 1> binders = {&assets::RegisterLoadHandle};
  lua::Runtime runtime(binders);
  auto& content = Start();
  assets::LoadHandle loaded = content.LoadAssetAsync(kLevels);
  assets::LoadHandle missing = content.LoadAssetAsync("Assets/Absent.txt");
  assets::LoadHandle failing = content.LoadAssetAsync("Assets/AlsoAbsent.txt");
  runtime.SetGlobal("loaded", lua::ObjectValue(runtime.state(), &loaded));
  runtime.SetGlobal("missing", lua::ObjectValue(runtime.state(), &missing));
  runtime.SetGlobal("failing", lua::ObjectValue(runtime.state(), &failing));
  // The callbacks are attached while the loads are still pending. They write to the global table
  // heard, so a later DoString in the same runtime can read what they stored.
  runtime.DoString(R"(
    heard = {}
    loaded:Completed(function(h) heard.loaded = h:OperationException() end)
    missing:Completed(function(h) heard.missing = h:OperationException() end)
    failing:Completed(function(h) error("the script broke") end)
  )",
                   "test");
  Await(loaded);
  Await(missing);
  Await(failing);
  const auto seen = runtime.DoString("return heard.loaded, heard.missing", "test");
  EXPECT_EQ(seen.at(0).AsString(), "");
  EXPECT_THAT(seen.at(1).AsString(), HasSubstr("no asset at Assets/Absent.txt"));
  // This handle fails twice over: its asset is absent and its callback raises. Only the callback's
  // error is counted here, and the script's own message must reach the log too.
  EXPECT_EQ(log_.Count(engine::LogType::Error, "LoadHandle.Completed callback failed"), 1);
  EXPECT_THAT(log_.messages(), Contains(HasSubstr("the script broke")));
}

}  // namespace
