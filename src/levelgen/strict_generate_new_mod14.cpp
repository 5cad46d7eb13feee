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

// How far up one has to dig from a tile of the layout as it stood at initialisation. The walk
// goes layer by layer from the one above `a` up to the highest layer, but both of its tests look
// at all covers of `a`, so they decide at the first layer; what is left of the walk only adds up
// the covers on the layers above. Per tile it therefore keeps the covers on the layer directly
// above, the covers above in all, and the lowest Card among them: a distance costs a few steps,
// and neither time nor memory depends on how far apart the layers are.
class CoverDistance {
 public:
  CoverDistance(const StrictGenerateNew::NodeOwner& nodes, std::int32_t maxDeep)
      : maxDeep_(maxDeep), tiles_(nodes.size()) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const Node& a = *nodes[i];
      Tile& tile = tiles_[i];
      for (const Node* p : a.Presets) {
        const std::int64_t above = std::int64_t{p->Deep} - a.Deep;
        if (above == 1) ++tile.next;
        if (above >= 1) ++tile.above;
        if (!tile.covered || p->Card < tile.lowestCard) tile.lowestCard = p->Card;
        tile.covered = true;
      }
    }
  }

  // Negative when `b` covers `a`; a tile on the highest layer is 1 away from everything.
  std::int32_t operator()(const Node& a, const Node& b, std::int32_t g) const {
    if (a.Deep >= maxDeep_) return 1;
    const Tile& tile = tiles_[static_cast<std::size_t>(a.key())];
    if (a.Presets.Contains(&b)) return -(1 + tile.next);
    if (tile.covered && tile.lowestCard <= g) return 1 + tile.next;
    return 1 + tile.above;
  }

 private:
  struct Tile {
    std::int32_t next = 0;
    std::int32_t above = 0;
    std::int32_t lowestCard = 0;
    bool covered = false;
  };

  std::int32_t maxDeep_;
  std::vector<Tile> tiles_;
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
