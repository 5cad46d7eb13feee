/*
 * Drives a particle system through fixed time steps and compares particle counts, positions and
 * play state with values worked out from its settings. The fixture's engine owns the objects; a
 * helper returns a stopped, empty system with a fixed seed, and a test then calls Play and
 * Simulate or lets engine frames advance it. Parameterised suites run one body over a table of
 * settings, covering frame splitting, bursts and unusable values. Expected counts rest on emission
 * times counted from the start of a cycle, the first at 0, and on how long each particle lives.
 */
#include "platform/engine/particle_system.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine_fixture.hpp"
#include "platform/engine/game_object.hpp"

namespace {

using engine::ParticleSystem;
using ::testing::HasSubstr;

// Test names from case names: letters and digits kept, anything else an underscore.
struct CaseName {
  // GoogleTest accepts only letters, digits and underscores in a parameterised name, so "rate,
  // cone and gravity" becomes "rate__cone_and_gravity". Any parameter type with a `name` member
  // works. Two cases of one suite must not differ in punctuation alone, because their names would
  // then collide.
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& tested) const {
    std::string name = tested.param.name;
    for (char& c : name) {
      // The cast matters: std::isalnum is undefined for a negative char, which a non-ASCII byte
      // can be where char is signed.
      if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
    }
    return name;
  }
};

// Shared base of the plain and the parameterised tests. The returned systems belong to the
// engine's game objects, so the references are good only while those objects exist.
class ParticleSystemTest : public engine_testing::EngineTest {
 protected:
  // A stopped, empty system set up by `setup`; the tests run it with Simulate.
  ParticleSystem& Make(const std::function<void(ParticleSystem&)>& setup,
                       const std::string& name = "Effect") {
    auto& system = engine.CreateGameObject(name).AddComponent<ParticleSystem>();
    // A newly added system is already playing, as the last test in this group shows. Stopping and
    // clearing it lets each test choose its own start.
    system.Stop(engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    // A fixed seed makes random speeds and lifetimes repeat between runs. It is set before `setup`
    // is called, so a setup may still replace it.
    system.randomSeed = 1234;
    setup(system);
    return system;
  }
  static void Run(ParticleSystem& system, int steps, float dt) {
    // Passing false makes each call continue from where the previous one ended, so 60 steps of
    // 1/60 s add up to one second.
    for (int i = 0; i < steps; ++i) system.Simulate(dt, false);
  }
};

// One effect to be simulated twice with different step lengths; `setup` is applied to both
// systems.
struct SplitCase {
  const char* name;
  std::function<void(ParticleSystem&)> setup;
};

// Emission whose times fall between frame boundaries (7 a second against steps of 1/60 s), so
// the comparison does not hinge on which of two equal times rounds first.
const SplitCase kSplitCases[] = {
    {"rate, cone and gravity",
     [](ParticleSystem& s) {
       s.emission.rateOverTime = 7.0F;
       // Ranges rather than constants make each particle draw its own values, so the comparison
       // also covers whether the draws are independent of the step length.
       s.main.startSpeed = engine::MinMaxCurve::Between(20.0F, 60.0F);
       s.main.gravityModifier = 3.0F;
       s.main.startLifetime = engine::MinMaxCurve::Between(0.6F, 1.4F);
     }},
    {"bursts that repeat",
     [](ParticleSystem& s) {
       s.emission.rateOverTime = 0.0F;
       // The fields are time, count, cycles, interval and probability: 12 particles at 0.013 s,
       // 0.223 s and 0.433 s. With a lifetime of 2 s the three groups overlap.
       s.emission.bursts = {{0.013F, 12.0F, 3, 0.21F, 1.0F}};
       s.shape.shapeType = engine::ParticleSystemShapeType::Circle;
       s.main.startLifetime = 2.0F;
     }},
    {"velocity and rotation over lifetime",
     [](ParticleSystem& s) {
       s.emission.rateOverTime = 11.0F;
       s.velocityOverLifetime.enabled = true;
       s.velocityOverLifetime.x = engine::MinMaxCurve::Between(-5.0F, 5.0F);
       s.rotationOverLifetime.enabled = true;
       s.rotationOverLifetime.z = 90.0F;
       s.main.startLifetime = 1.5F;
     }},
    {"world space, looping over a short cycle",
     [](ParticleSystem& s) {
       s.main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
       // The two simulated seconds pass through more than five cycles of 0.35 s, so the wrap to a
       // new cycle is crossed repeatedly. A lifetime of 0.83 s makes particles outlive the cycle
       // that emitted them.
       s.main.duration = 0.35F;
       s.emission.rateOverTime = 13.0F;
       s.emission.bursts = {{0.1F, 4.0F, 1, 0.01F, 1.0F}};
       s.shape.shapeType = engine::ParticleSystemShapeType::Sphere;
       s.main.startLifetime = 0.83F;
     }},
};

class FrameSplit : public ParticleSystemTest, public ::testing::WithParamInterface<SplitCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, FrameSplit, ::testing::ValuesIn(kSplitCases), CaseName{});

