/*
 * Advances a four-word state by one step per draw and derives integers and floats from single
 * draws, so a sequence repeats only if the calls keep their order.
 */
#include "platform/engine/random.hpp"

namespace engine {

void Xorshift128::InitState(int seed) noexcept {
  s_[0] = static_cast<std::uint32_t>(seed);
  for (std::size_t i = 1; i < s_.size(); ++i) s_[i] = s_[i - 1] * 1812433253U + 1U;
}

std::uint32_t Xorshift128::Next() noexcept {
  const std::uint32_t t = s_[0] ^ (s_[0] << 11U);
  s_[0] = s_[1];
  s_[1] = s_[2];
  s_[2] = s_[3];
  s_[3] = s_[3] ^ (s_[3] >> 19U) ^ t ^ (t >> 8U);
  return s_[3];
}

int Xorshift128::Range(int min, int max) noexcept {
  if (max <= min) return min;
  // Widened to 64 bits because the distance can exceed int: from -2147483648 to 2147483647 it is
  // 4294967295, which still fits the unsigned span.
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(static_cast<std::int64_t>(min) + Next() % span);
}

float Xorshift128::value() noexcept { return static_cast<float>(Next() & 0x7FFFFFU) / 8388607.0F; }

float Xorshift128::Range(float min, float max) noexcept { return min + (max - min) * value(); }

Xorshift128& Random::Global() noexcept {
  thread_local Xorshift128 generator;
  return generator;
}

}  // namespace engine
