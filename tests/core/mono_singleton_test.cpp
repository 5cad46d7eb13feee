/*
 * Checks how MonoSingleton registers, finds, makes and forgets its instance, with two small
 * subclasses in a real engine. Counter keeps the base creation handler, which registers the first
 * instance and destroys the object of a second; OwnHandler replaces it and is registered only when
 * Instance finds it. HasInstance changes as soon as an object is destroyed, while the tests step
 * the engine before they expect a lookup by name to fail.
 */
#include <gtest/gtest.h>

#include "core/mono_singleton.hpp"
#include "platform/engine/engine.hpp"

namespace {

// Shared by the tests in this process, so the fixture sets it back to zero before each one.
int initCalls = 0;

class Counter : public MonoSingleton<Counter> {
 protected:
  void Init() override { ++initCalls; }
};

// A subclass with its own creation handler: it never registers itself.
class OwnHandler : public MonoSingleton<OwnHandler> {
 protected:
  // With the base handler replaced, creation neither registers the component nor removes a
  // duplicate.
  void Awake() override {}
};

class MonoSingletonTest : public ::testing::Test {
 protected:
  MonoSingletonTest() { initCalls = 0; }
  engine::Engine engine;
};

TEST_F(MonoSingletonTest, FirstOfTwoStaysRegisteredAndTheSecondDestroysItsObject) {
  auto& first = engine.CreateGameObject("First").AddComponent<Counter>();
  auto& secondObject = engine.CreateGameObject("Second");
  // The returned reference is not kept: the object is already destroyed when AddComponent returns.
  secondObject.AddComponent<Counter>();
  EXPECT_EQ(Counter::Instance(), &first);
  EXPECT_EQ(initCalls, 1);
  EXPECT_FALSE(secondObject.IsAlive());
  engine.Step(0.1);
  EXPECT_EQ(engine.Find("Second"), nullptr);
  EXPECT_NE(engine.Find("First"), nullptr);
}

TEST_F(MonoSingletonTest, InstanceOnDemandIsAChildOfBootNamedAfterTheType) {
  EXPECT_FALSE(Counter::HasInstance());
  Counter* made = Counter::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().name(), "Counter");
  engine::GameObject* boot = engine.Find("Boot");
  ASSERT_NE(boot, nullptr);
  EXPECT_EQ(made->transform().parent(), &boot->transform());
  EXPECT_EQ(Counter::Instance(), made);
  EXPECT_EQ(initCalls, 1) << "the made instance registers through the base handler once";
}

TEST_F(MonoSingletonTest, DestroyedInstanceIsForgottenAndTheNextRequestSearchesAgain) {
  Counter* made = Counter::Instance();
  engine.Destroy(&made->gameObject());
  EXPECT_FALSE(Counter::HasInstance());
  engine.Step(0.1);
  // Made after the old instance is gone, so Instance must find this one in the scene rather than
  // make another.
  auto& replacement = engine.CreateGameObject("Replacement").AddComponent<Counter>();
  EXPECT_EQ(Counter::Instance(), &replacement);
}

TEST_F(MonoSingletonTest, OwnHandlerIsRegisteredByTheFirstRequestThatFindsIt) {
  auto& placed = engine.CreateGameObject("Placed").AddComponent<OwnHandler>();
  auto& other = engine.CreateGameObject("Other").AddComponent<OwnHandler>();
  EXPECT_FALSE(OwnHandler::HasInstance());
  // Both objects carry the component and neither is registered; the search settles on the one
  // created first.
  EXPECT_EQ(OwnHandler::Instance(), &placed);
  EXPECT_TRUE(other.IsAlive()) << "its own handler removes no duplicates";
}

TEST_F(MonoSingletonTest, DestroySelfUnregistersAndRemovesTheObject) {
  Counter* made = Counter::Instance();
  made->DestroySelf();
  EXPECT_FALSE(Counter::HasInstance());
  engine.Step(0.1);
  EXPECT_EQ(engine.Find("Counter"), nullptr);
}

TEST_F(MonoSingletonTest, BootGoesWithASceneLoadAndIsMadeAgain) {
  engine.sceneLibrary().Add("Empty", nlohmann::json::object());
  // Called for its side effect: it makes Boot and the Counter below it, which the scene load then
  // takes away.
  Counter::Instance();
  engine.LoadScene("Empty");
  engine.Step(0.1);
  EXPECT_EQ(engine.Find("Boot"), nullptr);
  EXPECT_FALSE(Counter::HasInstance());
  Counter::Instance();
  EXPECT_NE(engine.Find("Boot"), nullptr);
}

}  // namespace
