// The dealing strategies: one per pattern family, all on one scheme (read the row, admit the
// forms whose candidates exist and whose pick-ups fit the tray, pick one at random, take it).
#include <cstdlib>
#include <functional>
#include <string>

#include "levelgen/hard_config.hpp"
#include "levelgen/strict_generate_new.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/random.hpp"

namespace {

constexpr int kDrawTests = 100;
constexpr const char* kDoubleTrace = "------------------------------------:";

int Draw(std::size_t n) { return engine::Random::Range(0, static_cast<int>(n)); }

// The list must not be empty: Draw would return 0 for it and the index would be out of range.
// Callers check before they draw.
Node* DrawFrom(const StrictGenerateNew::Candidates& list) {
  return list[static_cast<std::size_t>(Draw(list.size()))];
}

// Fails when the tiles share an active cover, when one covers the other, or when both are the same
// tile. Only for independent targets do the pick-ups add up without overlap, as the budget tests
// assume.
bool Independent(const Node* a, const Node* b) {
  return !a->ActivePresets.Intersects(b->ActivePresets);
}

engine::Vector4 Pattern(int x, int y, int z, int w) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
          static_cast<float>(w)};
}

// A way of making a triple from a table entry. It reports whether it dealt; a form that draws
// and gives up has taken nothing.
using Form = std::function<bool()>;

// Tries the forms once each, from a random start, wrapping around.
bool TryForms(const std::vector<Form>& forms) {
  // One draw whatever happens next: with three forms and k = 2 the order is 2, 0, 1.
  const int k = Draw(forms.size());
  for (std::size_t i = 0; i < forms.size(); ++i)
    if (forms[(static_cast<std::size_t>(k) + i) % forms.size()]()) return true;
  return false;
}

}  // namespace

bool StrictGenerateNew::PairDraw(const Candidates& c1, const Candidates& c2, Node*& t1, Node*& t2) {
  for (int drawing = 1;; ++drawing) {
    t1 = DrawFrom(c1);
    t2 = DrawFrom(c2);
    // Checked after drawing, so giving up has still advanced the generator for the last pair.
    // Moving the test up would change the draws that follow, and with them the level a seed gives.
    if (drawing > kDrawTests) return false;
    if (Independent(t1, t2)) return true;
  }
}

bool StrictGenerateNew::TripleDraw(const Candidates& c1, const Candidates& c2, const Candidates& c3,
                                   Node*& t1, Node*& t2, Node*& t3) {
  for (int drawing = 1;; ++drawing) {
    t1 = DrawFrom(c1);
    t2 = DrawFrom(c2);
    t3 = DrawFrom(c3);
    if (drawing > kDrawTests) return false;
    // All three pairs are tested, since independence of two pairs says nothing about the third.
    if (Independent(t1, t2) && Independent(t1, t3) && Independent(t3, t2)) return true;
  }
}

bool StrictGenerateNew::DealCard(int hard, bool reTry) {
  // The double has first call. It declines at once on a retry, which leaves the three families
  // below.
  if (DealCardDouble(hard, static_cast<int>(Hand_Nodes.size()), reTry)) return true;
  // A random family starts and the others follow in turn: a = 2 tries DealCard3, DealCard1,
  // DealCard2.
  const int a = Draw(3);
  for (int i = 0; i < 3; ++i) {
    const int hand = static_cast<int>(Hand_Nodes.size());
    bool dealt = false;
    switch ((a + i) % 3) {
      case 0:
        dealt = DealCard1(hard, hand, reTry);
        break;
      case 1:
        dealt = DealCard2(hard, hand, reTry);
        break;
      default:
        dealt = DealCard3(hard, hand, reTry);
        break;
    }
    if (dealt) return true;
  }
  return false;
}

bool StrictGenerateNew::DealCard1(int hard, int Hand, bool reTry) {
  const auto& row = HardConfig::Hard1().at(static_cast<std::size_t>(hard));
  if (row.empty()) return false;
  const int budget = kTraySize - Hand;
  Candidates pool;
  std::vector<int> depthOf;
  for (const int d : row) {
    // The size of an entry is the tray room it needs; its sign matters only to GetNodes. With 4
    // tiles in hand the budget is 3, so 3 and -3 pass while 4 and -4 are skipped.
    if (std::abs(d) > budget) continue;
    const Candidates found = GetNodes(d, reTry);
    pool.insert(pool.end(), found.begin(), found.end());
    // Kept parallel to pool, so the index drawn below also gives the depth to record. The draw is
    // over tiles, not depths, so a depth with many candidates is chosen more often.
    depthOf.insert(depthOf.end(), found.size(), d);
  }
  if (pool.empty()) return false;
  const auto r = static_cast<std::size_t>(Draw(pool.size()));
  // One target only, so the other two tiles of the triple come from those lifted off it.
  StackCard(pool[r], 2);
  RecordHardCongfig.push_back(Pattern(depthOf[r], 0, 0, 0));
  return true;
}

