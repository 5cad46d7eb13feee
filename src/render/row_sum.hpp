#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace effects {

// Row arithmetic for the kernels, in the widest vectors the processor has.

// out[i] = Σ weight × row[i] over `count` floats.
void WeightedRowSum(const std::vector<std::pair<const float*, float>>& rows, float* out,
                    std::size_t count);

// out[i] = the byte nearest Σ weight × row[i] / 65536, for at least two rows whose weights sum
// to 65536 (each product is kept to 16 bits, a 256th of a step).
void WeightedRowSum(const std::vector<std::pair<const std::uint8_t*, std::uint16_t>>& rows,
                    std::uint8_t* out, std::size_t count);

// out[i] = Σ weight × row[i], rows of bytes into 16-bit sums the caller keeps within 16 bits
// (bilinear blends of rows, added).
void AddRows(const std::vector<std::pair<const std::uint8_t*, std::uint16_t>>& rows,
             std::uint16_t* out, std::size_t count);

// out[i] = Σ weight × row[i], 16-bit rows into 32-bit sums; the caller keeps each sum below
// 2^31.
void WeightedRowSum(const std::vector<std::pair<const std::uint16_t*, std::uint32_t>>& rows,
                    std::uint32_t* out, std::size_t count);

// out[i] = Σ weight × row[i] in 16 bits (twice the lanes of 32), for sums the caller keeps
// within them.
void NarrowRowSum(const std::vector<std::pair<const std::uint16_t*, std::uint16_t>>& rows,
                  std::uint16_t* out, std::size_t count);

// One read of a pixel of four 16-bit channels: the pixel `column` of rows[group], × weight.
struct GatherTap {
  std::uint32_t group = 0;
  std::uint32_t column = 0;
  std::uint32_t weight = 0;
};
// For each of `pixels` output pixels, the sum of its `tapsPerPixel` taps (taps[p × tapsPerPixel
// …]), four channels each, into 32 bits.
void GatherRowSum(const std::uint16_t* const* rows, const GatherTap* taps, std::size_t tapsPerPixel,
                  std::size_t pixels, std::uint32_t* out);

// The finishing steps take sums of either width.

// out[i] = the byte nearest sum[i] × scale[i % 4], held to 0 … 255; sums below 2^31. Halves go
// to the even byte, so that a chain of passes does not drift upwards.
void ScaleToBytes(const std::uint32_t* sum, const std::array<float, 4>& scale, std::uint8_t* out,
                  std::size_t count);
void ScaleToBytes(const std::uint16_t* sum, const std::array<float, 4>& scale, std::uint8_t* out,
                  std::size_t count);

// out[i] = the byte nearest sum[i] / 2^shift (1 … 15), halves to even, as ScaleToBytes would
// give for a scale of 2^-shift, in integers.
void HalveToBytes(const std::uint16_t* sum, int shift, std::uint8_t* out, std::size_t count);

// out[i] = the byte nearest sum[i] / (3 × 2^shift) (shift 1 … 13), halves to even, in
// integers.
void ThirdsToBytes(const std::uint16_t* sum, int shift, std::uint8_t* out, std::size_t count);

// Bloom's bright part: per pixel (four channels of `count`), each colour's sum × unit less
// threshold × the alpha's, at least 0, and as alpha the strongest colour; nearest bytes.
void BrightToBytes(const std::uint32_t* sum, float unit, float threshold, std::uint8_t* out,
                   std::size_t count);
void BrightToBytes(const std::uint16_t* sum, float unit, float threshold, std::uint8_t* out,
                   std::size_t count);

// Bloom's combine: main + glow × scale per colour, within main's alpha, which is kept; nearest
// bytes.
void AddGlow(const std::uint8_t* main, const std::uint32_t* glow, float scale, std::uint8_t* out,
             std::size_t count);
void AddGlow(const std::uint8_t* main, const std::uint16_t* glow, float scale, std::uint8_t* out,
             std::size_t count);

// BrightToBytes for sums in sixteenths of a byte (at most 4080) and a threshold below 8, in
// 16-bit integers: the threshold in 4096ths and threshold × alpha rounded to a sixteenth, so a
// byte may land a step from BrightToBytes's where it falls near a half.
void BrightInSixteenths(const std::uint16_t* sum, float threshold, std::uint8_t* out,
                        std::size_t count);

// AddGlow for glow sums in sixteenths of a byte (at most 4080) and an intensity below 8, in
// 16-bit integers: the intensity in 4096ths and each glow × intensity rounded to a sixteenth,
// so a byte may land a step from AddGlow's where it falls near a half.
void AddGlowInSixteenths(const std::uint8_t* main, const std::uint16_t* glow, float intensity,
                         std::uint8_t* out, std::size_t count);

// Two rows of `pairs` pixels of four 16-bit channels, pixel by pixel into one (even first).
void InterleavePixels(const std::uint16_t* even, const std::uint16_t* odd, std::size_t pairs,
                      std::uint16_t* out);

// The even and the odd pixels of `2 × pairs` pixels of four 16-bit channels, each into a row of
// its own. The rows are 8-byte aligned, as vectors of them are.
void SplitPixels(const std::uint16_t* row, std::size_t pairs, std::uint16_t* even,
                 std::uint16_t* odd);

}  // namespace effects