// Two steps of 1/60 s against one of 1/30 s, for two seconds: the same particles, in the same
// order, within 1e-3 units (float rounding of the summed steps).
TEST_P(FrameSplit, GivesTheSameParticlesWhateverTheFrameLengths) {
  // Both systems get the same setup and the same seed from Make, which leaves the step length as
  // the only intended difference.
  auto& fine = Make(GetParam().setup, "fine");
  auto& coarse = Make(GetParam().setup, "coarse");
  fine.Play();
  coarse.Play();
  for (int frame = 0; frame < 60; ++frame) {
    Run(fine, 2, 1.0F / 60.0F);
    Run(coarse, 1, 1.0F / 30.0F);
    // This has to be an ASSERT: the loop below indexes both lists with one counter, which unequal
    // lengths would carry past the end of the shorter one.
    ASSERT_EQ(fine.particleCount(), coarse.particleCount()) << "frame " << frame;
    for (int i = 0; i < fine.particleCount(); ++i) {
      const auto& a = fine.particles()[static_cast<std::size_t>(i)];
      const auto& b = coarse.particles()[static_cast<std::size_t>(i)];
      // Equal seeds show that index i holds the same particle in both systems. Without that, the
      // position differences below would compare unrelated particles, so the test ends here on a
      // mismatch.
      ASSERT_EQ(a.randomSeed, b.randomSeed) << "frame " << frame << " particle " << i;
      EXPECT_NEAR(a.position.x, b.position.x, 1e-3);
      EXPECT_NEAR(a.position.y, b.position.y, 1e-3);
      EXPECT_NEAR(a.position.z, b.position.z, 1e-3);
      EXPECT_NEAR(a.rotation, b.rotation, 1e-3);
      EXPECT_NEAR(a.remainingLifetime, b.remainingLifetime, 1e-4);
    }
  }
  // Two empty systems would pass every comparison above, so the last frame must still hold
  // particles.
  EXPECT_GT(fine.particleCount(), 0);
}

// Runs two systems with one seed and a third with another. Equal seeds must give exactly equal
// positions, while a different seed must change nearly all of them.
TEST_F(ParticleSystemTest, TheSeedDecidesTheParticles) {
  const auto setup = [](ParticleSystem& s) {
    s.main.startSpeed = engine::MinMaxCurve::Between(1.0F, 50.0F);
  };
  auto& a = Make(setup, "a");
  auto& b = Make(setup, "b");
  auto& other = Make(setup, "other");
  // Replaced after Make but before the first Simulate, so the new seed is in place when the
  // particles are drawn.
  other.randomSeed = 99;
  for (auto* s : {&a, &b, &other}) s->Simulate(1.0F);
  // One second at the default 10 a second gives births at 0, 0.1 and so on to 0.9, hence ten. The
  // loop below relies on that number for its indices.
  ASSERT_EQ(a.particleCount(), 10);
  ASSERT_EQ(other.particleCount(), 10);
  int differ = 0;
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
    if (!(a.particles()[i].position == other.particles()[i].position)) ++differ;
  }
  // One of the ten positions may coincide by chance without failing the test.
  EXPECT_GE(differ, 9);
}

// `seconds` is the simulated time and `expected` the number of particles alive at its end.
struct BurstCase {
  const char* name;
  std::vector<ParticleSystem::Burst> bursts;
  float seconds;
  int expected;
};

