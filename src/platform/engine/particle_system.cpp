/*
 * Moves and emits particles over time. Update and Simulate both lead to Advance, which first uses
 * up the start delay and then has AdvanceCycle step the living particles, remove the dead and emit
 * by rate and bursts, one stretch of a cycle at a time. Random values are hashes of a seed and a
 * channel, with no running generator, so a particle's values can be drawn again whenever they are
 * needed. particles_ and trails_ run in parallel: index i in both is the same particle, and
 * whatever adds or removes must do so in both.
 */
#include "platform/engine/particle_system.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/transform.hpp"

namespace engine {

namespace {

constexpr float kGravity = 9.81F;
// One call may not advance further than this: a downloaded Simulate(1e9) must not spin.
constexpr double kMaxAdvance = 60.0;
// Emit indexes burstNext_ with numbers below this, so that array must hold at least as many
// entries.
constexpr std::size_t kMaxBursts = 64;
// Without a floor, an interval of 0 would put every repetition at the same instant, and a burst
// without a repetition limit would keep Emit in its loop for ever.
constexpr float kMinRepeatInterval = 1.0e-3F;

// Channels of ParticleRandom, one per value a particle draws.
enum Channel : std::uint32_t {
  // The numbers go into the hash, so renumbering a channel changes how existing effects look for
  // the same seed. Two values sharing a number would be drawn equal for a particle. kCurves takes
  // its number from the class and the three after it count on from there.
  kLifetime = 1,
  kSpeed,
  kSize,
  kRotation,
  kColor,
  kShapeA,
  kShapeB,
  kShapeC,
  kTrail,
  kGravityLerp,
  kCurves = ParticleSystem::kCurvesChannel,
  kBurstChance,
  kBurstCount,
  kDelay,
};

// Scrambles the bits so that neighbouring inputs give unrelated outputs. Each step can be undone,
// so different inputs give different results; 0 stays 0.
std::uint32_t Mix32(std::uint32_t x) noexcept {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Infinity and NaN fail as well as zero and negatives, so a value that passes can be divided by.
bool Positive(float value) { return std::isfinite(value) && value > 0.0F; }

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0F;

}  // namespace

// The same seed and channel give the same number each time, so nothing needs to be stored to
// repeat a draw.
float ParticleSystem::ParticleRandom(std::uint32_t particleSeed, std::uint32_t channel) noexcept {
  const std::uint32_t h = Mix32(particleSeed ^ Mix32(channel * 0x9e3779b9U));
  // The top 24 bits are used because a float holds that many exactly. Both ends can occur: 0 gives
  // 0 and 0xFFFFFF gives exactly 1.
  return static_cast<float>(h >> 8) / static_cast<float>(0xFFFFFF);
}

std::shared_ptr<Sprite> ParticleSystem::TextureSheetAnimationModule::GetSprite(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= sprites.size()) return nullptr;
  return sprites[static_cast<std::size_t>(index)];
}

// Each kind of warning owns one bit (1, 2, 4, 8 and 16 are taken) and is logged once per system,
// since the causes would otherwise repeat every frame. Play does not reset the bits.
void ParticleSystem::Warn(unsigned flag, const char* what) {
  if ((warned_ & flag) != 0) return;
  warned_ |= flag;
  Log::Warning(fmt::format("ParticleSystem {}: {}", gameObject().name(), what));
}

// Works out the limit without changing main.maxParticles: 250000 gives 100000, -5 gives 0. The
// message spells the number out and must follow kMaxParticles.
int ParticleSystem::EffectiveMax() {
  if (main.maxParticles > kMaxParticles) {
    Warn(1U, "max particles above 100000, held at 100000");
    return kMaxParticles;
  }
  return std::max(0, main.maxParticles);
}

void ParticleSystem::Awake() {
  if (main.playOnAwake) Play();
}

void ParticleSystem::Update() { Advance(engine().time().deltaTime); }

// A paused system goes on where it was, and one still emitting is left alone. Otherwise, also when
// emission has ended but particles are still flying, a new cycle starts and the old particles
// stay.
void ParticleSystem::Play() {
  if (state_ == State::Paused) {
    state_ = State::Playing;
    return;
  }
  if (state_ == State::Playing && emitting_) return;
  state_ = State::Playing;
  emitting_ = true;
  // These belong together: a used rate of 0 makes Emit treat the first rate it finds as a change
  // and count from there.
  cycleTime_ = 0.0;
  rateBase_ = 0.0;
  rateIndex_ = 0;
  rateUsed_ = 0.0F;
  burstNext_.fill(0);
  // The cycle count is mixed in so that a random delay can differ between plays, yet repeats for
  // the same randomSeed and history.
  const std::uint32_t seed = Mix32(randomSeed ^ Mix32(cycles_ + 0x51ed27U));
  delayLeft_ = std::max(0.0F, main.startDelay.Evaluate(0.0F, ParticleRandom(seed, kDelay)));
  // The delay is set aside because Advance would otherwise spend the warm-up waiting; it is put
  // back afterwards. Advance caps one call at 60 seconds, so a duration of 90 is warmed up for 60.
  if (main.prewarm && main.loop && Positive(main.duration)) {
    const double delay = delayLeft_;
    delayLeft_ = 0.0;
    Advance(static_cast<double>(main.duration));
    delayLeft_ = delay;
  }
}

void ParticleSystem::Pause() {
  // A stopped system stays stopped; were it marked paused, the next Play would resume it without
  // starting a cycle.
  if (state_ == State::Playing) state_ = State::Paused;
}

// Without the clearing behaviour the particles live on: Advance returns early only when paused, so
// a stopped system still moves what is left.
void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
  emitting_ = false;
  state_ = State::Stopped;
  if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) Clear();
}

