#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/lua/runtime.hpp"
#include "scriptbound/script_bound_services.hpp"
#include "support/log_capture.hpp"

namespace scriptbound_testing {

// Live registry references of a runtime: the slots handed out for host handles (tables,
// functions, objects) and not yet released.
int RegistryReferences(const lua::Runtime& runtime);

// A fresh engine with every component type registered, a runtime with the whole binding
// surface, and the component services pointed at both: scripts come from `scripts` by asset
// name, template releases are recorded in `released`.
class ScriptboundTest : public ::testing::Test {
 protected:
  ScriptboundTest();
  ~ScriptboundTest() override;

  // Makes the template's objects (the document reader, then activation as it asks).
  engine::GameObject& Instantiate(const nlohmann::json& document);
  void Frames(int count, double deltaTime = 1.0 / 60);
  // A global the scripts set, as a string ("" when nil).
  std::string Global(const std::string& name);
  // The component as scripts see it.
  lua::Value Handle(engine::Behaviour& component);
  // Every message of the log, for matchers.
  std::vector<std::string> Errors() const;
  // The global list Journal the scripts append to, in order.
  std::vector<std::string> Journal() const;

  testing_support::LogCapture log;
  engine::Engine engine;
  std::unique_ptr<lua::Runtime> runtime;
  std::map<std::string, std::string> scripts;
  std::vector<std::string> released;
};

// A script that appends each hook it gets to the global list Journal as "<name>.<hook>".
std::string JournalScript(const std::string& name);

}  // namespace scriptbound_testing
