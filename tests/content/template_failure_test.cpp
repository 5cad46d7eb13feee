/*
 * Feeds prefab templates through two readers, instantiation at run time and the content check at
 * pack time, and compares what they report. A table supplies broken documents with the expected
 * error lines and the expected pack problem. ErrorsOfInstantiating packs a document, instantiates
 * it and returns the errors; PackProblems then checks the source files of that same pack, so a
 * Pack call has to come first. Further tests cover several faults in one document, a faultless
 * template and a plain load that fails.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core_components.hpp"
#include "content/addressables_loader.hpp"
#include "platform/assets/content_check.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/log.hpp"
#include "support/loader_fixture.hpp"

namespace {

using content_testing::LoaderTest;
using engine::LogType;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr const char* kPanel = "Assets/Art/UIPrefab/Panel.prefab";
// Any packed asset will do for a field that names one.
constexpr const char* kScript = "Assets/LuaScripts/panel.lua.txt";
constexpr const char* kPicture = "Assets/Art/UIImages/coin.png";

// A template of an object "Panel" with a child "Title", the child's components as given.
std::string PanelWithTitle(const std::string& titleComponents) {
  // The argument is spliced into a JSON array, so it may hold several components separated by
  // commas. The nesting is what makes the messages name the object "Panel/Title".
  return R"({"name": "Panel", "components": [{"type": "Canvas"}], "children": [
            {"name": "Title", "components": [)" +
         titleComponents + "]}]}";
}

struct BrokenTemplate {
  const char* what;
  std::string document;
  // Every error logged when the template is instantiated.
  std::vector<std::string> logged;
  // What `pilewise pack` prints for it (after "<address>: ").
  std::string packProblem;
};

// The two lines of an instantiation that fails: the one scripts know, and why.
std::vector<std::string> Failed(const std::string& why) {
  // The "1" is an error entry of its own and comes first; the comparison below is sensitive to
  // order.
  return {"1", std::string("cannot instantiate ") + kPanel + ": " + why};
}

// Most rows give the same reason in both places, with the log adding its "cannot instantiate"
// prefix. Three differ: a missing sprite logs a single line without the "1", a missing font logs
// nothing and is reported by the check alone, and text that is not JSON is worded differently by
// each reader. The table is built on the first call and lives until the program ends, so the
// returned reference stays valid.
const std::vector<BrokenTemplate>& BrokenTemplates() {
  static const std::vector<BrokenTemplate> cases = {
      {"an unknown component type", PanelWithTitle(R"({"type": "Spinner"})"),
       Failed(R"(object "Panel/Title": unknown component type "Spinner")"),
       R"(object "Panel/Title": unknown component type "Spinner")"},
      {"a near-miss type name", PanelWithTitle(R"({"type": "RectTanform"})"),
       Failed(R"(object "Panel/Title": unknown component type "RectTanform"; did you mean )"
              R"("RectTransform"?)"),
       R"(object "Panel/Title": unknown component type "RectTanform"; did you mean )"
       R"("RectTransform"?)"},
      {"a near-miss field name", PanelWithTitle(R"({"type": "Slider", "fields": {"valeu": 1}})"),
       Failed(R"(object "Panel/Title", component "Slider": unknown field "valeu"; did you mean )"
              R"("value"?)"),
       R"(object "Panel/Title", component "Slider": unknown field "valeu"; did you mean "value"?)"},
      {"a field of the wrong type",
       PanelWithTitle(R"({"type": "RectTransform", "fields": {"sizeDelta": "200"}})"),
       Failed(R"(object "Panel/Title", component "RectTransform": field "sizeDelta" wants )"
              R"([x, y], got "200")"),
       R"(object "Panel/Title", component "RectTransform": field "sizeDelta" wants [x, y], )"
       R"(got "200")"},
      {"a reference to a missing object",
       PanelWithTitle(R"({"type": "GameLogin", "fields": {"loginText": {"ref": "Subtitle"}}})"),
       Failed(R"(object "Panel/Title", component "GameLogin": field "loginText" refers to )"
              R"("Subtitle", but no object of this document is there)"),
       R"(object "Panel/Title", component "GameLogin": field "loginText" refers to "Subtitle", )"
       R"(but no object of this document is there)"},
      // A missing picture leaves its image blank rather than failing the template.
      {"a missing sprite",
       PanelWithTitle(
           R"({"type": "Image", "fields": {"sprite": {"asset": "Assets/Art/Gone.png"}}})"),
       {R"(Title cannot show Assets/Art/Gone.png: no asset at Assets/Art/Gone.png in any bundle )"
        R"(of the catalog in use (object "Panel/Title", component "Image", field "sprite"))"},
       R"(object "Panel/Title", component "Image": field "sprite" names Assets/Art/Gone.png, )"
       R"(which is not in any bundle of this pack)"},
      // A text field naming an asset reads fine; only the pack sees that it is missing.
      {"a missing asset named by a text field",
       PanelWithTitle(R"({"type": "Text", "fields": {"font": "Assets/Fonts/Gone.ttf"}})"),
       {},
       R"(object "Panel/Title", component "Text": field "font" names Assets/Fonts/Gone.ttf, )"
       R"(which is not in any bundle of this pack)"},
      {"a component without a type", PanelWithTitle(R"({"fields": {"value": 1}})"),
       Failed(R"(object "Panel/Title": a component needs a "type" name)"),
       R"(object "Panel/Title": a component needs a "type" name)"},
      {"a document that is not JSON", R"({"name": "Panel", )",
       Failed("Assets/Art/UIPrefab/Panel.prefab is not a JSON object"),
       "not a JSON object, so not a document"},
  };
  return cases;
}

class TemplateFailureTest : public LoaderTest {
 protected:
  // The component types go into the engine's registry before a template names one of them.
  TemplateFailureTest() { RegisterCoreComponents(engine.components()); }

  // Packs the template beside a script, instantiates it and gives back every error logged.
  std::vector<std::string> ErrorsOfInstantiating(const std::string& document) {
    // The script and the picture are packed too, so that fields naming them resolve and only the
    // planted fault is reported.
    Pack({{kPanel, document}, {kScript, "return {}"}, {kPicture, content_testing::Png()}});
    // Cleared after packing, so what is collected below belongs to the instantiation.
    log.Clear();
    bool called = false;
    AddressablesLoader::InstantiateAsync(kPanel, nullptr,
                                         [&called](engine::GameObject*) { called = true; });
    // The outcome is reached over frames, so the log is read only afterwards.
    Frames();
    std::vector<std::string> errors;
    for (const auto& entry : log.entries()) {
      if (entry.type == LogType::Error) errors.push_back(entry.message);
    }
    return errors;
  }

  // The check knows just these three addresses; a field naming another one is reported as not in
  // any bundle of the pack. It gets the engine as well, whose world must still be empty
  // afterwards.
  std::vector<assets::ContentProblem> PackProblems() {
    return assets::ContentCheck::Check({{kPanel, folder / "source" / kPanel},
                                        {kScript, folder / "source" / kScript},
                                        {kPicture, folder / "source" / kPicture}},
                                       engine);
  }
};

TEST_F(TemplateFailureTest, ABrokenTemplateLogsWhereAndWhyAndPackNamesTheSame) {
  for (const auto& broken : BrokenTemplates()) {
    // Puts the row's description into a failure message, as the rows share the same assertions.
    SCOPED_TRACE(broken.what);
    // Has to precede PackProblems, since this call is what writes the row's document to the source
    // folder.
    EXPECT_THAT(ErrorsOfInstantiating(broken.document), ElementsAreArray(broken.logged));
    const auto problems = PackProblems();
    ASSERT_EQ(problems.size(), 1U);
    EXPECT_EQ(problems[0].address, kPanel);
    EXPECT_EQ(problems[0].text, broken.packProblem);
    // The rows share one address, so what the loader keeps for it is dropped before the next
    // document is packed there.
    AddressablesLoader::ClearAsset();
  }
}

TEST_F(TemplateFailureTest, EveryProblemOfOneDocumentIsListedAtOnce) {
  // Two components carry three faults: an unknown type, then a Slider with a list where a number
  // belongs and a misspelt field. The unknown field is expected before the wrong value, although
  // "value" stands first in the document.
  Pack({{kPanel, PanelWithTitle(R"({"type": "Buton"},
                                   {"type": "Slider", "fields": {"value": [1], "valeu": 1}})")},
        {kScript, "return {}"},
        {kPicture, content_testing::Png()}});
  std::vector<std::string> texts;
  for (const auto& problem : PackProblems()) texts.push_back(problem.text);
  EXPECT_THAT(texts, ElementsAre(::testing::HasSubstr("\"Buton\""),
                                 ::testing::HasSubstr("unknown field \"valeu\""),
                                 ::testing::HasSubstr("field \"value\" wants a number, got [1]")));
  EXPECT_EQ(engine.world().objectCount(), 0U) << "the check left objects behind";
}

TEST_F(TemplateFailureTest, AGoodTemplatePacksAndInstantiatesWithoutAnExtraLine) {
  // One component for each kind of field value: a vector, an asset reference, a number, a text
  // that names an asset, and a reference to an object, here the one that holds the component. The
  // raw string is broken up only to insert the two addresses.
  const std::string good =
      PanelWithTitle(R"({"type": "RectTransform", "fields": {"sizeDelta": [200, 40]}},
                        {"type": "Image", "fields": {"sprite": {"asset": ")" +
                     std::string(kPicture) + R"("}}},
                        {"type": "Slider", "fields": {"value": 0.5}},
                        {"type": "Text", "fields": {"font": ")" +
                     std::string(kScript) + R"("}},
                        {"type": "GameLogin", "fields": {"loginText": {"ref": "Title"}}})");
  EXPECT_THAT(ErrorsOfInstantiating(good), IsEmpty());
  // A loaded prefab is kept under its address.
  ASSERT_EQ(AddressablesLoader::prefabPathList->count(kPanel), 1U);
  const auto* title = engine.Find("Title");
  ASSERT_NE(title, nullptr);
  const auto* image = title->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  // A missing picture would leave the image blank without failing the template, so the sprite
  // itself is checked.
  EXPECT_NE(image->sprite(), nullptr);
  EXPECT_THAT(PackProblems(), IsEmpty());
}

// The reason reaches the log for a plain load too, where nothing else would say it.
TEST_F(TemplateFailureTest, AFailedLoadLogsWhyAndCallsNothing) {
  // The pack holds only the script, so the address loaded below is in no bundle.
  Pack({{kScript, "return {}"}});
  log.Clear();
  bool called = false;
  AddressablesLoader::LoadAsset("Assets/Art/Tables/gone.json",
                                [&called](engine::Object*) { called = true; });
  Frames();
  // A failed load does not run the callback, so a caller waiting on it learns nothing; the single
  // error line is the visible sign.
  EXPECT_FALSE(called);
  EXPECT_EQ(log.Count(LogType::Error, "no asset at Assets/Art/Tables/gone.json"), 1);
}

}  // namespace
