/*
 * Drives MeshConbine from Lua to check how its methods accept arguments and report errors. The
 * tests publish components as script globals through Handle, run snippets through Run, and read
 * the outcome back as a string. No engine frame is stepped, so what is expected must happen within
 * the script call itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/game_object.hpp"
#include "scriptbound_fixture.hpp"
#include "widgets/mesh_conbine.hpp"

namespace {

using nlohmann::json;
using ::testing::HasSubstr;

class MeshConbineScript : public scriptbound_testing::ScriptboundTest {
 protected:
  MeshConbine& Merger() {
    return *Instantiate({{"name", "Merger"}, {"components", {{{"type", "MeshConbine"}}}}})
                .GetComponent<MeshConbine>();
  }
  // Gives the first result as a string, or an empty one when the snippet returns nothing or nil,
  // so statements without a return can run through it too.
  std::string Run(const std::string& code) {
    const auto results = runtime->DoString(code, "test");
    return results.empty() || results[0].IsNil() ? "" : results[0].AsString();
  }
};

TEST_F(MeshConbineScript, MergeTakesOneObjectOrAListAndCallsBack) {
  MeshConbine& merger = Merger();
  runtime->SetGlobal("M", Handle(merger));
  // Objects reach the script as the gameObject of a component on them.
  const auto holder = [&](const char* name) -> MeshConbine& {
    return engine.CreateGameObject(name).AddComponent<MeshConbine>();
  };
  MeshConbine& parent = holder("Parent");
  holder("Child").transform().SetParent(&parent.transform());
  runtime->SetGlobal("P", Handle(parent));
  runtime->SetGlobal("A", Handle(holder("A")));
  runtime->SetGlobal("B", Handle(holder("B")));
  Run(R"(
    M:Merge(P.gameObject, function() Journal[#Journal + 1] = "one" end)
    M:Merge({A.gameObject, B.gameObject}, function() Journal[#Journal + 1] = "list" end)
    M:Merge(parent)
    M:StartAnim()
    M:ShowMerges()
    M:HideMerges()
    M:InitCollections()
  )");
  // The objects carry no renderers, so there is nothing to spread over frames and both callbacks
  // run inside Merge, in call order.
  EXPECT_EQ(Run("return table.concat(Journal, ',')"), "one,list");
}

TEST_F(MeshConbineScript, AnythingButObjectsIsAScriptError) {
  runtime->SetGlobal("M", Handle(Merger()));
  // pcall turns the error into a value, so its text can be returned and compared.
  EXPECT_THAT(Run("local ok, e = pcall(function() M:Merge(42) end) return tostring(e)"),
              HasSubstr("expected a GameObject, got number"));
  // List elements are checked as well as the argument itself.
  EXPECT_THAT(Run("local ok, e = pcall(function() M:Merge({'x'}) end) return tostring(e)"),
              HasSubstr("expected a GameObject, got string"));
}

}  // namespace
