/*
 * Tests the coin animation from the computed flight points to the removal of the coin after
 * landing. Fly starts the flight at once, while FlyCoin first waits, then scatters the coin and
 * then flies. The tests advance time by hand with engine steps and watch the coin's moving child
 * and the count of active tweens. Where random numbers are involved, a test seeds the generator,
 * makes the expected draws itself and seeds it again, so the coin must make the same draws in the
 * same order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/random.hpp"
#include "support/log_capture.hpp"
#include "widgets/coin_fly.hpp"

namespace {

using engine::Vector3;

class CoinFlyTest : public ::testing::Test {
 protected:
  // A coin whose moving part is a child, with straight shape curves.
  CoinFly& MakeCoin() {
    engine::GameObject& object = engine.CreateGameObject("Coin");
    engine::GameObject& moving = engine.CreateGameObject("Content");
    moving.transform().SetParent(&object.transform(), false);
    picture = &moving.AddComponent<engine::Image>();
    CoinFly& coin = object.AddComponent<CoinFly>();
    coin.content = &moving.transform();
    coin.sprite = picture;
    coin.path = engine::AnimationCurve::Linear(0, 0, 1, 1);
    coin.pathY = engine::AnimationCurve::Linear(0, 0, 1, 1);
    coin.animationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    return coin;
  }
  void Frames(int count, double deltaTime) {
    for (int i = 0; i < count; ++i) engine.Step(deltaTime);
  }

  // Declared before the engine, so it is destroyed after it and is still there for messages logged
  // during the engine's teardown.
  testing_support::LogCapture log;
  engine::Engine engine;
  // Set by MakeCoin, so it refers to the picture of the latest coin.
  engine::Image* picture = nullptr;
};

TEST_F(CoinFlyTest, StraightCurvesPutThePointsEvenlyOnTheLine) {
  CoinFly& coin = MakeCoin();
  coin.pointCount = 4;
  // The list leaves out the start and ends on the target: four points lie at 1/4, 2/4, 3/4 and 4/4
  // of the way, the first at (10, -20, 2).
  const std::vector<Vector3> points = coin.FlightPoints({0, 0, 0}, {40, -80, 8});
  EXPECT_THAT(points, ::testing::ElementsAre(Vector3{10, -20, 2}, Vector3{20, -40, 4},
                                             Vector3{30, -60, 6}, Vector3{40, -80, 8}));
}

TEST_F(CoinFlyTest, PointCountOutsideItsRange) {
  CoinFly& coin = MakeCoin();
  for (int count : {0, -7}) {
    coin.pointCount = count;
    EXPECT_TRUE(coin.FlightPoints({}, {1, 1, 1}).empty()) << count;
  }
  coin.pointCount = 1000000;
  EXPECT_EQ(coin.FlightPoints({}, {1, 1, 1}).size(), engine::TweenPath::kMaxPoints - 1);
  EXPECT_TRUE(log.Contains("CoinFly: pointCount 1000000 is above"));
}

TEST_F(CoinFlyTest, FlyStartsInTheFrameOfTheCallAndLands) {
  CoinFly& coin = MakeCoin();
  engine::Transform& moving = *coin.content;
  std::vector<std::string> seen;
  // The callback records the coin's state at the moment it is called: already shrunk to nothing
  // and hidden, but not yet destroyed.
  coin.Fly(100, 0, 0, 42, [&] {
    seen.push_back("scale " + std::to_string(moving.localScale().x) + " picture " +
                   (picture->enabled() ? "on" : "off") + " alive " +
                   (coin.gameObject().IsAlive() ? "yes" : "no"));
  });
  EXPECT_EQ(engine.tweens().activeCount(), 1U);  // no wait, no scatter
  Frames(1, 0.25);
  // A quarter of a second is half of the flight, so the coin is about halfway to x = 100.
  EXPECT_NEAR(moving.localPosition().x, 50.0F, 0.5F);
  EXPECT_NEAR(moving.localPosition().y, 0.0F, 1e-3F);
  Frames(1, 0.25);
  EXPECT_THAT(seen, ::testing::ElementsAre("scale 0.000000 picture off alive yes"));
  EXPECT_EQ(moving.localPosition(), (Vector3{100, 0, 0}));
  Frames(3, 0.25);  // 0.75 s after landing: still there
  EXPECT_TRUE(coin.gameObject().IsAlive());
  engine::GameObject* object = &coin.gameObject();
  // The weak reference is taken while the coin lives, since the raw pointer says nothing about its
  // removal one second after landing.
  engine::WeakRef<engine::GameObject> weak(object);
  Frames(1, 0.25);
  EXPECT_FALSE(weak);
  EXPECT_EQ(seen.size(), 1U);
}

// The time from the call until the scatter tween appears, on frames of 0.01 s.
double ScatterDelay(engine::Engine& engine, CoinFly& coin, int id) {
  // Needs a tween count of zero on entry, as any running tween would be taken for the scatter;
  // callers therefore kill the tweens between coins.
  const double startedAt = engine.time().time;
  coin.FlyCoin(0, 0, 0, id, nullptr);
  for (int i = 0; i < 200; ++i) {
    engine.Step(0.01);
    if (engine.tweens().activeCount() > 0) return engine.time().time - startedAt;
  }
  // The 200 frames cover 2 s, longer than the waits tested here, so -1 means that the scatter
  // never came.
  return -1;
}

TEST_F(CoinFlyTest, IdGivesTheWaitInTenthsOfASecond) {
  const struct {
    int id;
    double wait;
  } cases[] = {{1, 0.1}, {3, 0.3}, {12, 1.2}};
  for (const auto& c : cases) {
    CoinFly& coin = MakeCoin();
    // The tween is noticed only at a frame's end, so the result may be off by one 0.01 s frame,
    // with a little added for rounding.
    EXPECT_NEAR(ScatterDelay(engine, coin, c.id), c.wait, 0.0101) << c.id;
    engine.tweens().KillAll();
    engine.Destroy(&coin.gameObject());
    engine.Step(0.01);
  }
}

TEST_F(CoinFlyTest, IdZeroWaitsARandomTimeFromAQuarterToOneSecond) {
  for (int seed : {1, 77, 4242, 99999}) {
    engine::Random::InitState(seed);
    const float expected = engine::Random::Range(0.25F, 1.0F);
    ASSERT_GE(expected, 0.25F);
    ASSERT_LE(expected, 1.0F);
    // Seeding again rewinds the generator, so the coin's first draw must be the same wait as
    // `expected`.
    engine::Random::InitState(seed);
    CoinFly& coin = MakeCoin();
    const double scatterAt = ScatterDelay(engine, coin, 0);
    EXPECT_NEAR(scatterAt, expected, 0.0101) << seed;
    engine.tweens().KillAll();
    engine.Destroy(&coin.gameObject());
    engine.Step(0.01);
  }
}

TEST_F(CoinFlyTest, ScatterLandsOnTheDrawsInTheirRanges) {
  for (int seed = 1; seed <= 60; ++seed) {
    engine::Random::InitState(seed);
    const int rx = engine::Random::Range(-100, 100);
    const int ry = engine::Random::Range(0, 100);
    // The upper bound of an integer range is excluded, so the draw is at most 99 and z lies
    // between -20000 and -19901.
    const int rz = engine::Random::Range(0, 100) - 20000;
    engine::Random::InitState(seed);
    CoinFly& coin = MakeCoin();
    // A very long flight keeps the coin from moving off its scatter point before it is checked.
    coin.flyTime = 1000;
    // Id 1 gives a fixed wait with no random draw, so the three scatter draws come first, in the
    // order x, y, z.
    coin.FlyCoin(500, 500, 0, 1, nullptr);
    Frames(2, 0.15);  // the 0.1 s wait, then the 0.3 s scatter
    const Vector3 p = coin.content->localPosition();
    EXPECT_EQ(p, (Vector3{static_cast<float>(rx), static_cast<float>(ry), static_cast<float>(rz)}))
        << seed;
    EXPECT_GE(p.x, -100.0F);
    EXPECT_LE(p.x, 99.0F);
    EXPECT_GE(p.y, 0.0F);
    EXPECT_LE(p.y, 99.0F);
    EXPECT_GE(p.z, -20000.0F);
    EXPECT_LE(p.z, -19901.0F);
    engine.tweens().KillAll();
    engine.Destroy(&coin.gameObject());
    engine.Step(0.01);
  }
}

TEST_F(CoinFlyTest, CoinGoneBeforeTheScatterNeverFlies) {
  CoinFly& coin = MakeCoin();
  int calls = 0;
  coin.FlyCoin(10, 10, 0, 2, [&] { ++calls; });
  // Destroyed during its 0.2 s wait. The 2 s that follow would be ample for a scatter to start, so
  // finding no tween and no callback shows that the wait ended with the coin.
  engine.Destroy(&coin.gameObject());
  Frames(20, 0.1);
  EXPECT_EQ(engine.tweens().activeCount(), 0U);
  EXPECT_EQ(calls, 0);
}

}  // namespace
