#pragma once

#include <array>
#include <cstdint>

namespace engine {

// xorshift128 on four 32-bit words, pinned so that sequences compare across builds and hosts.
class Xorshift128 {
 public:
  explicit Xorshift128(int seed = 0) { InitState(seed); }

  // s0 = seed, s(i+1) = s(i) * 1812433253 + 1 (mod 2^32).
  void InitState(int seed) noexcept;
  std::uint32_t Next() noexcept;

  // min + draw mod (max - min); max is exclusive. When max <= min it returns min and draws
  // nothing, so an empty range leaves the sequence where it was.
  int Range(int min, int max) noexcept;
  // min + (max - min) * value; both ends inclusive.
  float Range(float min, float max) noexcept;
  // (draw & 0x7FFFFF) / 8388607, in [0, 1].
  float value() noexcept;

  std::array<std::uint32_t, 4> state() const noexcept { return s_; }
  void set_state(const std::array<std::uint32_t, 4>& s) noexcept { s_ = s; }

 private:
  std::array<std::uint32_t, 4> s_{};
};

// The engine's global generator, as scripts and the level generator see it. Each thread has its
// own: the engine, its scripts and a single generation draw on one thread as before, and level
// batches spread over worker threads get one sequence per worker, each the same as it would be
// alone.
class Random {
 public:
  static void InitState(int seed) noexcept { Global().InitState(seed); }
  static int Range(int min, int max) noexcept { return Global().Range(min, max); }
  static float Range(float min, float max) noexcept { return Global().Range(min, max); }
  static float value() noexcept { return Global().value(); }
  static Xorshift128& Global() noexcept;
};

}  // namespace engine
