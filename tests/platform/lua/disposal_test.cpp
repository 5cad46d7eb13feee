#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "platform/lua/class_binding.hpp"
#include "platform/lua/runtime.hpp"

namespace {

// A script may ask the host to drop its own runtime while it runs (the host's "clear the Lua
// environment" call is script-visible): the state must survive until the script returns.
std::unique_ptr<lua::Runtime> gRuntime;

struct Host {
  static void Dispose() { gRuntime->Dispose(); }
  static void Destroy() { gRuntime.reset(); }
  static int Answer() { return 42; }
};

void BindHost(lua::Registry& registry) {
  lua::ClassBinding<Host>(registry, "Host")
      .StaticMethod("Dispose", &Host::Dispose)
      .StaticMethod("Destroy", &Host::Destroy)
      .StaticMethod("Answer", &Host::Answer);
}

constexpr std::array<lua::Runtime::Binder, 1> kBinders{&BindHost};

TEST(RuntimeDisposalTest, ScriptThatDisposesItsRuntimeFinishesFirst) {
  for (const char* how : {"Dispose", "Destroy"}) {
    SCOPED_TRACE(how);
    gRuntime = std::make_unique<lua::Runtime>(kBinders);
    const lua::Function script =
        gRuntime
            ->DoString(std::string("return function() Host.") + how +
                           "() local t = { Host.Answer() } return t[1] + 1 end",
                       "self")
            .at(0)
            .AsFunction();

    EXPECT_EQ(script.Call<int>(), 43);  // the script ran on after asking
    EXPECT_FALSE(script.IsValid());
    EXPECT_THROW(script.Call(), lua::Error);
    if (gRuntime) {
      EXPECT_TRUE(gRuntime->IsDisposed());
    }
    gRuntime.reset();
  }
}

TEST(RuntimeDisposalTest, ChunkThatDestroysItsRuntimeStillReturnsItsResults) {
  gRuntime = std::make_unique<lua::Runtime>(kBinders);
  lua::Runtime* runtime = gRuntime.get();
  const auto results = runtime->DoString("Host.Destroy() return 1, {}", "self");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].AsInteger(), 1);
  EXPECT_FALSE(results[1].AsTable().IsValid());
  EXPECT_EQ(gRuntime, nullptr);
}

}  // namespace
