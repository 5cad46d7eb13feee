/*
 * Checks how JSON documents become game objects, both as templates made at once by Instantiate and
 * as scenes that LoadScene brings in at the next frame. The fixture registers the component types
 * that the documents name, and helpers build documents whose Recorder components write their hooks
 * to a journal. Tests run Frames to let a pending load happen, then look at the objects, the
 * active scene, the log and the journal that Take returns. Refused documents must leave no objects
 * behind, and a failed scene load must leave the current scene in place.
 */
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_fixture.hpp"
#include "platform/engine/document_error.hpp"
#include "support/temp_dir.hpp"

namespace {

using engine_testing::EngineTest;
using engine_testing::Recorder;
using nlohmann::json;

// Remembers at Awake what its fields were, to show fields are set before any hook runs.
class Mover : public engine::Behaviour {
 public:
  float speed = 0;
  std::string label;
  engine::Vector3 offset;
  // Differs from the default speed, so an Awake that did not run can be told from one that ran
  // with speed 0.
  float speedAtAwake = -1;
  engine::WeakRef<engine::GameObject> target;
  engine::WeakRef<Recorder> recorder;
  void Awake() override { speedAtAwake = speed; }
};

// A component the host keeps one of and adds itself.
class HostOwned : public engine::Behaviour {
 public:
  // Marks a type that a template may not add, while a scene or a direct call to Add may.
  static constexpr bool kHostOwnComponent = true;
};

class SceneTest : public EngineTest {
 protected:
  // Documents find component types and fields by these names, so registration comes before any
  // Instantiate. "doubled" has no member of its own: its setter writes twice the value into speed,
  // so 4 is stored as 8. The two references take an object with a "ref" path instead of a plain
  // value.
  SceneTest() {
    engine.components().Register<Recorder>("Recorder");
    engine.components().Register<HostOwned>("HostOwned");
    engine.components()
        .Register<Mover>("Mover")
        .Field("speed", &Mover::speed)
        .Field("label", &Mover::label)
        .Field("offset", &Mover::offset)
        .Field("doubled", [](Mover& m, const json& v) { m.speed = 2 * v.get<float>(); })
        .Reference("target", &Mover::target)
        .Reference("recorder", &Mover::recorder);
  }

  // Lists of nodes, not json: clang before 20 makes a one-element `json x = {node}` a copy of node.
  static json Node(const std::string& name, std::vector<json> children = {}) {
    // The explicit json::array keeps the single component inside an array. Each node carries a
    // Recorder, so its hooks show up in the journal under the node's name.
    return {{"name", name},
            {"components", json::array({{{"type", "Recorder"}}})},
            {"children", std::move(children)}};
  }
  static json SceneDoc(std::vector<json> roots) {
    // This name is not the one the scene goes by: activeScene().name() gives the name the document
    // was added under in the library, such as "First".
    return {{"name", "scene"}, {"children", std::move(roots)}};
  }
};

TEST_F(SceneTest, TemplateMakesObjectsWithFieldsSetBeforeAwake) {
  const json document = {
      {"name", "Root"},
      {"components",
       {{{"type", "Mover"}, {"fields", {{"speed", 2.5}, {"label", "go"}, {"offset", {1, 2, 3}}}}}}},
      {"children",
       {{{"name", "Hidden"}, {"active", false}, {"components", {{{"type", "Recorder"}}}}},
        {{"name", "Doubled"},
         {"components", {{{"type", "Mover"}, {"fields", {{"doubled", 4}}}}}}}}}};
  engine::GameObject& parent = engine.CreateGameObject("Parent");
  engine::GameObject& root = engine.Instantiate(document, &parent.transform());

  EXPECT_EQ(root.transform().parent(), &parent.transform());
  auto* mover = root.GetComponent<Mover>();
  ASSERT_NE(mover, nullptr);
  // Awake copied the speed, so 2.5 here rather than 0 shows the field was set first.
  EXPECT_FLOAT_EQ(mover->speedAtAwake, 2.5F);
  EXPECT_EQ(mover->label, "go");
  EXPECT_EQ(mover->offset, (engine::Vector3{1, 2, 3}));
  EXPECT_FLOAT_EQ(root.transform().Find("Doubled")->gameObject().GetComponent<Mover>()->speed, 8);
  engine::Transform* hidden = root.transform().Find("Hidden");
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->gameObject().activeSelf());
  EXPECT_TRUE(Take().empty());  // the inactive child's Recorder has not woken
  // The search skips inactive objects unless it is told to include them.
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_NE(root.GetComponentInChildren<Recorder>(true), nullptr);
}

