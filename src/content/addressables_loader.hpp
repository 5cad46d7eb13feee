#pragma once

#include <vector>

#include "platform/engine/object.hpp"

// The host's record of what it loaded or instantiated through the content system, so that a
// restart of the script side can release all of it. Process-wide; main thread only.
class AddressablesLoader {
 public:
  AddressablesLoader() = delete;

  // Plain assets and instances made from addresses (the interface root among them).
  static std::vector<engine::WeakRef<engine::Object>> assetList;

  // Forgets the bookkeeping without releasing anything (a new script host starts clean).
  static void Init();
  // Releases every recorded object (instances are destroyed) and empties the bookkeeping.
  static void ClearAsset();
};