void ParticleSystem::Clear() {
  particles_.clear();
  trails_.clear();
}

void ParticleSystem::Simulate(float t, bool restart) {
  if (restart) {
    // Stop has to come first, as Play returns at once for a system that is still emitting. The
    // restart happens even if t is then found unusable.
    Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    Play();
  }
  if (!std::isfinite(t) || t <= 0.0F) return;
  const State was = state_;
  // Advance does nothing while paused, so the state is lifted for this one call and put back after
  // it. After a restart the system is no longer paused, so it stays playing.
  if (state_ == State::Paused) state_ = State::Playing;
  Advance(static_cast<double>(t));
  if (was == State::Paused) state_ = State::Paused;
}

// A system waiting out its delay or paused during emission counts as alive even with no particles.
bool ParticleSystem::IsAlive() const noexcept {
  return (state_ != State::Stopped && emitting_) || !particles_.empty();
}

void ParticleSystem::Advance(double dt) {
  // Written as !(dt > 0.0) so that NaN is turned away too.
  if (state_ == State::Paused || !(dt > 0.0)) return;
  dt = std::min(dt, kMaxAdvance);
  // Taken once per call because StepParticle needs it for every trail point; the transform counts
  // as fixed for the whole span.
  worldTrails_ = worldSpaceTrails();
  if (worldTrails_) trailToWorld_ = SimulationToWorld();
  if (state_ == State::Playing && emitting_ && delayLeft_ > 0.0) {
    // With 0.2 left to wait and a step of 0.5, the first 0.2 only moves old particles and the
    // other 0.3 goes to the cycle.
    const double waited = std::min(dt, delayLeft_);
    delayLeft_ -= waited;
    // Particles out before the delay began still move.
    for (std::size_t i = 0; i < particles_.size(); ++i) {
      StepParticle(particles_[i], trails_[i], static_cast<float>(waited));
    }
    dt -= waited;
  }
  AdvanceCycle(dt);
  RemoveDead();
  // Depends on RemoveDead having run: a system that has finished emitting becomes stopped when its
  // last particle is gone.
  if (state_ == State::Playing && !emitting_ && particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::RemoveDead() {
  // Stable: the living keep their emission order, whatever the frame split. The oldest mostly
  // die first, so a run of the dead at the front goes in one move of the rest.
  std::size_t front = 0;
  while (front < particles_.size() && particles_[front].remainingLifetime <= 0.0F) ++front;
  if (front > 0) {
    particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(front));
    trails_.erase(trails_.begin(), trails_.begin() + static_cast<std::ptrdiff_t>(front));
  }
  // Closes the gaps left in the middle. kept does not pass i, so no unread entry is overwritten:
  // lifetimes 2, 0, 3 become 2, 3.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    if (particles_[i].remainingLifetime > 0.0F) {
      if (kept != i) {
        particles_[kept] = particles_[i];
        trails_[kept] = trails_[i];
      }
      ++kept;
    }
  }
  particles_.resize(kept);
  trails_.resize(kept);
}

