#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/addressables_loader.hpp"
#include "app/core_components.hpp"
#include "support/loader_fixture.hpp"
#include "platform/assets/content_check.hpp"
#include "platform/engine/log.hpp"

namespace {

using content_testing::LoaderTest;
using engine::LogType;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kPanel = "Assets/Art/UIPrefab/Panel.prefab";
// Any packed asset will do for a field that names one.
constexpr const char* kScript = "Assets/LuaScripts/panel.lua.txt";

// A template of an object "Panel" with a child "Title", the child's components as given.
std::string PanelWithTitle(const std::string& titleComponents) {
  return R"({"name": "Panel", "components": [{"type": "Canvas"}], "children": [
            {"name": "Title", "components": [)" +
         titleComponents + "]}]}";
}

struct BrokenTemplate {
  const char* what;
  std::string document;
  // What the log says beside "1" when the template is instantiated (after "cannot instantiate
  // <address>: "); empty where the template instantiates.
  std::string logged;
  // What `pilewise pack` prints for it (after "<address>: ").
  std::string packProblem;
};

const std::vector<BrokenTemplate>& BrokenTemplates() {
  static const std::vector<BrokenTemplate> cases = {
      {"an unknown component type", PanelWithTitle(R"({"type": "Spinner"})"),
       R"(object "Panel/Title": unknown component type "Spinner")",
       R"(object "Panel/Title": unknown component type "Spinner")"},
      {"a near-miss type name", PanelWithTitle(R"({"type": "Buton"})"),
       R"(object "Panel/Title": unknown component type "Buton"; did you mean "Button"?)",
       R"(object "Panel/Title": unknown component type "Buton"; did you mean "Button"?)"},
      {"a near-miss field name", PanelWithTitle(R"({"type": "Slider", "fields": {"valeu": 1}})"),
       R"(object "Panel/Title", component "Slider": unknown field "valeu"; did you mean "value"?)",
       R"(object "Panel/Title", component "Slider": unknown field "valeu"; did you mean "value"?)"},
      {"a field of the wrong type",
       PanelWithTitle(R"({"type": "Slider", "fields": {"value": "200"}})"),
       R"(object "Panel/Title", component "Slider": field "value" wants a number, got "200")",
       R"(object "Panel/Title", component "Slider": field "value" wants a number, got "200")"},
      {"a reference to a missing object",
       PanelWithTitle(R"({"type": "GameLogin", "fields": {"loginText": {"ref": "Subtitle"}}})"),
       R"(object "Panel/Title", component "GameLogin": field "loginText" refers to "Subtitle", )"
       R"(but no object of this document is there)",
       R"(object "Panel/Title", component "GameLogin": field "loginText" refers to "Subtitle", )"
       R"(but no object of this document is there)"},
      // A field naming an asset the pack does not hold reads fine; only the pack sees it.
      {"a missing asset",
       PanelWithTitle(R"({"type": "Text", "fields": {"font": "Assets/Fonts/Gone.ttf"}})"), "",
       R"(object "Panel/Title", component "Text": field "font" names Assets/Fonts/Gone.ttf, )"
       R"(which is not in any bundle of this pack)"},
      {"a document that is not JSON", R"({"name": "Panel", )",
       "Assets/Art/UIPrefab/Panel.prefab is not a JSON object",
       "not a JSON object, so not a document"},
  };
  return cases;
}

class TemplateFailureTest : public LoaderTest {
 protected:
  TemplateFailureTest() { RegisterCoreComponents(engine.components()); }

  // Packs the template beside a script, instantiates it and gives back every error logged.
  std::vector<std::string> ErrorsOfInstantiating(const std::string& document) {
    Pack({{kPanel, document}, {kScript, "return {}"}});
    log.Clear();
    bool called = false;
    AddressablesLoader::InstantiateAsync(kPanel, nullptr,
                                         [&called](engine::GameObject*) { called = true; });
    Frames();
    std::vector<std::string> errors;
    for (const auto& entry : log.entries()) {
      if (entry.type == LogType::Error) errors.push_back(entry.message);
    }
    return errors;
  }

  std::vector<assets::ContentProblem> PackProblems() {
    return assets::ContentCheck::Check(
        {{kPanel, folder / "source" / kPanel}, {kScript, folder / "source" / kScript}}, engine);
  }
};

TEST_F(TemplateFailureTest, ABrokenTemplateLogsWhereAndWhyBesideOneAndPackNamesTheSame) {
  for (const auto& broken : BrokenTemplates()) {
    SCOPED_TRACE(broken.what);
    const auto errors = ErrorsOfInstantiating(broken.document);
    if (broken.logged.empty()) {
      EXPECT_THAT(errors, IsEmpty());
    } else {
      EXPECT_THAT(errors, ElementsAre("1", std::string("cannot instantiate ") + kPanel + ": " +
                                               broken.logged));
    }
    const auto problems = PackProblems();
    ASSERT_EQ(problems.size(), 1U);
    EXPECT_EQ(problems[0].address, kPanel);
    EXPECT_EQ(problems[0].text, broken.packProblem);
    AddressablesLoader::ClearAsset();
  }
}

TEST_F(TemplateFailureTest, EveryProblemOfOneDocumentIsListedAtOnce) {
  Pack({{kPanel, PanelWithTitle(R"({"type": "Buton"},
                                   {"type": "Slider", "fields": {"value": [1], "valeu": 1}})")},
        {kScript, "return {}"}});
  std::vector<std::string> texts;
  for (const auto& problem : PackProblems()) texts.push_back(problem.text);
  EXPECT_THAT(texts, ElementsAre(::testing::HasSubstr("\"Buton\""),
                                 ::testing::HasSubstr("unknown field \"valeu\""),
                                 ::testing::HasSubstr("field \"value\" wants a number, got [1]")));
  EXPECT_EQ(engine.world().objectCount(), 0U) << "the check left objects behind";
}

TEST_F(TemplateFailureTest, AGoodTemplatePacksAndInstantiatesWithoutAnExtraLine) {
  const std::string good =
      PanelWithTitle(R"({"type": "Slider", "fields": {"value": 0.5}},
                        {"type": "Text", "fields": {"font": ")" +
                     std::string(kScript) + R"("}},
                        {"type": "GameLogin", "fields": {"loginText": {"ref": "Title"}}})");
  EXPECT_THAT(ErrorsOfInstantiating(good), IsEmpty());
  EXPECT_EQ(AddressablesLoader::prefabPathList->count(kPanel), 1U);
  EXPECT_THAT(PackProblems(), IsEmpty());
}

// The reason reaches the log for a plain load too, where nothing else would say it.
TEST_F(TemplateFailureTest, AFailedLoadLogsWhyAndCallsNothing) {
  Pack({{kScript, "return {}"}});
  log.Clear();
  bool called = false;
  AddressablesLoader::LoadAsset("Assets/Art/Tables/gone.json",
                                [&called](engine::Object*) { called = true; });
  Frames();
  EXPECT_FALSE(called);
  EXPECT_EQ(log.Count(LogType::Error, "no asset at Assets/Art/Tables/gone.json"), 1);
}

}  // namespace
