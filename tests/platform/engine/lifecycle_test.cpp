/*
 * Drives an engine frame by frame and compares the hooks it calls with an exact expected list.
 * Recorder components write the hooks they receive to a journal as "Name.Hook"; Take returns the
 * lines gathered so far and empties it, so a bare Take() discards setup lines before the part
 * under test. Frames(n) runs n frames of 0.25 s each at normal time scale. Callbacks such as
 * onUpdate let a test change the world from inside a hook.
 */
#include <stdexcept>

#include "engine_fixture.hpp"

namespace {

using engine_testing::EngineTest;
using engine_testing::Recorder;
using Lines = std::vector<std::string>;

TEST_F(EngineTest, HooksRunInLifecycleOrder) {
  Recorder& a = MakeRecorder("A");
  EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable"}));
  Frames(2);
  EXPECT_EQ(Take(), (Lines{"A.Start", "A.Update", "A.LateUpdate", "A.OnGUI", "A.Update",
                           "A.LateUpdate", "A.OnGUI"}));
  // Destroy just marks the object; its hooks wait for the next frame, where they run in place of
  // Update.
  engine.Destroy(&a.gameObject());
  EXPECT_TRUE(Take().empty());
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"A.OnDisable", "A.OnDestroy"}));
}

TEST_F(EngineTest, AwakeWaitsForAnActiveObjectAndEnableFollowsTheFlag) {
  engine::GameObject& object = engine.CreateGameObject("A");
  object.SetActive(false);
  Recorder& a = object.AddComponent<Recorder>();
  a.set_enabled(false);
  EXPECT_TRUE(Take().empty());

  object.SetActive(true);  // awake even though not enabled
  EXPECT_EQ(Take(), (Lines{"A.Awake"}));
  a.set_enabled(true);
  EXPECT_EQ(Take(), (Lines{"A.OnEnable"}));
  // Going off and on again repeats OnDisable and OnEnable but not Awake, which runs once.
  object.SetActive(false);
  object.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"A.OnDisable", "A.OnEnable"}));
  Frames(1);
  EXPECT_EQ(Take().front(), "A.Start");
}

// Teardown mirrors setup: with no Awake there is no OnDestroy either.
TEST_F(EngineTest, NeverActivatedBehaviourGetsNoDestroyHook) {
  engine::GameObject& object = engine.CreateGameObject("A");
  object.SetActive(false);
  object.AddComponent<Recorder>();
  engine.Destroy(&object);
  Frames(1);
  EXPECT_TRUE(Take().empty());
}

TEST_F(EngineTest, ParentActivityReachesChildren) {
  engine::GameObject& parent = engine.CreateGameObject("P");
  Recorder& child = MakeRecorder("C");
  child.transform().SetParent(&parent.transform());
  Take();

  // The child's own flag stays set; it is off just because an ancestor is, so moving it out brings
  // OnEnable back at once.
  parent.SetActive(false);
  EXPECT_FALSE(child.gameObject().activeInHierarchy());
  EXPECT_TRUE(child.gameObject().activeSelf());
  EXPECT_EQ(Take(), (Lines{"C.OnDisable"}));

  child.transform().SetParent(nullptr);  // out from under the inactive parent
  EXPECT_EQ(Take(), (Lines{"C.OnEnable"}));
  child.transform().SetParent(&parent.transform());
  EXPECT_EQ(Take(), (Lines{"C.OnDisable"}));
  // A parent placed under its own child would form a cycle.
  EXPECT_THROW(parent.transform().SetParent(&child.transform()), std::invalid_argument);
}

TEST_F(EngineTest, ComponentAddedDuringUpdateStartsNextFrame) {
  Recorder& a = MakeRecorder("A");
  engine::GameObject& other = engine.CreateGameObject("B");
  a.onUpdate = [&](Recorder& self) {
    other.AddComponent<Recorder>();
    // Without this, A would add one more Recorder to B in each later frame.
    self.onUpdate = nullptr;
  };
  Take();
  Frames(1);
  // Awake and OnEnable run inside AddComponent, in the middle of A's Update. B gets no LateUpdate
  // or OnGUI in this frame, since it has not started; in the next one its Start comes ahead of
  // both updates.
  EXPECT_EQ(Take(),
            (Lines{"A.Start", "A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate", "A.OnGUI"}));
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate",
                           "A.OnGUI", "B.OnGUI"}));
}