void ParticleSystem::AdvanceCycle(double dt) {
  const bool validDuration = Positive(main.duration);
  if (!validDuration) Warn(2U, "duration is not a positive number; it emits nothing");
  while (dt > 0.0) {
    // Asked again on each turn, because the cycle may end inside dt; the rest of the time then
    // only moves particles, in one piece.
    const bool emit = state_ == State::Playing && emitting_ && validDuration;
    double chunk = dt;
    // A step is cut at the end of the cycle: with duration 2, time 1.8 and dt 0.5 it runs 0.2,
    // then 0.3 of the next cycle.
    if (emit) chunk = std::min(dt, static_cast<double>(main.duration) - cycleTime_);
    // The duration can be shortened while playing, which would make the chunk negative; at 0 the
    // cycle simply ends below.
    chunk = std::max(chunk, 0.0);
    const auto step = static_cast<float>(chunk);
    // Must come before Emit: Spawn moves each new particle to the end of the span itself, so
    // stepping afterwards would move it twice.
    for (std::size_t i = 0; i < particles_.size(); ++i) {
      StepParticle(particles_[i], trails_[i], step);
    }
    // The dead make room before the emission of the same span.
    RemoveDead();
    if (!emit) return;
    Emit(cycleTime_, cycleTime_ + chunk);
    cycleTime_ += chunk;
    dt -= chunk;
    if (cycleTime_ >= static_cast<double>(main.duration)) {
      ++cycles_;
      // Shifts the rate's origin into the new cycle so that the spacing carries over: at 0.4 per
      // second and duration 2, a particle due at 2.5 comes at 0.5.
      rateBase_ -= static_cast<double>(main.duration);
      burstNext_.fill(0);
      if (main.loop) {
        cycleTime_ = 0.0;
      } else {
        emitting_ = false;
      }
    }
    // An empty chunk takes nothing off dt, so going on could loop without progress.
    if (chunk <= 0.0) break;
  }
}

// Both times are seconds within the cycle. What is due exactly at the end is left for the next
// span, so nothing comes out twice.
void ParticleSystem::Emit(double at, double end) {
  if (!emission.enabled) return;
  const double duration = main.duration;
  if (emission.bursts.size() > kMaxBursts) Warn(4U, "more than 64 bursts; the rest are ignored");
  const std::size_t burstCount = std::min(emission.bursts.size(), kMaxBursts);
  // Rate emissions come 1 / r apart from the last change of rate, counted rather than summed so
  // that no rounding drifts; rate and bursts are taken in time order, so that however a span
  // is split into frames the particles come out in the same order with the same numbers.
  for (;;) {
    // With base 0, rate 10 and index 3, the next particle is due at 0.3.
    double nextRate =
        rateBase_ +
        (rateUsed_ > 0.0F ? static_cast<double>(rateIndex_) / static_cast<double>(rateUsed_) : 0.0);
    if (rateUsed_ <= 0.0F || nextRate < at) nextRate = at;
    // The curve is read at the due moment as a fraction of the cycle. The draw uses the system's
    // seed, so a random rate keeps one place between its ends.
    float rate = emission.rateOverTime.Evaluate(static_cast<float>(nextRate / duration),
                                                ParticleRandom(randomSeed, kCurves));
    if (rate > kMaxEmissionRate) {
      Warn(8U, "rate over time above 100000 per second, held there");
      rate = kMaxEmissionRate;
    }
    // A new rate counts from the due moment: that particle comes on time and the next one 1 / rate
    // later.
    if (rate != rateUsed_) {
      rateBase_ = nextRate;
      rateIndex_ = 0;
      rateUsed_ = rate;
    }
    // end and burstCount mean that no burst is due; an earlier one replaces them. With equal times
    // the burst listed first wins, because the comparison is strict.
    double nextBurst = end;
    std::size_t burstIndex = burstCount;
    for (std::size_t b = 0; b < burstCount; ++b) {
      const Burst& burst = emission.bursts[b];
      if (!std::isfinite(burst.time) ||
          (burst.cycleCount > 0 && burstNext_[b] >= static_cast<std::uint32_t>(burst.cycleCount))) {
        continue;
      }
      const double interval = std::isfinite(burst.repeatInterval)
                                  ? std::max(burst.repeatInterval, kMinRepeatInterval)
                                  : duration;
      // Time 1 and interval 0.5 put the third repetition, with a counter of 2, at 2.0.
      const double when = burst.time + static_cast<double>(burstNext_[b]) * interval;
      if (when < nextBurst) {
        nextBurst = when;
        burstIndex = b;
      }
    }
    // On a tie the rate goes before the burst; this fixed order keeps the particle numbering
    // repeatable.
    if (rate > 0.0F && nextRate < end && nextRate <= nextBurst) {
      Spawn(nextRate, end);
      ++rateIndex_;
      continue;
    }
    if (burstIndex == burstCount) break;
    const Burst& burst = emission.bursts[burstIndex];
    // Counted before the chance is drawn, so a burst that fails its draw is still used up;
    // otherwise it would be picked again without end.
    const std::uint32_t repetition = burstNext_[burstIndex]++;
    const std::uint32_t key = Mix32(randomSeed ^ Mix32(cycles_ * 977U + repetition) ^
                                    Mix32(static_cast<std::uint32_t>(burstIndex) + 0x6a09e667U));
    // A probability of 1 skips the draw, which can itself give exactly 1 and would then fail the
    // comparison.
    if (burst.probability >= 1.0F || ParticleRandom(key, kBurstChance) < burst.probability) {
      const float wanted = burst.count.Evaluate(static_cast<float>(nextBurst / duration),
                                                ParticleRandom(key, kBurstCount));
      const int count =
          static_cast<int>(std::clamp(std::round(wanted), 0.0F, static_cast<float>(kMaxParticles)));
      for (int i = 0; i < count; ++i) Spawn(nextBurst, end);
    }
  }
}

