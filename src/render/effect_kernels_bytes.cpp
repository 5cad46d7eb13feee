#include "render/effect_kernels_bytes.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "render/effect_kernels.hpp"
#include "render/float_image.hpp"
#include "render/row_sum.hpp"

namespace effects {
namespace {

// One bilinear tap of a kernel: at the output pixel's centre in input pixels, moved by dx, dy,
// counted `weight` times.
struct Tap {
  float dx = 0;
  float dy = 0;
  std::uint32_t weight = 1;
};

// Where a position (in pixels, 0 at the first pixel's centre) falls: the pixel before it and the
// 8-bit share of the next one.
struct Split {
  long first = 0;
  std::uint32_t share = 0;
};

Split SplitAt(double position) {
  double whole = std::floor(position);
  auto share = static_cast<std::uint32_t>(std::lround((position - whole) * 256.0));
  if (share == 256) {
    whole += 1;
    share = 0;
  }
  return {static_cast<long>(whole), share};
}

int Clamp(long index, int size) {
  return static_cast<int>(std::clamp(index, 0L, static_cast<long>(size) - 1));
}

// How output columns map onto input columns. On the exact grids a tap's share is the same for
// every column (or every other one), so each tap is a shifted read of a whole row.
enum class Grid : std::uint8_t { Same, Halve, Double, Any };

Grid GridOf(int in, int out) {
  if (in == out) return Grid::Same;
  if (in == 2 * out) return Grid::Halve;
  if (2 * in == out) return Grid::Double;
  return Grid::Any;
}

// Regular grids read rows padded with copies of their edge pixels; a farther reach than this
// takes the general path instead.
constexpr int kMaxPad = 64;

// A term of a row's weighted sum: `weight` × the padded row of `group` from pixel `shift` on.
struct Term {
  std::size_t group = 0;
  int shift = 0;
  std::uint32_t weight = 0;
};

struct Plan {
  Grid grid = Grid::Any;
  int pad = 0;
  // Each group: the dy of the bilinear rows blended and added into one row before the row's
  // horizontal terms are taken.
  std::vector<std::vector<float>> groups;
  std::array<std::vector<Term>, 2> phases;  // Grid::Double has two, the others one
  std::vector<GatherTap> columns;           // Grid::Any: columnsPerPixel for each output column
  std::size_t columnsPerPixel = 0;
  std::uint32_t blendUnit = 1;  // 64 when the blends are in 64ths
  std::uint32_t total = 0;      // Σ tap weights
  // Every share a quarter both ways and few taps: sums in 16 bits, twice the lanes (they come
  // out the same).
  bool narrow = false;
};

constexpr std::uint32_t kQuarter = 64;
constexpr std::uint32_t kMaxNarrowTaps = 16;

// Terms with the same row and shift added together, none of weight 0.
void AddTerm(std::vector<Term>& terms, Term term) {
  if (term.weight == 0) return;
  for (Term& t : terms) {
    if (t.group == term.group && t.shift == term.shift) {
      t.weight += term.weight;
      return;
    }
  }
  terms.push_back(term);
}

// Where output pixel `phase` of a regular grid's period falls, relative to its first input
// pixel (x on Same, 2x on Halve, m for 2m + phase on Double).
double GridBase(Grid grid, int phase) {
  if (grid == Grid::Same) return 0.0;
  if (grid == Grid::Halve) return 0.5;
  return 0.5 * phase - 0.25;
}

int PhasesOf(Grid grid) { return grid == Grid::Double ? 2 : 1; }

// Whether every row of a regular vertical grid blends in quarters.
bool RowsInQuarters(int inHeight, int outHeight, const std::vector<float>& rowOffsets) {
  const Grid grid = GridOf(inHeight, outHeight);
  if (grid == Grid::Any) return false;
  for (int phase = 0; phase < PhasesOf(grid); ++phase) {
    for (const float dy : rowOffsets) {
      if (SplitAt(GridBase(grid, phase) + dy).share % kQuarter != 0) return false;
    }
  }
  return true;
}

// Rows whose horizontal terms (or, off the regular grids, whose column taps) are the same become
// one group.
void MergeGroups(Plan& plan, const std::vector<float>& rowOffsets) {
  const auto signatureOf = [&plan](std::size_t group) {
    std::vector<std::tuple<std::size_t, std::int64_t, std::uint32_t>> terms;
    for (std::size_t phase = 0; phase < plan.phases.size(); ++phase) {
      for (const Term& t : plan.phases[phase]) {
        if (t.group == group) terms.emplace_back(phase, t.shift, t.weight);
      }
    }
    std::sort(terms.begin(), terms.end());
    for (std::size_t i = 0; i < plan.columns.size(); ++i) {
      const GatherTap& t = plan.columns[i];
      if (t.group == group) terms.emplace_back(i / plan.columnsPerPixel, t.column, t.weight);
    }
    return terms;
  };
  std::vector<std::size_t> mergedInto(rowOffsets.size());
  std::vector<std::size_t> firsts;
  for (std::size_t g = 0; g < rowOffsets.size(); ++g) {
    const auto found = std::find_if(firsts.begin(), firsts.end(), [&](std::size_t first) {
      return signatureOf(first) == signatureOf(g);
    });
    if (found == firsts.end()) {
      mergedInto[g] = firsts.size();
      firsts.push_back(g);
      plan.groups.push_back({rowOffsets[g]});
    } else {
      mergedInto[g] = static_cast<std::size_t>(found - firsts.begin());
      plan.groups[mergedInto[g]].push_back(rowOffsets[g]);
    }
  }
  const auto kept = [&](std::size_t group) { return firsts[mergedInto[group]] == group; };
  for (auto& terms : plan.phases) {
    std::vector<Term> merged;
    for (const Term& t : terms) {
      if (kept(t.group)) merged.push_back({mergedInto[t.group], t.shift, t.weight});
    }
    terms = std::move(merged);
  }
  if (plan.columns.empty()) return;
  std::vector<GatherTap> merged;
  for (const GatherTap& t : plan.columns) {
    if (kept(t.group)) {
      merged.push_back({static_cast<std::uint32_t>(mergedInto[t.group]), t.column, t.weight});
    }
  }
  plan.columnsPerPixel = merged.size() / (plan.columns.size() / plan.columnsPerPixel);
  plan.columns = std::move(merged);
}

// The horizontal terms on a regular grid, or false where they reach too far for it.
bool PlanGrid(Plan& plan, std::span<const Tap> taps, const std::vector<std::size_t>& groupOf) {
  int reach = 0;
  for (int phase = 0; phase < PhasesOf(plan.grid); ++phase) {
    for (std::size_t k = 0; k < taps.size(); ++k) {
      const Split at = SplitAt(GridBase(plan.grid, phase) + taps[k].dx);
      reach = static_cast<int>(
          std::max<long>({static_cast<long>(reach), std::labs(at.first), std::labs(at.first + 1)}));
      if (reach > kMaxPad) return false;
      auto& terms = plan.phases[static_cast<std::size_t>(phase)];
      AddTerm(terms, {groupOf[k], static_cast<int>(at.first), taps[k].weight * (256 - at.share)});
      AddTerm(terms, {groupOf[k], static_cast<int>(at.first) + 1, taps[k].weight * at.share});
    }
  }
  plan.pad = (reach + 2) & ~1;  // even, so that halving keeps each column's parity
  return true;
}

// Every output column's taps, read from anywhere in the row.
void PlanColumns(Plan& plan, int inWidth, int outWidth, std::span<const Tap> taps,
                 const std::vector<std::size_t>& groupOf) {
  const double scale = static_cast<double>(inWidth) / static_cast<double>(outWidth);
  plan.columnsPerPixel = 2 * taps.size();
  plan.columns.reserve(plan.columnsPerPixel * static_cast<std::size_t>(outWidth));
  for (int x = 0; x < outWidth; ++x) {
    for (std::size_t k = 0; k < taps.size(); ++k) {
      const double position = (x + 0.5) * scale + taps[k].dx - 0.5;
      const Split at = SplitAt(std::clamp(position, -2.0, inWidth + 1.0));
      const auto group = static_cast<std::uint32_t>(groupOf[k]);
      plan.columns.push_back({group, static_cast<std::uint32_t>(Clamp(at.first, inWidth)),
                              taps[k].weight * (256 - at.share)});
      plan.columns.push_back({group, static_cast<std::uint32_t>(Clamp(at.first + 1, inWidth)),
                              taps[k].weight * at.share});
    }
  }
}

Plan MakePlan(int inWidth, int inHeight, int outWidth, int outHeight, std::span<const Tap> taps) {
  Plan plan;
  std::vector<float> rowOffsets;
  std::vector<std::size_t> groupOf;
  for (const Tap& tap : taps) {
    plan.total += tap.weight;
    const auto found = std::find(rowOffsets.begin(), rowOffsets.end(), tap.dy);
    groupOf.push_back(static_cast<std::size_t>(found - rowOffsets.begin()));
    if (found == rowOffsets.end()) rowOffsets.push_back(tap.dy);
  }
  plan.grid = GridOf(inWidth, outWidth);
  if (plan.grid != Grid::Any && !PlanGrid(plan, taps, groupOf)) {
    plan.grid = Grid::Any;
    plan.phases = {};
  }
  if (plan.grid == Grid::Any) PlanColumns(plan, inWidth, outWidth, taps, groupOf);
  // Rows that all blend in quarters are blended in 64ths, and rows with the same horizontal
  // taps added; the horizontal weights take the 64 back, or with few taps in quarters
  // themselves, the sums stay in 16 bits.
  if (!RowsInQuarters(inHeight, outHeight, rowOffsets)) {
    for (const float dy : rowOffsets) plan.groups.push_back({dy});
    return plan;
  }
  plan.blendUnit = kQuarter;
  plan.narrow = plan.grid != Grid::Any && plan.total <= kMaxNarrowTaps;
  for (const auto& terms : plan.phases) {
    for (const Term& t : terms) plan.narrow = plan.narrow && t.weight % kQuarter == 0;
  }
  MergeGroups(plan, rowOffsets);
  if (!plan.narrow) {
    for (auto& terms : plan.phases) {
      for (Term& t : terms) t.weight *= kQuarter;
    }
    for (GatherTap& t : plan.columns) t.weight *= kQuarter;
  }
  return plan;
}

// Channels summed at a time: a multiple of any vector's lanes.
constexpr std::size_t kBlock = 64;

// A row's sums, four per pixel: 32-bit ones are Σ weight × 65536 × byte over the taps (so the
// exact value is sum / (65536 × total)); 16-bit ones, of a narrow plan, are those / 4096.
struct RowSums {
  const std::uint32_t* wide = nullptr;
  const std::uint16_t* narrow = nullptr;
};

// Calls finish(sums, unit) with the row's sums and what one step of them is worth in units of
// the 32-bit ones.
template <class F>
void WithSums(const RowSums& sums, float unit, F&& finish) {
  if (sums.narrow != nullptr) {
    finish(sums.narrow, unit * 4096.0F);
  } else {
    finish(sums.wide, unit);
  }
}

using Finish = std::function<void(int y, const RowSums& sums)>;

// Runs the taps over every output row: finish(y, sums) gets row y's sums.
void RunTaps(Bytes in, int outWidth, int outHeight, std::span<const Tap> taps,
             const Finish& finish) {
  if (in.width <= 0 || in.height <= 0 || outWidth <= 0 || outHeight <= 0) return;
  const Plan plan = MakePlan(in.width, in.height, outWidth, outHeight, taps);
  const double scaleY = static_cast<double>(in.height) / static_cast<double>(outHeight);
  const auto groups = plan.groups.size();
  const auto paddedWidth = static_cast<std::size_t>(in.width + 2 * plan.pad);
  const auto outChannels = 4 * static_cast<std::size_t>(outWidth);
  ForEachRowBand(outHeight, [&](int first, int end) {
    // Each group's row of the input: its rows blended and added, padded with its edge pixels.
    // Sums run over whole blocks of kBlock channels, into and out of kBlock spare ones at the
    // end of each buffer, so that no row ends in a slower remainder loop.
    std::vector<std::uint16_t> rows(groups * paddedWidth * 4 + kBlock);
    // Halving reads the even and the odd pixels of each as rows of their own.
    std::vector<std::uint16_t> halves(plan.grid == Grid::Halve ? rows.size() + 8 * groups : 0);
    const bool phased = plan.grid == Grid::Double;
    std::vector<std::uint32_t> sums(plan.narrow ? 0 : outChannels + kBlock);
    std::vector<std::uint32_t> phaseSums(!plan.narrow && phased ? outChannels + kBlock : 0);
    std::vector<std::uint16_t> narrowSums(plan.narrow ? outChannels + kBlock : 0);
    std::vector<std::uint16_t> narrowPhases(plan.narrow && phased ? outChannels + kBlock : 0);
    std::vector<std::pair<const std::uint16_t*, std::uint32_t>> terms;
    std::vector<std::pair<const std::uint16_t*, std::uint16_t>> narrowTerms;
    const auto row = [&](std::size_t g) { return rows.data() + g * paddedWidth * 4; };
    std::vector<const std::uint16_t*> groupRows(groups);
    for (std::size_t g = 0; g < groups; ++g) groupRows[g] = row(g);
    std::vector<std::pair<const std::uint8_t*, std::uint16_t>> blends;
    // Σ terms from channel `at` on, into the row's sums or its phases' (16 bits with the
    // weights in 64ths when narrow).
    const auto sumTerms = [&](std::size_t at, std::size_t channels, bool intoPhases) {
      const std::size_t count = (channels + kBlock - 1) / kBlock * kBlock;
      if (!plan.narrow) {
        WeightedRowSum(terms, (intoPhases ? phaseSums : sums).data() + at, count);
        return;
      }
      narrowTerms.clear();
      for (const auto& [from, weight] : terms) {
        narrowTerms.emplace_back(from, static_cast<std::uint16_t>(weight / kQuarter));
      }
      NarrowRowSum(narrowTerms, (intoPhases ? narrowPhases : narrowSums).data() + at, count);
    };
    const std::uint32_t blendUnit = plan.blendUnit;
    for (int y = first; y < end; ++y) {
      for (std::size_t g = 0; g < groups; ++g) {
        blends.clear();
        for (const float dy : plan.groups[g]) {
          const double position = (y + 0.5) * scaleY + dy - 0.5;
          const Split at = SplitAt(std::clamp(position, -2.0, in.height + 1.0));
          blends.emplace_back(in.Row(Clamp(at.first, in.height)),
                              static_cast<std::uint16_t>((256 - at.share) / blendUnit));
          if (at.share != 0) {
            blends.emplace_back(in.Row(Clamp(at.first + 1, in.height)),
                                static_cast<std::uint16_t>(at.share / blendUnit));
          }
        }
        std::uint16_t* to = row(g);
        AddRows(blends, to + 4 * static_cast<std::size_t>(plan.pad),
                4 * static_cast<std::size_t>(in.width));
        for (int p = 0; p < plan.pad; ++p) {
          std::copy_n(to + 4 * static_cast<std::size_t>(plan.pad), 4,
                      to + 4 * static_cast<std::size_t>(p));
          std::copy_n(to + 4 * (paddedWidth - static_cast<std::size_t>(plan.pad) - 1), 4,
                      to + 4 * (paddedWidth - static_cast<std::size_t>(p) - 1));
        }
      }
      if (plan.grid == Grid::Any) {
        GatherRowSum(groupRows.data(), plan.columns.data(), plan.columnsPerPixel,
                     static_cast<std::size_t>(outWidth), sums.data());
      } else if (plan.grid == Grid::Halve) {
        const std::size_t half = (paddedWidth + 1) / 2 * 4;
        for (std::size_t g = 0; g < groups; ++g) {
          const std::uint16_t* from = row(g);
          std::uint16_t* even = halves.data() + g * 2 * half;
          std::uint16_t* odd = even + half;
          SplitPixels(from, paddedWidth / 2, even, odd);
        }
        terms.clear();
        for (const Term& t : plan.phases[0]) {
          // Padded column 2x + shift + pad: its parity is the shift's, as the pad is even.
          const int column = t.shift + plan.pad;
          const std::uint16_t* base =
              halves.data() + t.group * 2 * half + ((column & 1) != 0 ? half : 0);
          terms.emplace_back(base + 4 * static_cast<std::size_t>(column >> 1), t.weight);
        }
        sumTerms(0, outChannels, false);
      } else {
        const std::size_t phaseCount = plan.grid == Grid::Double ? 2 : 1;
        const std::size_t count =
            plan.grid == Grid::Double ? 4 * static_cast<std::size_t>(in.width) : outChannels;
        for (std::size_t phase = 0; phase < phaseCount; ++phase) {
          terms.clear();
          for (const Term& t : plan.phases[phase]) {
            terms.emplace_back(row(t.group) + 4 * static_cast<std::size_t>(t.shift + plan.pad),
                               t.weight);
          }
          sumTerms(phase * count, count, phaseCount == 2);
        }
        if (phaseCount == 2 && plan.narrow) {
          InterleavePixels(narrowPhases.data(), narrowPhases.data() + count,
                           static_cast<std::size_t>(in.width), narrowSums.data());
        } else if (phaseCount == 2) {
          for (std::size_t m = 0; m < static_cast<std::size_t>(in.width); ++m) {
            std::copy_n(phaseSums.data() + 4 * m, 4, sums.data() + 8 * m);
            std::copy_n(phaseSums.data() + count + 4 * m, 4, sums.data() + 8 * m + 4);
          }
        }
      }
      finish(y, plan.narrow ? RowSums{nullptr, narrowSums.data()} : RowSums{sums.data(), nullptr});
    }
  });
}

// Each sum of `total` taps in byte units.
float ByteScale(std::uint32_t total) { return 1.0F / (65536.0F * static_cast<float>(total)); }

void RunTinted(Bytes in, MutableBytes out, std::span<const Tap> taps, engine::Color tint) {
  std::uint32_t total = 0;
  for (const Tap& t : taps) total += t.weight;
  const float unit = ByteScale(total);
  const std::array<float, 4> scale{unit * tint.r * tint.a, unit * tint.g * tint.a,
                                   unit * tint.b * tint.a, unit * tint.a};
  // Untinted, a total that is a power of two, or three times one, divides narrow sums (in
  // sixteenths of a byte per tap) in integers.
  const bool white = tint.r == 1 && tint.g == 1 && tint.b == 1 && tint.a == 1;
  const int shift = 4 + std::countr_zero(total);
  const bool byShift = white && std::has_single_bit(total);
  const bool byThirds = white && total % 3 == 0 && std::has_single_bit(total / 3);
  RunTaps(in, out.width, out.height, taps, [&](int y, const RowSums& sums) {
    if (sums.narrow != nullptr && (byShift || byThirds)) {
      const std::size_t count = 4 * static_cast<std::size_t>(out.width);
      if (byShift) {
        HalveToBytes(sums.narrow, shift, out.Row(y), count);
      } else {
        ThirdsToBytes(sums.narrow, shift, out.Row(y), count);
      }
      return;
    }
    WithSums(sums, 1.0F, [&](const auto* row, float step) {
      const std::array<float, 4> scaled{scale[0] * step, scale[1] * step, scale[2] * step,
                                        scale[3] * step};
      ScaleToBytes(row, scaled, out.Row(y), 4 * static_cast<std::size_t>(out.width));
    });
  });
}

// The Gaussian's taps as weights in 65536ths; what rounding leaves over goes to the heaviest, so
// the picture's mean is kept.
std::vector<std::pair<int, std::uint32_t>> FixedTaps(float spacing) {
  std::vector<std::pair<int, std::uint32_t>> taps;
  std::uint32_t sum = 0;
  for (const auto& [offset, weight] : GaussianTaps(spacing)) {
    const auto w = static_cast<std::uint32_t>(std::lround(weight * 65536.0F));
    if (w == 0) continue;
    taps.emplace_back(offset, w);
    sum += w;
  }
  if (taps.empty()) return {{0, 65536}};
  auto heaviest = std::max_element(
      taps.begin(), taps.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  heaviest->second = heaviest->second + 65536 - sum;
  return taps;
}

// The weighted rows summed into `out`; a single row (of weight 65536) is copied.
void SumRows(const std::vector<std::pair<const std::uint8_t*, std::uint16_t>>& rows,
             std::uint8_t* out, std::size_t count) {
  if (rows.size() == 1) {
    std::copy_n(rows[0].first, count, out);
    return;
  }
  WeightedRowSum(rows, out, count);
}

// The largest threshold or intensity the integer finishes take (in 4096ths, within 15 bits).
constexpr float kMaxSixteenthsFactor = 7.99F;

bool Empty(Bytes in, MutableBytes out) {
  return in.data == nullptr || out.data == nullptr || in.width <= 0 || in.height <= 0 ||
         out.width <= 0 || out.height <= 0;
}

}  // namespace

Bytes BytesOf(const engine::RenderTexture& texture) {
  if (texture.pixels().empty()) return {};
  return {reinterpret_cast<const std::uint8_t*>(texture.pixels().data()), texture.width(),
          texture.height()};
}

MutableBytes BytesOf(engine::RenderTexture& texture) {
  if (texture.pixels().empty()) return {};
  return {reinterpret_cast<std::uint8_t*>(texture.pixels().data()), texture.width(),
          texture.height()};
}

void KawaseDown(Bytes in, MutableBytes out, float offset, engine::Color tint) {
  if (Empty(in, out)) return;
  const float h = 0.5F * offset;
  const std::array<Tap, 5> taps{{{0, 0, 4}, {-h, -h, 1}, {h, -h, 1}, {-h, h, 1}, {h, h, 1}}};
  RunTinted(in, out, taps, tint);
}

void KawaseUp(Bytes in, MutableBytes out, float offset, engine::Color tint) {
  if (Empty(in, out)) return;
  const float h = 0.5F * offset;
  const std::array<Tap, 8> taps{{{-offset, 0, 1},
                                 {offset, 0, 1},
                                 {0, -offset, 1},
                                 {0, offset, 1},
                                 {-h, -h, 2},
                                 {h, -h, 2},
                                 {-h, h, 2},
                                 {h, h, 2}}};
  RunTinted(in, out, taps, tint);
}

void BoxDownsample(Bytes in, MutableBytes out, engine::Color tint) {
  if (Empty(in, out)) return;
  if (in.width == out.width && in.height == out.height) {
    RunTinted(in, out, std::array<Tap, 1>{{{0, 0, 1}}}, tint);
    return;
  }
  const float qx = 0.25F * static_cast<float>(in.width) / static_cast<float>(out.width);
  const float qy = 0.25F * static_cast<float>(in.height) / static_cast<float>(out.height);
  RunTinted(in, out, std::array<Tap, 4>{{{-qx, -qy, 1}, {qx, -qy, 1}, {-qx, qy, 1}, {qx, qy, 1}}},
            tint);
}

void GaussianVertical(Bytes in, MutableBytes out, float spacing) {
  if (Empty(in, out) || in.width != out.width || in.height != out.height) return;
  const auto taps = FixedTaps(spacing);
  ForEachRowBand(in.height, [&](int first, int end) {
    std::vector<std::pair<const std::uint8_t*, std::uint16_t>> rows(taps.size());
    for (int y = first; y < end; ++y) {
      for (std::size_t t = 0; t < taps.size(); ++t) {
        rows[t] = {in.Row(std::clamp(y + taps[t].first, 0, in.height - 1)),
                   static_cast<std::uint16_t>(taps[t].second)};
      }
      SumRows(rows, out.Row(y), 4 * static_cast<std::size_t>(in.width));
    }
  });
}

void GaussianHorizontal(Bytes in, MutableBytes out, float spacing) {
  if (Empty(in, out) || in.width != out.width || in.height != out.height) return;
  const auto taps = FixedTaps(spacing);
  int pad = 0;
  for (const auto& tap : taps) pad = std::max(pad, std::abs(tap.first));
  const auto width = static_cast<std::size_t>(in.width);
  ForEachRowBand(in.height, [&](int first, int end) {
    std::vector<std::uint8_t> padded((width + 2 * static_cast<std::size_t>(pad)) * 4);
    std::vector<std::pair<const std::uint8_t*, std::uint16_t>> rows(taps.size());
    for (std::size_t t = 0; t < taps.size(); ++t) {
      rows[t] = {padded.data() + 4 * static_cast<std::size_t>(pad + taps[t].first),
                 static_cast<std::uint16_t>(taps[t].second)};
    }
    for (int y = first; y < end; ++y) {
      const std::uint8_t* row = in.Row(y);
      std::uint8_t* middle = padded.data() + 4 * static_cast<std::size_t>(pad);
      std::copy_n(row, 4 * width, middle);
      for (int p = 0; p < pad; ++p) {
        std::copy_n(row, 4, padded.data() + 4 * static_cast<std::size_t>(p));
        std::copy_n(row + 4 * (width - 1), 4, middle + 4 * (width + static_cast<std::size_t>(p)));
      }
      SumRows(rows, out.Row(y), 4 * width);
    }
  });
}

void BrightPass(Bytes in, MutableBytes out, float threshold) {
  if (Empty(in, out)) return;
  const float unit = ByteScale(1);
  RunTaps(
      in, out.width, out.height, std::array<Tap, 1>{{{0, 0, 1}}}, [&](int y, const RowSums& sums) {
        if (sums.narrow != nullptr && threshold < kMaxSixteenthsFactor) {
          // One tap: narrow sums are sixteenths of a byte.
          BrightInSixteenths(sums.narrow, threshold, out.Row(y),
                             4 * static_cast<std::size_t>(out.width));
          return;
        }
        WithSums(sums, unit, [&](const auto* row, float step) {
          BrightToBytes(row, step, threshold, out.Row(y), 4 * static_cast<std::size_t>(out.width));
        });
      });
}

void BloomCombine(Bytes main, Bytes bloom, MutableBytes out, float intensity) {
  if (Empty(main, out)) return;
  const int width = std::min(main.width, out.width);
  const int height = std::min(main.height, out.height);
  if (bloom.data == nullptr || bloom.width <= 0 || bloom.height <= 0) {
    for (int y = 0; y < height; ++y) {
      std::copy_n(main.Row(y), 4 * static_cast<std::size_t>(width), out.Row(y));
    }
    return;
  }
  const float glowScale = ByteScale(1) * intensity;
  RunTaps(bloom, main.width, main.height, std::array<Tap, 1>{{{0, 0, 1}}},
          [&](int y, const RowSums& sums) {
            if (y >= height) return;
            if (sums.narrow != nullptr && intensity < kMaxSixteenthsFactor) {
              // One tap: narrow sums are sixteenths of a byte.
              AddGlowInSixteenths(main.Row(y), sums.narrow, intensity, out.Row(y),
                                  4 * static_cast<std::size_t>(width));
              return;
            }
            WithSums(sums, glowScale, [&](const auto* row, float step) {
              AddGlow(main.Row(y), row, step, out.Row(y), 4 * static_cast<std::size_t>(width));
            });
          });
}

}  // namespace effects