TEST_F(SceneTest, ReferencesNameObjectsAndComponentsOfTheSameDocument) {
  // The referenced objects come after the referring component in the document.
  const json document = {
      {"name", "Root"},
      {"components",
       {{{"type", "Mover"},
         {"fields", {{"target", {{"ref", "Panel/Button"}}}, {"recorder", {{"ref", "Panel"}}}}}}}},
      {"children", {Node("Panel", {{{"name", "Button"}}})}}};
  // Paths start below the document's root, so Button is "Panel/Button" without "Root". The
  // recorder's path also names an object, and the reference takes the Recorder found on it.
  engine::GameObject& root = engine.Instantiate(document);
  auto* mover = root.GetComponent<Mover>();
  ASSERT_NE(mover, nullptr);
  ASSERT_NE(mover->target.Get(), nullptr);
  EXPECT_EQ(mover->target->name(), "Button");
  ASSERT_NE(mover->recorder.Get(), nullptr);
  EXPECT_EQ(mover->recorder->gameObject().name(), "Panel");

  const json self = {
      {"name", "Self"},
      {"components", {{{"type", "Mover"}, {"fields", {{"target", {{"ref", ""}}}}}}}}};
  // A component may also refer to the object it sits on.
  EXPECT_EQ(engine.Instantiate(self).GetComponent<Mover>()->target.Get()->name(), "Self");

  // A path that leads to no object is refused, and so is a bare string where an object with "ref"
  // is wanted.
  const json broken[] = {
      {{"components", {{{"type", "Mover"}, {"fields", {{"target", {{"ref", "Nowhere"}}}}}}}}},
      {{"components", {{{"type", "Mover"}, {"fields", {{"target", "Panel"}}}}}}},
      {{"components", {{{"type", "Mover"}, {"fields", {{"recorder", {{"ref", ""}}}}}}}}},
  };
  for (const auto& bad : broken) {
    EXPECT_THROW(engine.Instantiate(bad), engine::DocumentError) << bad.dump();
  }
}