class Bursts : public ParticleSystemTest, public ::testing::WithParamInterface<BurstCase> {};

// Each expected count is particles per burst times the bursts reached. Three cycles from 0.1 s,
// 0.25 s apart, fire at 0.1, 0.35 and 0.6 s: 3 x 8 = 24. The looping case fires at 0, 1 and 2 s
// within 2.5 s: 3 x 7 = 21. Two bursts at the same time add up, 5 + 6 = 11, and a last field of 0
// means the burst does not fire.
INSTANTIATE_TEST_SUITE_P(
    Cases, Bursts,
    ::testing::Values(BurstCase{"one", {{0.0F, 25.0F, 1, 0.01F, 1.0F}}, 0.5F, 25},
                      BurstCase{"not reached yet", {{0.7F, 25.0F, 1, 0.01F, 1.0F}}, 0.5F, 0},
                      BurstCase{"three cycles", {{0.1F, 8.0F, 3, 0.25F, 1.0F}}, 1.0F, 24},
                      BurstCase{"two at once",
                                {{0.2F, 5.0F, 1, 0.01F, 1.0F}, {0.2F, 6.0F, 1, 0.01F, 1.0F}},
                                0.5F,
                                11},
                      BurstCase{"never by chance", {{0.0F, 25.0F, 1, 0.01F, 0.0F}}, 0.5F, 0},
                      BurstCase{"repeats each loop", {{0.0F, 7.0F, 1, 0.01F, 1.0F}}, 2.5F, 21}),
    CaseName{});

TEST_P(Bursts, EmitExactlyTheirCount) {
  auto& system = Make([](ParticleSystem& s) {
    // With no steady rate, bursts are the only source of particles and the count can be compared
    // exactly.
    s.emission.rateOverTime = 0.0F;
    s.emission.bursts = GetParam().bursts;
    s.main.duration = 1.0F;
    // Far longer than the longest run of 2.5 s, so no particle ends before it is counted.
    s.main.startLifetime = 100.0F;
  });
  system.Play();
  // In frames of 1/60 s, so that each burst falls inside some frame.
  Run(system, static_cast<int>(std::lround(GetParam().seconds * 60.0F)), 1.0F / 60.0F);
  EXPECT_EQ(system.particleCount(), GetParam().expected);
}

