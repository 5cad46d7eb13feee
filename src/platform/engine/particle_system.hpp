#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/color.hpp"
#include "platform/engine/matrix4x4.hpp"
#include "platform/engine/min_max_curve.hpp"
#include "platform/engine/sprite.hpp"
#include "platform/engine/vector3.hpp"

namespace engine {

class Transform;

enum class ParticleSystemSimulationSpace { Local, World, Custom };
enum class ParticleSystemScalingMode { Hierarchy, Local, Shape };
enum class ParticleSystemShapeType { Cone, Sphere, Circle, Box, Edge };
enum class ParticleSystemAnimationMode { Grid, Sprites };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

// One live particle as GetParticles hands it out. Positions are in the system's simulation
// space: its own (unscaled) space when local, world units when world.
struct Particle {
  Vector3 position;
  Vector3 velocity;
  float startLifetime = 0.0F;
  float remainingLifetime = 0.0F;
  float startSize = 0.0F;
  // Degrees about the view axis, and degrees per second.
  float rotation = 0.0F;
  float angularVelocity = 0.0F;
  Color startColor{1, 1, 1, 1};
  // Per particle: picks the particle's place between the two ends of random values.
  std::uint32_t randomSeed = 0;

  float age() const noexcept { return startLifetime - remainingLifetime; }
  float normalizedAge() const noexcept {
    return startLifetime > 0.0F ? age() / startLifetime : 1.0F;
  }
};

// Where a trail has been: points are dropped from the tail as they outlive the trail. Points are
// in the system's simulation space, or in world space for a local system with world-space
// trails (ParticleSystem::worldSpaceTrails).
struct ParticleTrail {
  static constexpr std::size_t kMaxPoints = 16;
  std::array<Vector3, kMaxPoints> points{};
  std::array<float, kMaxPoints> ages{};  // particle age when the point was laid
  std::uint8_t first = 0;
  std::uint8_t count = 0;
  bool active = false;
};

// A deterministic particle system: every random value a particle gets is drawn from the
// system's seed and the particle's emission number, never from a shared stream, so a system
// plays the same on the virtual clock every run and whatever the frame lengths (motion under
// gravity is integrated exactly; over-lifetime velocity and rotation curves by the midpoint of
// each frame, which is exact for straight-line curves). Emission times are exact too: the k-th
// particle of a rate r appears k / r seconds into the cycle.
//
// The engine has no rotations, so shapes emit towards +y (cones open upwards, boxes and edges
// shoot up, circles outwards in the x-y plane), which is "up" on the interface's screen.
//
// Limits against downloaded values (each clamp is logged once per system): at most
// kMaxParticles live particles, at most kMaxEmissionRate particles per second, lifetimes and
// durations that are not finite and positive emit nothing.
class ParticleSystem : public Behaviour {
 public:
  static constexpr int kMaxParticles = 100000;
  static constexpr float kMaxEmissionRate = 1.0e5F;

  struct MainModule {
    float duration = 5.0F;
    bool loop = true;
    bool prewarm = false;
    MinMaxCurve startDelay = 0.0F;
    MinMaxCurve startLifetime = 5.0F;
    MinMaxCurve startSpeed = 5.0F;
    MinMaxCurve startSize = 1.0F;
    // Degrees.
    MinMaxCurve startRotation = 0.0F;
    MinMaxGradient startColor;
    // Multiplies a gravity of 9.81 units per second squared downwards (-y).
    MinMaxCurve gravityModifier = 0.0F;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    Transform* customSimulationSpace = nullptr;
    ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Local;
    int maxParticles = 1000;
    bool playOnAwake = true;
  };

  struct Burst {
    float time = 0.0F;
    MinMaxCurve count = 30.0F;
    // 0 repeats for as long as the cycle lasts.
    int cycleCount = 1;
    float repeatInterval = 0.01F;
    float probability = 1.0F;
  };

  struct EmissionModule {
    bool enabled = true;
    // Evaluated over the cycle's normalised time.
    MinMaxCurve rateOverTime = 10.0F;
    std::vector<Burst> bursts;
  };

  struct ShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    // Cone half-angle in degrees.
    float angle = 25.0F;
    float radius = 1.0F;
    // Degrees of the circle (and the cone's base) used.
    float arc = 360.0F;
    Vector3 scale{1, 1, 1};  // box size
    Vector3 position;
  };