TEST_F(SceneTest, BadDocumentsAreClearErrorsAndLeaveNothingBehind) {
  const std::vector<std::pair<json, std::string>> cases{
      {Node("Root", {{{"name", "Child"}, {"components", {{{"type", "Nope"}}}}}}),
       "object \"Root/Child\": unknown component type \"Nope\""},
      {{{"name", "Root"}, {"components", {{{"type", "Mover"}, {"fields", {{"sped", 1}}}}}}},
       "object \"Root\", component \"Mover\": unknown field \"sped\"; did you mean \"speed\"?"},
      {{{"name", "Root"}, {"components", {{{"type", "Mover"}, {"fields", {{"speed", "x"}}}}}}},
       "object \"Root\", component \"Mover\": field \"speed\" wants a number, got \"x\""},
      {{{"name", "Root"}, {"colour", "red"}}, "unknown member \"colour\""},
      {{{"name", "Root"}, {"children", {42}}}, "an object node must be a JSON object"},
      {{{"name", "Root"}, {"children", json::object({{"name", "Child"}})}},
       "'children' must be an array"},
  };
  for (const auto& [document, message] : cases) {
    SCOPED_TRACE(message);
    // Caught by hand rather than with EXPECT_THROW because the text matters too: the message must
    // contain the expected part, with the path to the object at fault.
    try {
      engine.Instantiate(document);
      ADD_FAILURE() << "no error";
    } catch (const engine::DocumentError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
    // Holds even where the root was fine and only a child was bad, so a refusal leaves no
    // half-made tree.
    EXPECT_EQ(engine.world().objectCount(), 0U);
  }
  // The first case has a Recorder on its good root; an empty journal shows that it never woke, not
  // merely that it was cleaned up.
  EXPECT_TRUE(Take().empty());
}

// Templates arrive in downloaded bundles; scenes ship with the application.
TEST_F(SceneTest, OnlyScenesCarryTheHostsOwnComponents) {
  const json owned = {{"name", "Owner"}, {"components", json::array({{{"type", "HostOwned"}}})}};
  try {
    engine.Instantiate(Node("Root", {owned}));
    ADD_FAILURE() << "a template added a component only the host may add";
  } catch (const engine::DocumentError& e) {
    EXPECT_NE(std::string(e.what()).find(
                  "object \"Root/Owner\": HostOwned is one of the host's own components"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(engine.world().objectCount(), 0U);
  // The same node that was refused in a template is accepted from a scene.
  engine.sceneLibrary().Add("Boot", SceneDoc({owned}));
  engine.LoadScene("Boot");
  Frames(1);
  ASSERT_NE(engine.Find("Owner"), nullptr);
  EXPECT_NE(engine.Find("Owner")->GetComponent<HostOwned>(), nullptr);
  EXPECT_NO_THROW(engine.components().Add(engine.CreateGameObject("ByTheHost"), "HostOwned"));
}

TEST_F(SceneTest, LoadSceneReplacesObjectsAtTheNextFrameAndKeepsSurvivors) {
  engine.sceneLibrary().Add("First", SceneDoc({Node("Old", {Node("OldChild")}), Node("Keeper")}));
  engine.sceneLibrary().Add("Second", SceneDoc({Node("New")}));
  engine.LoadScene("First");
  Frames(1);
  ASSERT_NE(engine.Find("OldChild"), nullptr);
  // A weak reference reads as null once its object is destroyed, so it can be checked after the
  // switch. Keeper can be held by plain pointer because it survives.
  engine::WeakRef<engine::GameObject> old(engine.Find("Old"));
  engine::GameObject* keeper = engine.Find("Keeper");
  engine.DontDestroyOnLoad(*keeper);
  engine::Scene& first = engine.activeScene();
  EXPECT_EQ(first.name(), "First");

  // LoadScene only asks for the change; until the next frame the old objects stay and the new ones
  // do not exist.
  const engine::AsyncOperation loading = engine.LoadScene("Second");
  EXPECT_FALSE(loading.isDone());
  EXPECT_NE(old, nullptr);
  EXPECT_EQ(engine.Find("New"), nullptr);
  // Empties the journal so that what is read later starts with the switch itself.
  Take();
  Frames(1);
  EXPECT_TRUE(loading.isDone());
  EXPECT_EQ(old, nullptr);
  EXPECT_FALSE(first.isLoaded());
  EXPECT_EQ(engine.activeScene().name(), "Second");
  EXPECT_EQ(engine.Find("Keeper"), keeper);
  EXPECT_EQ(&keeper->scene(), &engine.survivorScene());
  ASSERT_NE(engine.Find("New"), nullptr);
  // Only New counts, since Keeper now belongs to the survivor scene.
  EXPECT_EQ(engine.activeScene().GetRootGameObjects().size(), 1U);
  // Only the first six entries are compared. Both OnDisable calls come before either OnDestroy,
  // with the parent ahead of its child each time.
  const auto journal = Take();
  // The old scene is gone before the new one wakes.
  EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 6),
            (std::vector<std::string>{"Old.OnDisable", "OldChild.OnDisable", "Old.OnDestroy",
                                      "OldChild.OnDestroy", "New.Awake", "New.OnEnable"}));
}

TEST_F(SceneTest, ScenesComeFromAFolderAndABrokenOneKeepsTheCurrentScene) {
  testing_support::TempDir folder;
  // Each temporary stream closes at the end of its statement, so the files are complete before the
  // folder is read.
  std::ofstream(folder / "Game.scene.json") << SceneDoc({Node("Boot")}).dump();
  std::ofstream(folder / "Hotfix.scene.json") << "{ not json";
  std::ofstream(folder / "notes.txt") << "ignored";
  // Hotfix counts although its text is not JSON, because a scene's content is only judged when it
  // is loaded. notes.txt does not count.
  EXPECT_EQ(engine.sceneLibrary().AddFolder(folder.path()), 2U);

  engine.LoadScene("Game");
  Frames(1);
  ASSERT_NE(engine.Find("Boot"), nullptr);

  const engine::AsyncOperation loading = engine.LoadScene("Hotfix");
  Frames(1);
  // Done means finished, not succeeded: a failed load also reports true, and the failure shows
  // only in the log.
  EXPECT_TRUE(loading.isDone());
  EXPECT_EQ(log.Count(engine::LogType::Exception, "Hotfix.scene.json"), 1);
  EXPECT_EQ(log.Count(engine::LogType::Error, "cannot load the scene Hotfix: scene file"), 1);
  EXPECT_EQ(engine.activeScene().name(), "Game");
  EXPECT_NE(engine.Find("Boot"), nullptr);

  // A scene that reads as JSON but not as a document names the object at fault too.
  engine.sceneLibrary().Add(
      "Typo",
      SceneDoc({Node("Root", {{{"name", "Panel"}, {"components", {{{"type", "Mvoer"}}}}}})}));
  engine.LoadScene("Typo");
  Frames(1);
  EXPECT_EQ(log.Count(engine::LogType::Error,
                      "cannot load the scene Typo: object \"Root/Panel\": unknown component type "
                      "\"Mvoer\"; did you mean \"Mover\"?"),
            1);
  EXPECT_EQ(engine.activeScene().name(), "Game");

  // An unknown name throws from the call itself, unlike a broken scene, which is reported in the
  // log a frame later.
  EXPECT_THROW(engine.LoadScene("Missing"), std::out_of_range);
  EXPECT_THROW(engine.sceneLibrary().AddFolder(folder / "absent"), std::runtime_error);
}

TEST_F(SceneTest, ObjectsMadeInAHandlerJoinTheActiveScene) {
  engine.sceneLibrary().Add("Game", SceneDoc({Node("Boot")}));
  engine.LoadScene("Game");
  Frames(1);
  engine::GameObject& made = engine.CreateGameObject("Made");
  EXPECT_EQ(&made.scene(), &engine.activeScene());
  engine::GameObject& child = engine.CreateGameObject("Child");
  engine.DontDestroyOnLoad(made);
  // A child moves to the scene of its new parent, so it becomes a survivor without a
  // DontDestroyOnLoad of its own.
  child.transform().SetParent(&made.transform());
  EXPECT_EQ(&child.scene(), &engine.survivorScene());
}

TEST_F(SceneTest, LoadingTheCurrentSceneAgainMakesItAfresh) {
  engine.sceneLibrary().Add("Game", SceneDoc({Node("Host")}));
  engine.LoadScene("Game");
  Frames(1);
  engine::WeakRef<engine::GameObject> first(engine.Find("Host"));
  engine.LoadScene("Game");
  Frames(1);
  EXPECT_EQ(first, nullptr);
  ASSERT_NE(engine.Find("Host"), nullptr);
  EXPECT_EQ(engine.activeScene().name(), "Game");
  // One object means the old Host went and the new one was not made beside it.
  EXPECT_EQ(engine.world().objectCount(), 1U);
}

// An instance's root makes another instance as its template makes it; no other object can.
TEST_F(SceneTest, AnInstanceOfATemplateMakesAnotherOfTheSameTemplate) {
  const engine::ObjectTemplate source(
      json{{"name", "Card"},
           {"tag", "Tile"},
           {"components", {{{"type", "Mover"}, {"fields", {{"speed", 3}}}}}},
           {"children", {{{"name", "Face"}}}}});
  engine::GameObject& first = engine.Instantiate(source);
  // These changes must not reach the second instance, which is built from the template's document
  // and not copied from the live object: its speed is 3, not 9, and its name is Card.
  first.GetComponent<Mover>()->speed = 9;
  first.set_name("Renamed");
  engine::GameObject& parent = engine.CreateGameObject("Row");
  engine::GameObject& second = engine.Instantiate(first, &parent.transform());

  EXPECT_NE(&second, &first);
  EXPECT_EQ(second.name(), "Card");
  EXPECT_EQ(second.tag(), "Tile");
  EXPECT_TRUE(second.CompareTag("Tile"));
  EXPECT_FLOAT_EQ(second.GetComponent<Mover>()->speed, 3);
  EXPECT_EQ(second.transform().parent(), &parent.transform());
  EXPECT_NE(second.transform().Find("Face"), nullptr);
  EXPECT_EQ(second.templateDocument(), source.sharedDocument());

  engine::GameObject& face = second.transform().Find("Face")->gameObject();
  // Face came from the template but is not the instance's root, and Row was made without a
  // template, so neither can be the source of another.
  EXPECT_THROW(engine.Instantiate(face), std::invalid_argument);
  EXPECT_THROW(engine.Instantiate(parent), std::invalid_argument);
  engine.Destroy(&first);
  // std::invalid_argument derives from std::logic_error, so this check would accept either.
  EXPECT_THROW(engine.Instantiate(first), std::logic_error);
  // An object made straight from JSON keeps no template document, so it too has none to make
  // another from.
  EXPECT_EQ(engine.Instantiate(json{{"name", "Plain"}}).templateDocument(), nullptr);
}

TEST_F(SceneTest, ATagMustBeAString) {
  EXPECT_THROW(engine.Instantiate(json{{"name", "Bad"}, {"tag", 3}}), engine::DocumentError);
  EXPECT_EQ(engine.Instantiate(json{{"name", "Plain"}}).tag(), "Untagged");
}

}  // namespace