void ParticleSystem::Spawn(double emittedAt, double end) {
  // The number is taken before the test for room, so a particle refused by a full system still
  // uses one up and later particles keep their seeds.
  const std::uint32_t seed = Mix32(randomSeed * 0x2545F491U ^ Mix32(emitted_++));
  if (static_cast<int>(particles_.size()) >= EffectiveMax()) return;
  const float cycleFraction = static_cast<float>(emittedAt / static_cast<double>(main.duration));
  Particle p;
  p.randomSeed = seed;
  p.startLifetime = main.startLifetime.Evaluate(cycleFraction, ParticleRandom(seed, kLifetime));
  // StepParticle divides by this lifetime, so only positive, finite ones may enter the list.
  if (!Positive(p.startLifetime)) {
    Warn(16U, "start lifetime is not a positive number; such particles are not emitted");
    return;
  }
  p.remainingLifetime = p.startLifetime;
  p.startSize = std::max(0.0F, main.startSize.Evaluate(cycleFraction, ParticleRandom(seed, kSize)));
  p.rotation = main.startRotation.Evaluate(cycleFraction, ParticleRandom(seed, kRotation));
  p.startColor = main.startColor.Evaluate(cycleFraction, ParticleRandom(seed, kColor));
  const float speed = main.startSpeed.Evaluate(cycleFraction, ParticleRandom(seed, kSpeed));

  Vector3 at{0, 0, 0};
  Vector3 direction{0, 1, 0};
  if (shape.enabled) {
    const float a = ParticleRandom(seed, kShapeA);
    const float b = ParticleRandom(seed, kShapeB);
    const float c = ParticleRandom(seed, kShapeC);
    const float radius = std::isfinite(shape.radius) ? std::max(0.0F, shape.radius) : 0.0F;
    const float arc =
        (std::isfinite(shape.arc) ? std::clamp(shape.arc, 0.0F, 360.0F) : 360.0F) * kDegrees;
    switch (shape.shapeType) {
      case ParticleSystemShapeType::Cone: {
        // Upwards, spread by the half-angle in the x-y plane, from a base of the radius.
        const float angle =
            (std::isfinite(shape.angle) ? std::clamp(shape.angle, 0.0F, 90.0F) : 0.0F) * kDegrees;
        // One draw sets both place and lean: a = 0.75 gives 0.5, half the radius to the right and,
        // for an angle of 30, tilted by 15 degrees.
        const float offset = (a * 2.0F - 1.0F);
        at = {offset * radius, 0, 0};
        const float tilt = offset * angle;
        direction = {std::sin(tilt), std::cos(tilt), 0};
        break;
      }
      case ParticleSystemShapeType::Sphere: {
        // An even draw of the height z, with an even angle around it, spreads directions evenly
        // over the sphere; the max below guards the root against rounding under zero.
        const float z = b * 2.0F - 1.0F;
        const float phi = a * 2.0F * std::numbers::pi_v<float>;
        const float ring = std::sqrt(std::max(0.0F, 1.0F - z * z));
        direction = {ring * std::cos(phi), ring * std::sin(phi), z};
        // The cube root fills the volume evenly: c = 0.125 gives half the radius, and that inner
        // ball holds an eighth of the volume.
        at = direction * (radius * std::cbrt(c));
        break;
      }
      case ParticleSystemShapeType::Circle: {
        const float phi = a * arc;
        direction = {std::cos(phi), std::sin(phi), 0};
        // The square root does the same for an area: b = 0.25 gives half the radius.
        at = direction * (radius * std::sqrt(b));
        break;
      }
      case ParticleSystemShapeType::Box:
        // Centred on the origin, so a scale of 4 reaches from -2 to 2; the direction stays
        // straight up, as for the edge.
        at = Vector3::Scale({a - 0.5F, b - 0.5F, c - 0.5F}, shape.scale);
        break;
      case ParticleSystemShapeType::Edge:
        at = {(a * 2.0F - 1.0F) * radius, 0, 0};
        break;
    }
    at = at + shape.position;
  }
  p.velocity = direction * speed;
  p.position = at;
  // World and Custom are handled alike: the particle is placed in the world at birth and does not
  // follow the system afterwards.
  if (main.simulationSpace != ParticleSystemSimulationSpace::Local) {
    p.position = SimulationToWorld().MultiplyPoint3x4(at);
    // Shape-scaled systems stretch where particles start, not how they fly (their simulation
    // matrix then only turns).
    if (main.scalingMode != ParticleSystemScalingMode::Shape ||
        !transform().rotation().isIdentity()) {
      p.velocity = SimulationToWorld().MultiplyVector(p.velocity);
    }
  }
  ParticleTrail trail;
  trail.active = trails.enabled && ParticleRandom(seed, kTrail) < trails.ratio;
  // A trail is added even when inactive, to keep the two lists in step.
  particles_.push_back(p);
  trails_.push_back(trail);
  // Catches up on the part of the span after birth: emitted at 0.04 in a span ending at 0.1, it
  // moves for 0.06.
  StepParticle(particles_.back(), trails_.back(), static_cast<float>(end - emittedAt));
}