// Shapes emit up their object's y: turned a quarter about z, a world-space system sends its
// particles off to the left, from where its turned shape puts them.
TEST_F(ParticleSystemTest, ATurnedSystemEmitsAlongItsTurnedAxes) {
  auto& system = Make([](ParticleSystem& s) {
    s.main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    s.emission.rateOverTime = 20.0F;
    s.shape.shapeType = engine::ParticleSystemShapeType::Edge;
    s.shape.radius = 3.0F;
  });
  // The transform is set before Play, so that particles are born at the moved and turned edge.
  system.transform().set_localPosition({5, 0, 0});
  system.transform().set_localEulerAngles({0, 0, 90});
  system.Play();
  Run(system, 1, 0.5F);
  ASSERT_GT(system.particleCount(), 0);
  for (const auto& p : system.particles()) {
    EXPECT_LT(p.velocity.x, -1.0F);
    EXPECT_LT(std::fabs(p.velocity.y), std::fabs(p.velocity.x));
    // The edge runs along the object's x, which is now the world's y; flight moved it left.
    EXPECT_LT(p.position.x, 5.0F);
    // The edge reaches 3 units to either side of the object, and flight along x leaves y
    // unchanged; the small extra term allows for float rounding.
    EXPECT_LE(std::fabs(p.position.y), 3.0F + 1e-4F);
  }
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLetsTheLivingParticlesEnd) {
  auto& system = Make([](ParticleSystem& s) {
    s.emission.rateOverTime = 20.0F;
    s.main.startLifetime = 1.0F;
  });
  system.Play();
  Run(system, 60, 1.0F / 60.0F);
  const int before = system.particleCount();
  // Around 20 particles are alive after one second at 20 a second. The bound of 19 tolerates the
  // oldest one ending right at the edge of that second.
  ASSERT_GE(before, 19);
  system.Stop();
  // Playing and alive are separate states: a plain Stop ends playing at once, but the system stays
  // alive until its last particle is gone.
  EXPECT_FALSE(system.isPlaying());
  EXPECT_TRUE(system.IsAlive());
  EXPECT_EQ(system.particleCount(), before);
  Run(system, 30, 1.0F / 60.0F);
  EXPECT_GT(system.particleCount(), 0);
  EXPECT_LT(system.particleCount(), before);
  // The 30 and 31 steps together make 61/60 s since the stop, just over the lifetime of 1 s, so
  // even a particle born right before the stop has ended.
  Run(system, 31, 1.0F / 60.0F);
  EXPECT_EQ(system.particleCount(), 0);
  EXPECT_FALSE(system.IsAlive());

  // A stopped system whose particles have all ended can be played again and emits anew. The second
  // stop uses the clearing behaviour, which removes living particles at once.
  system.Play();
  Run(system, 30, 1.0F / 60.0F);
  EXPECT_GT(system.particleCount(), 0);
  system.Stop(engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(system.particleCount(), 0);
}

TEST_F(ParticleSystemTest, PauseFreezesAndClearEmpties) {
  auto& system = Make([](ParticleSystem& s) { s.emission.rateOverTime = 30.0F; });
  system.Play();
  Run(system, 30, 1.0F / 60.0F);
  system.Pause();
  // A copy is needed because the system's own list changes once it plays again.
  const auto frozen =
      std::vector<engine::Particle>(system.particles().begin(), system.particles().end());
  engine.Step(0.5);
  // Also guards the access to the first element of both lists below.
  ASSERT_EQ(system.particleCount(), static_cast<int>(frozen.size()));
  EXPECT_EQ(system.particles()[0].position, frozen[0].position);
  system.Play();
  engine.Step(0.5);
  // Play after Pause carries on from the kept particles. A restart from empty would only reach
  // about the same 15 again after another half second at 30 a second.
  EXPECT_GT(system.particleCount(), static_cast<int>(frozen.size()));
  system.Clear();
  EXPECT_EQ(system.particleCount(), 0);
  // Clear removes the particles without ending playback, unlike a clearing Stop.
  EXPECT_TRUE(system.isPlaying());
}

TEST_F(ParticleSystemTest, AOneShotSystemEndsAfterItsDurationAndLifetimes) {
  auto& system = Make([](ParticleSystem& s) {
    s.main.loop = false;
    s.main.duration = 1.0F;
    s.main.startLifetime = 0.5F;
    s.emission.rateOverTime = 10.0F;
  });
  system.Play();
  Run(system, 90, 1.0F / 60.0F);  // 1.5 s: emission ended at 1 s, the last lives to 1.5 s
  // A particle born close to the one-second mark may still be ending here, so one is allowed; the
  // next six steps add 0.1 s to get past it.
  EXPECT_LE(system.particleCount(), 1);
  Run(system, 6, 1.0F / 60.0F);
  EXPECT_EQ(system.particleCount(), 0);
  // Nobody called Stop: a system that does not loop leaves the playing state by itself.
  EXPECT_FALSE(system.isPlaying());
  EXPECT_FALSE(system.IsAlive());
}

TEST_F(ParticleSystemTest, PrewarmAndStartDelay) {
  auto& warm = Make([](ParticleSystem& s) {
    s.main.prewarm = true;
    s.main.duration = 1.0F;
    s.main.startLifetime = 2.0F;
  });
  warm.Play();
  // Play alone produces these, with no Simulate call. Prewarming covers one cycle of 1 s at the
  // default 10 a second, so there are 10 particles and not the 20 that a lifetime of 2 s would
  // eventually sustain.
  EXPECT_EQ(warm.particleCount(), 10);

  auto& late = Make([](ParticleSystem& s) { s.main.startDelay = 0.5F; });
  late.Play();
  // 0.45 s is still inside the delay of 0.5 s, so nothing has been born.
  late.Simulate(0.45F, false);
  EXPECT_EQ(late.particleCount(), 0);
  late.Simulate(0.1F, false);  // 0.05 s into the cycle: the emission at 0
  EXPECT_EQ(late.particleCount(), 1);
}

TEST_F(ParticleSystemTest, NeverHoldsMoreThanMaxParticles) {
  auto& system = Make([](ParticleSystem& s) {
    s.main.maxParticles = 50;
    s.emission.rateOverTime = 1000.0F;
    // The rate and the burst each ask for far more than 50. Varied lifetimes then keep freeing
    // places, so the limit is tested while particles are being replaced and not just while filling
    // up.
    s.emission.bursts = {{0.0F, 500.0F, 0, 0.05F, 1.0F}};
    s.main.startLifetime = engine::MinMaxCurve::Between(0.1F, 3.0F);
  });
  system.Play();
  int most = 0;
  for (int frame = 0; frame < 120; ++frame) {
    system.Simulate(1.0F / 60.0F, false);
    most = std::max(most, system.particleCount());
    ASSERT_LE(system.particleCount(), 50) << "frame " << frame;
  }
  // Shows the limit is actually reached; a system that emitted too little would pass the per-frame
  // check.
  EXPECT_EQ(most, 50);
}

// `mostParticles` is the highest count allowed, where 0 demands an empty system. `logged` is a
// piece of the warning expected for the bad setting.
struct BadCase {
  const char* name;
  std::function<void(ParticleSystem&)> setup;
  int mostParticles;
  const char* logged;
};

class BadValues : public ParticleSystemTest, public ::testing::WithParamInterface<BadCase> {};

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, BadValues,
    ::testing::Values(BadCase{"a billion max particles",
                              [](ParticleSystem& s) {
                                s.main.maxParticles = 1000000000;
                                s.emission.bursts = {{0.0F, 1.0e9F, 1, 0.01F, 1.0F}};
                              },
                              ParticleSystem::kMaxParticles, "max particles above 100000"},
                      BadCase{"an infinite rate",
                              [](ParticleSystem& s) {
                                // The particle limit is raised here too, so that the default limit
                                // does not decide the count in a case about the rate.
                                s.main.maxParticles = 1000000000;
                                s.emission.rateOverTime = kInf;
                              },
                              ParticleSystem::kMaxParticles, "rate over time above 100000"},
                      BadCase{"NaN lifetimes",
                              [](ParticleSystem& s) { s.main.startLifetime = kNaN; }, 0,
                              "start lifetime is not a positive number"},
                      BadCase{"a NaN duration", [](ParticleSystem& s) { s.main.duration = kNaN; },
                              0, "duration is not a positive number"}),
    CaseName{});

