// Recolouring: folds the triple ids of a generation onto a number of kinds.
#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "levelgen/strict_generate_new.hpp"
#include "platform/engine/log.hpp"

namespace {

constexpr std::int32_t kFar = 1111;
constexpr std::int32_t kClashDistance = 8;

// A square table of integers whose accesses fail like a list's index error.
class Table {
 public:
  Table(std::size_t side, std::int32_t fill) : side_(side), cells_(side * side, fill) {}
  std::int32_t& at(std::size_t row, std::size_t column) {
    if (row >= side_ || column >= side_) {
      throw std::out_of_range("distance table index (" + std::to_string(row) + ", " +
                              std::to_string(column) + ") beyond " + std::to_string(side_));
    }
    return cells_[row * side_ + column];
  }

 private:
  std::size_t side_;
  std::vector<std::int32_t> cells_;
};

// How far up one has to dig from a tile of the layout as it stood at initialisation. Per tile
// it keeps how many of its covers lie on each layer above it and the lowest Card among them,
// so that a distance costs a few steps instead of walks over the covers.
class CoverDistance {
 public:
  CoverDistance(const StrictGenerateNew::NodeOwner& nodes, std::int32_t maxDeep)
      : maxDeep_(maxDeep),
        perLayer_(nodes.size()),
        lowestCard_(nodes.size(), 0),
        covered_(nodes.size(), 0) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const Node& a = *nodes[i];
      auto& layers = perLayer_[i];
      layers.assign(static_cast<std::size_t>(std::max(0, maxDeep - a.Deep)), 0);
      for (const Node* p : a.Presets) {
        if (p->Deep > a.Deep && p->Deep <= maxDeep)
          ++layers[static_cast<std::size_t>(p->Deep - a.Deep - 1)];
        if (covered_[i] == 0 || p->Card < lowestCard_[i]) lowestCard_[i] = p->Card;
        covered_[i] = 1;
      }
    }
  }

  // Layer by layer from the one above `a`: negative when `b` covers `a`, and the walk stops at
  // the first layer once some cover of `a` has a Card of at most `g` (both tests look at all
  // covers, so they decide at the first layer).
  std::int32_t operator()(const Node& a, const Node& b, std::int32_t g) const {
    const auto i = static_cast<std::size_t>(a.key());
    std::int32_t result = 1;
    for (std::int32_t layer = a.Deep + 1; layer <= maxDeep_; ++layer) {
      const std::int32_t count = perLayer_[i][static_cast<std::size_t>(layer - a.Deep - 1)];
      if (a.Presets.Contains(&b)) return -(result + count);
      result += count;
      if (hasCovers(i) && lowestCard_[i] <= g) return result;
    }
    return result;
  }

 private:
  bool hasCovers(std::size_t i) const { return covered_[i] != 0; }

  std::int32_t maxDeep_;
  std::vector<std::vector<std::int32_t>> perLayer_;
  std::vector<std::int32_t> lowestCard_;
  std::vector<char> covered_;
};

}  // namespace

void StrictGenerateNew::Mod14(std::int32_t m14) {
  try {
    const std::size_t n = RecordNodes.size();
    const std::size_t r = RecordHards.size();
    const auto tileAt = [&](std::size_t index) -> Node* { return RecordNodes.at(index); };
    const auto layoutIndex = [](const Node* node) {
      return static_cast<std::size_t>(node->Test_Index);
    };

    for (std::size_t k = 0; 3 * k < n; ++k) {
      Node* a = tileAt(3 * k);
      Node* b = tileAt(3 * k + 1);
      Node* c = tileAt(3 * k + 2);
      const engine::Vector4 pattern = RecordHardCongfig.at(k);
      a->HardConfig = pattern;
      b->HardConfig = pattern;
      c->HardConfig = pattern;
      const auto fa = static_cast<float>(a->Test_Index);
      const auto fb = static_cast<float>(b->Test_Index);
      const auto fc = static_cast<float>(c->Test_Index);
      a->OtherNodeId = {fb, fc};
      b->OtherNodeId = {fa, fc};
      c->OtherNodeId = {fb, fa};
    }

    Table tiles(n, 0);
    const CoverDistance cd(Select_Nodes, NodeMaxDeep);
    for (std::size_t u = 0; u < Select_Nodes.size(); ++u) {
      for (std::size_t v = u + 1; v < Select_Nodes.size(); ++v) {
        const std::int32_t cardU = L_Nodes.at(u)->Card;
        const std::int32_t cardV = L_Nodes.at(v)->Card;
        if (cardU == cardV) continue;
        const std::int32_t g = std::min(cardU, cardV) - 1;
        const std::int32_t d = cd(*Select_Nodes[u], *Select_Nodes[v], g);
        const std::int32_t f = cd(*Select_Nodes[v], *Select_Nodes[u], g);
        const std::int32_t distance = d < 0 ? -d : f < 0 ? -f : d + f;
        tiles.at(u, v) = distance;
        tiles.at(v, u) = distance;
      }
    }

    Table triples(r, kFar);
    const auto tripleTiles = [&](std::size_t t) {
      return std::array<std::size_t, 3>{layoutIndex(tileAt(3 * t)), layoutIndex(tileAt(3 * t + 1)),
                                        layoutIndex(tileAt(3 * t + 2))};
    };
    const auto closest = [&](const std::array<std::size_t, 3>& from,
                             const std::array<std::size_t, 3>& to, std::int32_t best) {
      for (const std::size_t m : from)
        for (std::size_t p = 0; p < 3; ++p)
          for (std::size_t q = p + 1; q < 3; ++q)
            best = std::min(best, tiles.at(m, to[p]) + tiles.at(m, to[q]) - 1);
      return best;
    };
    for (std::size_t a = 0; a < r; ++a) {
      const auto tilesA = tripleTiles(a);
      for (std::size_t b = a; b < r; ++b) {
        const auto tilesB = tripleTiles(b);
        const std::int32_t best = closest(tilesB, tilesA, closest(tilesA, tilesB, kFar));
        triples.at(a, b) = best;
        triples.at(b, a) = best;
      }
    }

    for (std::size_t t = 0; 3 * t < n; ++t) {
      std::int32_t d = tileAt(3 * t)->Card % m14;
      if (t > 0) {
        for (std::int32_t check = 0; check < m14; ++check) {
          bool clash = false;
          for (std::size_t s = 0; s < t && !clash; ++s)
            clash = tileAt(3 * s)->Card == d && triples.at(t, s) >= kClashDistance;
          if (!clash) break;
          d = (d + 1) % m14;
        }
      }
      tileAt(3 * t)->Card = d;
      tileAt(3 * t + 1)->Card = d;
      tileAt(3 * t + 2)->Card = d;
    }

    for (Node* tile : RecordNodes) tile->Card = tile->Card % m14 + 1;
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Mod14 stopped: ") + error.what());
  }
}