void ParticleSystem::StepParticle(Particle& p, ParticleTrail& trail, float dt) const {
  if (dt <= 0.0F || p.remainingLifetime <= 0.0F) return;
  const float step = std::min(dt, p.remainingLifetime);
  // Curves are read at the middle of the step, closer to their average over it than either end:
  // age 1, step 0.5 and lifetime 5 give 0.25.
  const float midAge = (p.age() + step * 0.5F) / p.startLifetime;
  // Random places between two ends are drawn only where there are two ends: every step of
  // every particle asks.
  const MinMaxCurve& modifier = main.gravityModifier;
  const float gravity =
      -kGravity * modifier.Evaluate(
                      0.0F, modifier.between() ? ParticleRandom(p.randomSeed, kGravityLerp) : 0.0F);
  const Vector3 g{0, gravity, 0};
  // Exact for constant gravity, so splitting a step gives the same path but for rounding. It needs
  // the velocity from before the step, which is why that is updated later.
  Vector3 moved = p.velocity * step + g * (0.5F * step * step);
  if (velocityOverLifetime.enabled) {
    const float lerp = ParticleRandom(p.randomSeed, kCurves);
    // Added to the movement only, not to p.velocity, so it does not build up. One draw serves all
    // three axes.
    moved = moved + Vector3{velocityOverLifetime.x.Evaluate(midAge, lerp),
                            velocityOverLifetime.y.Evaluate(midAge, lerp),
                            velocityOverLifetime.z.Evaluate(midAge, lerp)} *
                        step;
  }
  p.position = p.position + moved;
  p.velocity = p.velocity + g * step;
  float spin = p.angularVelocity;
  if (rotationOverLifetime.enabled) {
    spin += rotationOverLifetime.z.Evaluate(midAge, ParticleRandom(p.randomSeed, kCurves));
  }
  p.rotation += spin * step;
  p.remainingLifetime -= step;
  if (dt > step) p.remainingLifetime = 0.0F;

  if (!trail.active) return;
  const float age = p.age();
  const MinMaxCurve& lasting = trails.lifetime;
  // The trail's lifetime is a share of the particle's own: 0.2 of 5 seconds keeps points for 1
  // second.
  const float keep =
      std::max(0.0F,
               lasting.Evaluate(p.normalizedAge(),
                                lasting.between() ? ParticleRandom(p.randomSeed, kTrail) : 0.0F)) *
      p.startLifetime;
  // Points form a ring with the oldest at first, each with the particle's age when it was laid.
  // first is cast to eight bits, so kMaxPoints may not exceed 256.
  while (trail.count > 0 && age - trail.ages[trail.first] > keep) {
    trail.first = static_cast<std::uint8_t>((trail.first + 1) % ParticleTrail::kMaxPoints);
    --trail.count;
  }
  // World-space trails of a local system stay where they were laid when the system moves.
  const Vector3 here = worldTrails_ ? trailToWorld_.MultiplyPoint3x4(p.position) : p.position;
  bool lay = trail.count == 0;
  if (!lay) {
    const std::size_t last = (trail.first + trail.count - 1U) % ParticleTrail::kMaxPoints;
    const Vector3 d = here - trail.points[last];
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    lay = distance >= std::max(0.0F, trails.minVertexDistance);
  }
  if (!lay) return;
  // In a full ring the oldest point gives way, and the new one lands in its slot.
  if (trail.count == ParticleTrail::kMaxPoints) {
    trail.first = static_cast<std::uint8_t>((trail.first + 1) % ParticleTrail::kMaxPoints);
    --trail.count;
  }
  const std::size_t slot = (trail.first + trail.count) % ParticleTrail::kMaxPoints;
  trail.points[slot] = here;
  trail.ages[slot] = age;
  ++trail.count;
}