TEST_F(EngineTest, ExceptionInAHandlerEndsOnlyThatCall) {
  Recorder& a = MakeRecorder("A");
  MakeRecorder("B");
  a.onUpdate = [](Recorder&) { throw std::runtime_error("update failed"); };
  // This is not a std::exception, hence the "unknown exception" entry. Start is not tried again
  // after failing, so it is logged once over two frames, while the failing Update is logged twice.
  a.onStart = [](Recorder&) { throw 42; };
  Take();
  Frames(2);
  EXPECT_EQ(Take(), (Lines{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate",
                           "B.LateUpdate", "A.OnGUI", "B.OnGUI", "A.Update", "B.Update",
                           "A.LateUpdate", "B.LateUpdate", "A.OnGUI", "B.OnGUI"}));
  EXPECT_EQ(log.Count(engine::LogType::Exception, "update failed"), 2);
  EXPECT_EQ(log.Count(engine::LogType::Exception, "unknown exception"), 1);
}

TEST_F(EngineTest, ApplicationEventsReachActiveBehavioursAndQuitIsSentOnce) {
  MakeRecorder("A");
  // Neither a disabled component nor one on an inactive object hears application events.
  MakeRecorder("Off").set_enabled(false);
  engine::GameObject& hidden = engine.CreateGameObject("Hidden");
  hidden.AddComponent<Recorder>();
  hidden.SetActive(false);
  Take();

  engine.SendApplicationFocus(false);
  engine.SendApplicationPause(true);
  engine.Quit();
  engine.Quit();
  EXPECT_EQ(Take(), (Lines{"A.Blur", "A.Pause", "A.Quit"}));
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(EngineTest, FindSeesActiveObjectsOnly) {
  Recorder& a = MakeRecorder("Boot");
  engine.CreateGameObject("Sleeping").SetActive(false);
  EXPECT_EQ(engine.Find("Boot"), &a.gameObject());
  EXPECT_EQ(engine.Find("Sleeping"), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<Recorder>(), &a);
  // The object is still active; disabling the component is enough to hide it from
  // FindObjectOfType.
  a.set_enabled(false);
  EXPECT_EQ(engine.FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(EngineTest, ReferencesReadNullTheMomentTheyAreDestroyed) {
  Recorder& parentRecorder = MakeRecorder("P");
  Recorder& childRecorder = MakeRecorder("C");
  childRecorder.transform().SetParent(&parentRecorder.transform());
  engine::WeakRef<engine::GameObject> parent(&parentRecorder.gameObject());
  engine::WeakRef<Recorder> child(&childRecorder);

  // The references, and lookups by name or type, go null here, for the child too, though the hooks
  // have yet to run. In the next frame both OnDisable calls come before either OnDestroy, parent
  // first each time.
  engine.Destroy(parent.Get());
  EXPECT_EQ(parent, nullptr);
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(engine.Find("C"), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<Recorder>(), nullptr);
  Take();
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
  EXPECT_EQ(engine.world().objectCount(), 0U);
}

TEST_F(EngineTest, DestroyDuringUpdateSkipsTheVictimAndTearsDownAfterLateUpdate) {
  Recorder& a = MakeRecorder("A");
  Recorder& b = MakeRecorder("B");
  MakeRecorder("C");
  Frames(1);
  Take();
  // A updates ahead of B, so B is marked before its turn and loses both updates; its teardown
  // falls between LateUpdate and OnGUI.
  a.onUpdate = [&](Recorder&) { engine.Destroy(&b.gameObject()); };
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"A.Update", "C.Update", "A.LateUpdate", "C.LateUpdate", "B.OnDisable",
                           "B.OnDestroy", "A.OnGUI", "C.OnGUI"}));
}