TEST_P(BadValues, AreHeldToTheLimitsWithALogLine) {
  auto& system = Make(GetParam().setup);
  system.Play();
  // Several steps are taken so that a warning repeated on each one would show up in the count
  // below.
  for (int i = 0; i < 3; ++i) system.Simulate(0.5F, false);
  EXPECT_LE(system.particleCount(), GetParam().mostParticles);
  if (GetParam().mostParticles > 0) {
    // A limited value must still produce particles: excessive settings are cut down to the limit,
    // not treated as zero.
    EXPECT_GT(system.particleCount(), 1000);
  }
  EXPECT_THAT(log.messages(), ::testing::Contains(HasSubstr(GetParam().logged)));
  // Once per system, not every frame.
  EXPECT_EQ(log.Count(engine::LogType::Warning, GetParam().logged), 1);
  // Excessive input must not leak into the results as infinite or NaN coordinates.
  for (const auto& p : system.particles()) {
    ASSERT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y));
  }
}

TEST_F(ParticleSystemTest, ASimulateOfAgesIsBounded) {
  auto& system = Make([](ParticleSystem& s) { s.emission.rateOverTime = 50.0F; });
  // The call returns quickly only because the time is limited first. At 60 s, particles born
  // strictly between 55 and 60 s remain: births at k/50 s for k = 2751 to 2999, which is 249.
  system.Simulate(1.0e9F);
  // Held to a minute: a steady 50 a second living 5 s.
  EXPECT_EQ(system.particleCount(), 249);
}

TEST_F(ParticleSystemTest, PlaysOnAwakeDrivenByTheFrames) {
  // Made without the fixture's helper, which would stop the system and hide that it starts by
  // itself.
  auto& system = engine.CreateGameObject("awake").AddComponent<ParticleSystem>();
  EXPECT_TRUE(system.isPlaying());
  Frames(4, 0.25);  // 1 s at 10 a second, the first at 0
  EXPECT_EQ(system.particleCount(), 10);
}

}  // namespace