// Copies as many as fit, in list order, and returns how many were written; the rest of out is left
// untouched.
int ParticleSystem::GetParticles(std::span<Particle> out) const {
  const std::size_t n = std::min(out.size(), particles_.size());
  std::copy_n(particles_.begin(), n, out.begin());
  return static_cast<int>(n);
}

// Replaces the whole list, cut to the limit. Trails stay with their index, so particles handed
// back in the order GetParticles gave them keep their own.
void ParticleSystem::SetParticles(std::span<const Particle> from) {
  const std::size_t n = std::min(from.size(), static_cast<std::size_t>(EffectiveMax()));
  trails_.resize(n);
  particles_.assign(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(n));
}

Matrix4x4 ParticleSystem::SimulationToWorld() const {
  const Transform& t = transform();
  Vector3 scale = Vector3::One();
  // Hierarchy takes the scale of the parents too, Local only the object's own; Shape leaves it at
  // one.
  switch (main.scalingMode) {
    case ParticleSystemScalingMode::Hierarchy:
      scale = t.lossyScale();
      break;
    case ParticleSystemScalingMode::Local:
      scale = t.localScale();
      break;
    case ParticleSystemScalingMode::Shape:
      break;
  }
  return Matrix4x4::TRS(t.position(), t.rotation(), scale);
}

float ParticleSystem::CurrentSize(const Particle& particle) const {
  float size = particle.startSize;
  if (sizeOverLifetime.enabled) {
    // The particle's own place between two ends, only where there are two.
    const MinMaxCurve& over = sizeOverLifetime.size;
    // The curve multiplies the start size: 2 with a curve value of 0.5 gives 1. Negative results
    // are held at 0.
    size *= over.Evaluate(particle.normalizedAge(),
                          over.between() ? ParticleRandom(particle.randomSeed, kCurves) : 0.0F);
  }
  return std::max(0.0F, size);
}

}  // namespace engine