TEST_F(EngineTest, DestroyImmediateOfItselfInUpdateLeavesTheOthersRunning) {
  Recorder& a = MakeRecorder("A");
  MakeRecorder("B");
  Frames(1);
  Take();
  // The teardown hooks run inside this call, before A's Update returns, and the frame must still
  // go on to B.
  a.onUpdate = [&](Recorder& self) { engine.DestroyImmediate(&self.gameObject()); };
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"A.Update", "A.OnDisable", "A.OnDestroy", "B.Update", "B.LateUpdate",
                           "B.OnGUI"}));
}

TEST_F(EngineTest, DestroyingOneComponentKeepsItsObject) {
  Recorder& a = MakeRecorder("A");
  engine::GameObject& object = a.gameObject();
  engine.Destroy(&a);
  EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
  // An object keeps its transform for life, so destroying that alone is refused.
  EXPECT_THROW(engine.Destroy(&object.transform()), std::logic_error);
  Take();
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"A.OnDisable", "A.OnDestroy"}));
  EXPECT_TRUE(object.IsAlive());
  EXPECT_EQ(object.GetComponents<engine::Component>().size(), 1U);  // the transform
}

TEST(EngineLife, OnlyOneEngineAtATimeAndItsEndDestroysEverything) {
  // There is no fixture here, as its engine would already be the one allowed; the journal
  // therefore has to be cleared by hand.
  engine_testing::Journal().clear();
  {
    engine::Engine first;
    EXPECT_EQ(engine::Engine::Current(), &first);
    EXPECT_THROW(engine::Engine second, std::logic_error);
    first.CreateGameObject("A").AddComponent<Recorder>();
  }
  EXPECT_EQ(engine::Engine::Current(), nullptr);
  // Leaving the scope runs the teardown hooks without a frame.
  EXPECT_EQ(engine_testing::Journal(),
            (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnDestroy"}));
}

// Seconds of scaled time, each asked once: a later ask never postpones an earlier one, and a
// slowed clock slows the wait.
TEST_F(EngineTest, DelayedDestroyWaitsForItsScaledTime) {
  auto& early = engine.CreateGameObject("Early");
  auto& late = engine.CreateGameObject("Late");
  auto& child = engine.CreateGameObject("Child");
  child.transform().SetParent(&late.transform());
  engine.Destroy(&early, 0.5);
  engine.Destroy(&early, 5);  // keeps 0.5
  engine.Destroy(&late, 1.5);
  engine.Destroy(&child, 1.0);
  // Watched through weak references: a destroyed object is freed at the end of its frame.
  const engine::WeakRef<engine::GameObject> earlyRef(&early), lateRef(&late), childRef(&child);

  Frames(1);  // 0.25
  EXPECT_TRUE(earlyRef);
  Frames(1);  // 0.5
  EXPECT_FALSE(earlyRef);
  EXPECT_TRUE(lateRef);
  // Frames now add 0.125 s each: two reach 0.75, two more 1.0, and four more 1.5.
  engine.set_timeScale(0.5);
  Frames(2);  // 0.75
  EXPECT_TRUE(childRef);
  Frames(1);  // 0.875
  Frames(1);  // 1.0
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(lateRef);
  Frames(4);  // 1.5
  EXPECT_FALSE(lateRef);
}

TEST_F(EngineTest, DelayedDestroyOfNothingOrATransform) {
  auto& object = engine.CreateGameObject("Object");
  engine.Destroy(nullptr, 1);
  EXPECT_THROW(engine.Destroy(&object.transform(), 1), std::logic_error);
  engine.Destroy(&object, 0);
  EXPECT_FALSE(object.IsAlive());
  // An object destroyed before its time leaves nothing behind for the frame to trip on.
  auto& gone = engine.CreateGameObject("Gone");
  engine.Destroy(&gone, 1);
  engine.DestroyImmediate(&gone);
  // Eight frames make 2 s, well past the 1 s asked for, so a request left behind would come due
  // here.
  Frames(8);
  EXPECT_EQ(engine.world().objectCount(), 0U);
}

}  // namespace