bool StrictGenerateNew::DealCard2(int hard, int Hand, bool reTry) {
  const auto& row = HardConfig::Hard2().at(static_cast<std::size_t>(hard));
  // An empty row draws 0 and skips the loop, so the modulo never sees a zero size.
  const int a = Draw(row.size());
  for (std::size_t i = 0; i < row.size(); ++i) {
    const auto& entry = row[(static_cast<std::size_t>(a) + i) % row.size()];
    if (DealerForms2(entry.x, entry.y, Hand, reTry)) return true;
  }
  return false;
}

// Tries one table entry in up to two ways: a waiting hand tile in place of the second target, or
// two targets from the board. Returns false without a draw when neither is admitted, and DealCard2
// moves on to the next entry.
bool StrictGenerateNew::DealerForms2(int x, int y, int Hand, bool reTry) {
  const int budget = kTraySize - Hand;
  const Candidates c1 = GetNodes(x, reTry);
  const Candidates c2 = GetNodes(y, reTry);
  std::vector<Form> forms;
  // A hand tile already occupies its place, so only x needs room. With 3 in hand the budget is 4:
  // x = 4, y = 1 passes here but fails the two-target test below, which needs 5.
  if (Hand > 0 && y == 1 && std::abs(x) <= budget && !c1.empty()) {
    forms.emplace_back([&] {
      // Taken before StackCard adds covering tiles to the hand, so the tile comes from those that
      // were already waiting.
      TakeHandTile();
      StackCard(DrawFrom(c1), 1);
      RecordHardCongfig.push_back(Pattern(x, y, 0, 0));
      return true;
    });
  }
  if (std::abs(x) + std::abs(y) <= budget && !c1.empty() && !c2.empty()) {
    forms.emplace_back([&] {
      Node* t1 = nullptr;
      Node* t2 = nullptr;
      // Drawn before anything is taken, so giving up leaves the board untouched for the next form.
      if (!PairDraw(c1, c2, t1, t2)) return false;
      // Two targets and one tile lifted off the first make three.
      StackCard(t1, 1);
      StackCard(t2, 0);
      RecordHardCongfig.push_back(Pattern(x, y, 0, 0));
      return true;
    });
  }
  return !forms.empty() && TryForms(forms);
}

bool StrictGenerateNew::DealCard3(int hard, int Hand, bool reTry) {
  const auto& row = HardConfig::Hard3().at(static_cast<std::size_t>(hard));
  const int a = Draw(row.size());
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (DealerForms3(row[(static_cast<std::size_t>(a) + i) % row.size()], Hand, reTry)) return true;
  }
  return false;
}

// Admits up to four forms for one entry, which differ in how many tiles come from the hand: one,
// two, three or none. An entry of 1 is what a hand tile may stand in for, and it then needs no
// room.
bool StrictGenerateNew::DealerForms3(const engine::Vector3Int& entry, int Hand, bool reTry) {
  const int x = entry.x;
  const int y = entry.y;
  const int z = entry.z;
  const int budget = kTraySize - Hand;
  const Candidates cx = GetNodes(x, reTry);
  const Candidates cy = GetNodes(y, reTry);
  const Candidates cz = GetNodes(z, reTry);
  const auto record = [&] { RecordHardCongfig.push_back(Pattern(x, y, z, 0)); };
  std::vector<Form> forms;
  if (Hand > 0 && z == 1 && std::abs(x) + std::abs(y) <= budget && !cx.empty() && !cy.empty()) {
    forms.emplace_back([&] {
      Node* t1 = nullptr;
      Node* t2 = nullptr;
      // The pair is settled before the hand is touched, because a failed draw must not have used
      // up a hand tile.
      if (!PairDraw(cx, cy, t1, t2)) return false;
      TakeHandTile();
      StackCard(t1, 0);
      StackCard(t2, 0);
      record();
      return true;
    });
  }
  if (Hand > 1 && y == 1 && z == 1 && std::abs(x) <= budget && !cx.empty()) {
    forms.emplace_back([&] {
      TakeHandTile();
      TakeHandTile();
      StackCard(DrawFrom(cx), 0);
      record();
      return true;
    });
  }
  // Lifts nothing, so neither budget nor candidates are checked. It is held back until at most 9
  // tiles remain outside the hand: 6 in the stack and 3 in the deck qualify, 7 and 3 do not.
  if (x == 1 && y == 1 && z == 1 && Hand > 2 && StackCount + DeckCount <= 9) {
    forms.emplace_back([&] {
      TakeHandTile();
      TakeHandTile();
      TakeHandTile();
      record();
      return true;
    });
  }
  // With 3 in hand the budget is 4: (2, 1, 1) fits, while (2, 2, 1) needs 5 and can only use the
  // first form, where the hand supplies the 1.
  if (std::abs(x) + std::abs(y) + std::abs(z) <= budget && !cx.empty() && !cy.empty() &&
      !cz.empty()) {
    forms.emplace_back([&] {
      Node* t1 = nullptr;
      Node* t2 = nullptr;
      Node* t3 = nullptr;
      if (!TripleDraw(cx, cy, cz, t1, t2, t3)) return false;
      StackCard(t1, 0);
      StackCard(t2, 0);
      StackCard(t3, 0);
      record();
      return true;
    });
  }
  return !forms.empty() && TryForms(forms);
}

