/*
 * Runs a Rotate component for a set time and compares the object's local rotation with the
 * expected quaternion. One test sets the fields in code for a table of cases, the other reads them
 * from a JSON template and then disables the component. Both go through Seconds, which steps the
 * engine, as the turn depends on elapsed time and not on the number of frames.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/interface_components.hpp"
#include "platform/engine/quaternion.hpp"
#include "support/log_capture.hpp"
#include "widgets/rotate.hpp"
#include "widgets/widgets_components.hpp"

namespace {

using engine::Quaternion;

class RotateTest : public ::testing::Test {
 protected:
  // The template test names its component by type, so the types have to be registered before
  // Instantiate.
  RotateTest() {
    engine::RegisterInterfaceComponents(engine.components());
    RegisterWidgetComponents(engine.components());
  }
  void Seconds(int frames, double each) {
    for (int i = 0; i < frames; ++i) engine.Step(each);
  }
  testing_support::LogCapture log;
  engine::Engine engine;
};

TEST_F(RotateTest, TurnsAHundredDegreesASecondAboutItsOwnAxes) {
  // The expected angle is 100 x speed x seconds: 30 frames of 1/30 s at speed 0.5 give 50 degrees,
  // and 9 frames of 0.1 s at speed 1 give 90.
  const struct {
    const char* what;
    engine::Vector3 start;  // local Euler angles before the first frame
    engine::Vector3 direction;
    float speed;
    int frames;
    double each;
    Quaternion expected;
  } cases[] = {
      {"defaults: z", {0, 0, 0}, {0, 0, 1}, 1, 60, 1.0 / 60, Quaternion::Euler(0, 0, 100)},
      {"another split of the second",
       {0, 0, 0},
       {0, 0, 1},
       1,
       8,
       1.0 / 8,
       Quaternion::Euler(0, 0, 100)},
      {"x at half speed", {0, 0, 0}, {1, 0, 0}, 0.5F, 30, 1.0 / 30, Quaternion::Euler(50, 0, 0)},
      {"backwards", {0, 0, 0}, {0, 0, 1}, -2, 20, 0.05, Quaternion::Euler(0, 0, -200)},
      // Its own z, already tipped over by x: the turn comes after the tip, not before.
      {"own axes",
       {90, 0, 0},
       {0, 0, 1},
       1,
       9,
       0.1,
       Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 0, 90)},
  };
  for (const auto& c : cases) {
    engine::GameObject& object = engine.CreateGameObject(c.what);
    object.transform().set_localEulerAngles(c.start);
    Rotate& rotate = object.AddComponent<Rotate>();
    rotate.direction = c.direction;
    rotate.speed = c.speed;
    Seconds(c.frames, c.each);
    // Compares orientations and not Euler angles, so -200 and 160 degrees about z count as the
    // same. Small rounding from adding up many frames is allowed.
    EXPECT_LT(Quaternion::Angle(object.transform().localRotation(), c.expected), 0.05F) << c.what;
    engine.DestroyImmediate(&object);
  }
}

TEST_F(RotateTest, TemplatesGiveItsFieldsAndItStopsWhenDisabled) {
  engine::GameObject& object = engine.Instantiate(nlohmann::json::parse(R"({
    "name": "Spinner",
    "components": [ { "type": "Rotate", "fields": { "direction": [0, 1, 0], "speed": 2 } } ]
  })"));
  // Half a second at speed 2 gives 100 degrees.
  Seconds(5, 0.1);
  EXPECT_LT(Quaternion::Angle(object.transform().localRotation(), Quaternion::Euler(0, 100, 0)),
            0.05F);
  // The same half second again must add nothing, so the expected rotation below is unchanged.
  object.GetComponent<Rotate>()->set_enabled(false);
  Seconds(5, 0.1);
  EXPECT_LT(Quaternion::Angle(object.transform().localRotation(), Quaternion::Euler(0, 100, 0)),
            0.05F);
}

}  // namespace
