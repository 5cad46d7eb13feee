#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "content_fixture.hpp"
#include "platform/assets/assets_lua.hpp"
#include "platform/lua/runtime.hpp"
#include "platform/lua/stack.hpp"

namespace {

using ::testing::HasSubstr;
using namespace assets_test;

class LoadHandleLuaTest : public ContentTest {};

TEST_F(LoadHandleLuaTest, ScriptsPollAndReleaseTheHandlesTheyAreGiven) {
  const std::array<lua::Runtime::Binder, 1> binders = {&assets::RegisterLoadHandle};
  lua::Runtime runtime(binders);
  auto& content = Start();
  assets::LoadHandle loaded = content.LoadAssetAsync(kLevels);
  assets::LoadHandle missing = content.LoadAssetAsync("Assets/Absent.txt");
  runtime.SetGlobal("loaded", lua::ObjectValue(runtime.state(), &loaded));
  runtime.SetGlobal("missing", lua::ObjectValue(runtime.state(), &missing));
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
  EXPECT_EQ(content.LiveHandleCount(), 0U);
  EXPECT_EQ(content.LiveAssetCount(), 0U);
}

}  // namespace