// Deals a triple from the HardDouble row and, where the entry asks for it, a second one made of
// two hand tiles and one further tile. Not used on retries.
bool StrictGenerateNew::DealCardDouble(int hard, int Hand, bool reTry) {
  if (reTry) return false;
  const auto& row = HardConfig::HardDouble().at(static_cast<std::size_t>(hard));
  if (row.empty()) return false;
  const int budget = kTraySize - Hand;

  // Every entry's forms go into one pool. Each form keeps the candidates found here, even
  // when an earlier form has dealt since.
  struct DoubleForm {
    int kind;  // 0 single, 1 pair, 2 triple
    int x, y, z, w;
    Candidates cx, cy, cz;
  };
  std::vector<DoubleForm> forms;
  // Only x, y and z are weighed against the budget; w describes the second triple and plays no
  // part in admission.
  for (const auto& entry : row) {
    const int x = static_cast<int>(entry.x);
    const int y = static_cast<int>(entry.y);
    const int z = static_cast<int>(entry.z);
    const int w = static_cast<int>(entry.w);
    const Candidates cx = GetNodes(x, false);
    const Candidates cy = GetNodes(y, false);
    const Candidates cz = GetNodes(z, false);
    if (y == 0 && z == 0 && std::abs(x) <= budget && !cx.empty())
      forms.push_back({0, x, y, z, w, cx, {}, {}});
    if (z == 0 && std::abs(x) + std::abs(y) <= budget && !cx.empty() && !cy.empty())
      forms.push_back({1, x, y, z, w, cx, cy, {}});
    if (std::abs(x) + std::abs(y) + std::abs(z) <= budget && !cx.empty() && !cy.empty() &&
        !cz.empty())
      forms.push_back({2, x, y, z, w, cx, cy, cz});
  }
  if (forms.empty()) return false;

  const int b = Draw(forms.size());
  for (std::size_t i = 0; i < forms.size(); ++i) {
    const DoubleForm& form = forms[(static_cast<std::size_t>(b) + i) % forms.size()];
    Node* t1 = nullptr;
    Node* t2 = nullptr;
    Node* t3 = nullptr;
    bool dealt = true;
    if (form.kind == 0) {
      StackCard(DrawFrom(form.cx), 2);
    } else if (form.kind == 1) {
      dealt = PairDraw(form.cx, form.cy, t1, t2);
      if (dealt) {
        StackCard(t1, 1);
        StackCard(t2, 0);
      }
    } else {
      dealt = TripleDraw(form.cx, form.cy, form.cz, t1, t2, t3);
      if (dealt) {
        StackCard(t1, 0);
        StackCard(t2, 0);
        StackCard(t3, 0);
      }
    }
    if (dealt) RecordHardCongfig.push_back(Pattern(form.x, form.y, form.z, form.w));
    // Only a negative w asks for a second triple: w = -2 gives e = 2, and the lookup below is then
    // GetNodes(-2). A form that did not deal gets -1.
    const int e = dealt ? -form.w : -1;
    if (e < 1 || Hand_Nodes.size() < 2) continue;

    const Candidates deck = GetNodes(-e, true);
    // Without a tile for the second triple the first one stands, and the caller advances M_Card as
    // after a single deal.
    if (deck.empty()) return true;
    // The first triple used the current id, so the second needs its own. Starting from 5, the
    // triples get 5 and 6, and the caller moves on to 7.
    M_Card += 1;
    for (int h = 0; h < 2; ++h) {
      // The size is read again for each draw because the hand has shrunk: from a hand of two, the
      // second draw has one choice.
      const auto r = static_cast<std::size_t>(Draw(Hand_Nodes.size()));
      Node* tile = Hand_Nodes.RemoveAt(r);
      SetCard(tile);
      engine::Log::Info(kDoubleTrace + std::to_string(tile->Test_Index));
    }
    Node* deckTile = DrawFrom(deck);
    // The third tile of the second triple; with 0, none of the tiles lifted off it receives this
    // id.
    StackCard(deckTile, 0);
    // Records the second triple here, since DoRandom adds only one entry per successful call. The
    // zero pattern keeps RecordHardCongfig in step, as the entry's own pattern was stored with the
    // first triple.
    RecordOffsetHard.push_back(hard);
    RecordHards.push_back(hard);
    RecordHardCongfig.push_back({0, 0, 0, 0});
    engine::Log::Info(kDoubleTrace + std::to_string(deckTile->Test_Index));
    return true;
  }
  return false;
}