  struct VelocityOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
  };

  struct ColorOverLifetimeModule {
    bool enabled = false;
    MinMaxGradient color;
  };

  struct SizeOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve size = 1.0F;
  };

  struct RotationOverLifetimeModule {
    bool enabled = false;
    // Degrees per second.
    MinMaxCurve z;
  };

  struct TextureSheetAnimationModule {
    bool enabled = false;
    ParticleSystemAnimationMode mode = ParticleSystemAnimationMode::Grid;
    int numTilesX = 1;
    int numTilesY = 1;
    // Normalised frame (0 ... 1 over all frames) over the particle's normalised age.
    MinMaxCurve frameOverTime = MinMaxCurve::Of(AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 1.0F));
    int cycleCount = 1;
    std::vector<std::shared_ptr<Sprite>> sprites;
    // Bit n: the frame goes to UV channel n. Only channel 0 exists to draw with.
    int uvChannelMask = 1;
    std::shared_ptr<Sprite> GetSprite(int index) const;
    int spriteCount() const noexcept { return static_cast<int>(sprites.size()); }
  };

  struct TrailModule {
    bool enabled = false;
    // Share of particles (0 ... 1) that leave a trail.
    float ratio = 1.0F;
    // Share of the particle's lifetime a trail point lasts.
    MinMaxCurve lifetime = 1.0F;
    float minVertexDistance = 0.2F;
    // Trail points of a local system laid in world space, so that moving the system leaves its
    // trails behind; otherwise they move with it.
    bool worldSpace = false;
    // Over the trail from its head (0) to its tail (1); the width in units.
    MinMaxCurve widthOverTrail = 1.0F;
    MinMaxGradient colorOverTrail;
    bool inheritParticleColor = true;
  };

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  VelocityOverLifetimeModule velocityOverLifetime;
  ColorOverLifetimeModule colorOverLifetime;
  SizeOverLifetimeModule sizeOverLifetime;
  RotationOverLifetimeModule rotationOverLifetime;
  TextureSheetAnimationModule textureSheetAnimation;
  TrailModule trails;
  std::uint32_t randomSeed = 0;

  // Starts (or resumes) emitting. A stopped system starts a new cycle; with prewarm on a
  // looping system it first runs a whole cycle unseen.
  void Play();
  // Freezes everything where it is until Play.
  void Pause();
  // Stops emitting; the particles already out live their lives (or go at once).
  void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  // Takes away every particle; emission goes on if playing.
  void Clear();
  // Advances by `t` seconds at once, as frames would; restart begins from a new, playing cycle.
  void Simulate(float t, bool restart = true);

  bool isPlaying() const noexcept { return state_ == State::Playing; }
  bool isPaused() const noexcept { return state_ == State::Paused; }
  bool isStopped() const noexcept { return state_ == State::Stopped; }
  // Emitting, or with particles still alive.
  bool IsAlive() const noexcept;
  int particleCount() const noexcept { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const noexcept { return static_cast<float>(cycleTime_); }

  // Copies up to out.size() particles in emission order; returns how many.
  int GetParticles(std::span<Particle> out) const;
  // Replaces the first `from.size()` particles (and drops those after them): a particle given a
  // remaining lifetime of 0 or less dies at the next step.
  void SetParticles(std::span<const Particle> from);
  std::span<const Particle> particles() const noexcept { return particles_; }
  std::span<const ParticleTrail> trailStates() const noexcept { return trails_; }
  // Whether the trail points are in world space while the particles are in the system's own.
  bool worldSpaceTrails() const noexcept {
    return trails.worldSpace && main.simulationSpace == ParticleSystemSimulationSpace::Local;
  }

  // The matrix from simulation space to world space that baking applies, by scaling mode.
  Matrix4x4 SimulationToWorld() const;
  // Size and colour now, with the over-lifetime modules applied.
  float CurrentSize(const Particle& particle) const;
  Color CurrentColor(const Particle& particle) const;
  // The channel of ParticleRandom that places a particle between the two ends of its
  // over-lifetime curves and gradients.
  static constexpr std::uint32_t kCurvesChannel = 11;
  // A value in [0, 1] fixed for the particle and the purpose.
  static float ParticleRandom(std::uint32_t particleSeed, std::uint32_t channel) noexcept;

  void Awake() override;
  void Update() override;

 private:
  enum class State { Stopped, Playing, Paused };

  void Advance(double dt);
  void AdvanceCycle(double dt);
  void RemoveDead();
  void StepParticle(Particle& particle, ParticleTrail& trail, float dt) const;
  void Emit(double at, double end);
  void Spawn(double emittedAt, double end);
  int EffectiveMax();
  void Warn(unsigned flag, const char* what);

  std::vector<Particle> particles_;
  std::vector<ParticleTrail> trails_;
  State state_ = State::Stopped;
  bool emitting_ = false;
  double cycleTime_ = 0.0;
  double delayLeft_ = 0.0;
  double rateBase_ = 0.0;
  std::uint64_t rateIndex_ = 0;
  float rateUsed_ = 0.0F;
  std::array<std::uint32_t, 64> burstNext_{};
  std::uint32_t emitted_ = 0;
  std::uint32_t cycles_ = 0;
  unsigned warned_ = 0;
  // For the step under way: whether trail points are laid in world space, and how.
  bool worldTrails_ = false;
  Matrix4x4 trailToWorld_ = Matrix4x4::Identity();
};

// Inline: a colour goes back through the stack from a call, which stalls the reads that follow.
inline Color ParticleSystem::CurrentColor(const Particle& particle) const {
  Color color = particle.startColor;
  if (colorOverLifetime.enabled) {
    // The particle's own place between two ends, only where there are two.
    const MinMaxGradient& over = colorOverLifetime.color;
    color =
        color *
        over.Evaluate(particle.normalizedAge(),
                      over.between() ? ParticleRandom(particle.randomSeed, kCurvesChannel) : 0.0F);
  }
  return color;
}

}  // namespace engine
