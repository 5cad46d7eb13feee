#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lua/runtime.hpp"
#include "support/log_capture.hpp"

namespace lua_testing {

// A runtime with the given bindings and a log capture; every test ends with the Lua stack as
// empty as it started, whatever the host calls did.
class LuaFixture : public ::testing::Test {
 protected:
  explicit LuaFixture(std::span<const lua::Runtime::Binder> binders = {}) : runtime_(binders) {}
  explicit LuaFixture(lua::RuntimeOptions options) : runtime_(std::move(options)) {}

  void TearDown() override {
    if (!runtime_.IsDisposed()) {
      EXPECT_EQ(lua_gettop(runtime_.state()), 0);
    }
  }

  std::vector<lua::Value> Run(std::string_view code) { return runtime_.DoString(code, "test"); }

  // The message of the error code raises (empty when it raises none).
  std::string ErrorOf(std::string_view code) {
    try {
      Run(code);
    } catch (const lua::Error& e) {
      return e.message();
    }
    return {};
  }

  lua::Runtime runtime_;
  testing_support::LogCapture log_;
};

}  // namespace lua_testing
