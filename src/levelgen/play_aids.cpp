/*
 * Decides whether an aid replaces a pick that would lose, trying the aids in turn and lowering the
 * count of the one it uses.
 */
#include "levelgen/play_aids.hpp"

namespace {

// The kind with the most tiles in the tray, the first such in tray order.
std::int32_t FullestKind(const PlayTable& table) {
  std::int32_t best = -1;
  for (const std::int32_t kind : table.TrayKinds())
    if (best < 0 || table.InTray(kind) > table.InTray(best)) best = kind;
  return best;
}

}  // namespace

bool UseAidBefore(PlayTable& table, std::int32_t tile, PlayAids& left, engine::Xorshift128& random,
                  std::int32_t& banned) {
  if (!table.WouldLose(tile)) return false;
  if (left.magnet > 0 && table.Magnet(FullestKind(table))) {
    --left.magnet;
    return true;
  }
  // Recall gives -1 when the last move left nothing to take back; the count then stays and shuffle
  // gets its turn.
  if (left.recall > 0) {
    const std::int32_t recalled = table.Recall();
    if (recalled >= 0) {
      --left.recall;
      banned = recalled;
      return true;
    }
  }
  if (left.shuffle > 0) {
    --left.shuffle;
    table.Shuffle(random);
    return true;
  }
  return false;
}
