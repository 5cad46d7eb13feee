/*
 * Hands out copies of materials with stencil settings written into them, sharing one copy among
 * callers that ask for the same base and settings. Add either counts another user of a stored
 * entry or makes a new one, and Remove takes a user away by the copy's pointer. All of it works on
 * one process-wide list without locking, searched from the front.
 */
#include "platform/engine/stencil_material.hpp"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

struct Entry {
  std::shared_ptr<const Material> baseMat;
  std::shared_ptr<const Material> customMat;
  int stencilId = 0;
  StencilOp operation = StencilOp::Keep;
  StencilCompare compareFunction = StencilCompare::Always;
  int colorWriteMask = 15;
  int readMask = 255;
  int writeMask = 255;
  // Add calls not yet matched by a Remove; an entry in the list has at least 1.
  int count = 0;
};

// A local static is built at first use, so the list exists even for a call made during static
// initialization.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

std::shared_ptr<const Material> StencilMaterial::Add(const std::shared_ptr<const Material>& baseMat,
                                                     int stencilId, StencilOp operation,
                                                     StencilCompare compareFunction,
                                                     int colorWriteMask, int readMask,
                                                     int writeMask) {
  if (baseMat == nullptr) return nullptr;
  for (Entry& entry : Entries()) {
    // The base is matched by identity, not content. The entry owns its base, so that address
    // cannot pass to another material while the entry lives.
    if (entry.baseMat == baseMat && entry.stencilId == stencilId && entry.operation == operation &&
        entry.compareFunction == compareFunction && entry.colorWriteMask == colorWriteMask &&
        entry.readMask == readMask && entry.writeMask == writeMask) {
      ++entry.count;
      return entry.customMat;
    }
  }
  auto copy = Material::Create(*baseMat);
  copy->set_name("Stencil Id:" + std::to_string(stencilId) + ", " + baseMat->name());
  copy->SetFloat("_Stencil", static_cast<float>(stencilId));
  copy->SetFloat("_StencilComp", static_cast<float>(compareFunction));
  copy->SetFloat("_StencilOp", static_cast<float>(operation));
  copy->SetFloat("_StencilReadMask", static_cast<float>(readMask));
  copy->SetFloat("_StencilWriteMask", static_cast<float>(writeMask));
  copy->SetFloat("_ColorMask", static_cast<float>(colorWriteMask));
  Entries().push_back({baseMat, copy, stencilId, operation, compareFunction, colorWriteMask,
                       readMask, writeMask, 1});
  return copy;
}

void StencilMaterial::Remove(const std::shared_ptr<const Material>& customMat) {
  if (customMat == nullptr) return;
  auto& entries = Entries();
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const Entry& e) { return e.customMat == customMat; });
  if (found == entries.end()) return;
  // Erasing drops only the cache's own references; a caller still holding the copy keeps it alive.
  if (--found->count == 0) entries.erase(found);
}

int StencilMaterial::entryCount() noexcept { return static_cast<int>(Entries().size()); }

// Counts are disregarded here, so a later Remove of a copy handed out before finds no entry and
// does nothing.
void StencilMaterial::ClearAll() { Entries().clear(); }

}  // namespace engine
