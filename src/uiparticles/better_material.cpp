/*
 * Keeps one process-wide list of material copies, searched from the front. Add either raises the
 * count of a matching entry or makes a new copy, and Remove finds the entry by the copy's pointer,
 * so each Add needs one matching Remove.
 */
#include "uiparticles/better_material.hpp"

#include <algorithm>

namespace karvo::ui_extensions {

namespace {

std::vector<BetterMaterial::MaterialBase>& Entries() {
  static std::vector<BetterMaterial::MaterialBase> entries;
  return entries;
}

}  // namespace

std::shared_ptr<engine::Material> BetterMaterial::Add(
    const std::shared_ptr<const engine::Material>& baseMat,
    const std::shared_ptr<const engine::Texture2D>& texture, int id) {
  if (baseMat == nullptr) return nullptr;
  for (MaterialBase& entry : Entries()) {
    if (entry.baseMat == baseMat && entry.texture == texture && entry.id == id) {
      ++entry.count;
      return entry.customMat;
    }
  }
  auto copy = engine::Material::Create(*baseMat);
  if (texture != nullptr) copy->SetTexture("_MainTex", texture);
  // The entry holds the base and texture too, so their addresses cannot be reused by other objects
  // while the pointers are compared.
  Entries().push_back({baseMat, texture, id, copy, 1});
  return copy;
}

void BetterMaterial::Remove(const std::shared_ptr<const engine::Material>& customMat) {
  if (customMat == nullptr) return;
  auto& entries = Entries();
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const MaterialBase& e) { return e.customMat == customMat; });
  if (found == entries.end()) return;
  // Erasing drops only the cache's own pointer; anyone still holding the copy keeps it alive.
  if (--found->count == 0) entries.erase(found);
}

const std::vector<BetterMaterial::MaterialBase>& BetterMaterial::matBase() noexcept {
  return Entries();
}

void BetterMaterial::ClearAll() { Entries().clear(); }

}  // namespace karvo::ui_extensions
