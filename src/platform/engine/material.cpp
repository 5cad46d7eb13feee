/*
 * Stores a material's named values in one map per type, with its keywords in a set beside them.
 * Setters and getters go through two shared helpers, one that overwrites or inserts and one that
 * reads with a fallback. Because the maps are separate, the same name can hold a float and a color
 * at once.
 */
#include "platform/engine/material.hpp"

namespace engine {
namespace {

// The maps compare with std::less<>, so the lookup takes the string_view as it is; a std::string
// is built only when the name is new.
template <class Map, class Value>
void Put(Map& map, std::string_view name, Value value) {
  if (auto found = map.find(name); found != map.end()) {
    found->second = std::move(value);
  } else {
    map.emplace(std::string(name), std::move(value));
  }
}

// Returns a copy, so later changes to the map don't reach the caller. A missing name gives the
// fallback and is not inserted.
template <class Map>
typename Map::mapped_type Read(const Map& map, std::string_view name,
                               typename Map::mapped_type fallback) {
  const auto found = map.find(name);
  return found == map.end() ? fallback : found->second;
}

}  // namespace

std::shared_ptr<Material> Material::Create(std::shared_ptr<const Shader> shader, std::string name) {
  auto material = Create(std::move(name));
  material->shader_ = std::move(shader);
  return material;
}

// The maps and keywords are copied, but shader and textures are held by shared pointer, so both
// materials refer to the same ones.
std::shared_ptr<Material> Material::Create(const Material& source) {
  auto material = Create(source.name());
  material->shader_ = source.shader_;
  material->floats_ = source.floats_;
  material->vectors_ = source.vectors_;
  material->colors_ = source.colors_;
  material->textures_ = source.textures_;
  material->keywords_ = source.keywords_;
  return material;
}

void Material::SetFloat(std::string_view name, float value) { Put(floats_, name, value); }
float Material::GetFloat(std::string_view name) const { return Read(floats_, name, 0.0F); }
void Material::SetVector(std::string_view name, Vector4 value) { Put(vectors_, name, value); }
Vector4 Material::GetVector(std::string_view name) const { return Read(vectors_, name, {}); }
void Material::SetColor(std::string_view name, Color value) { Put(colors_, name, value); }
Color Material::GetColor(std::string_view name) const {
  return Read(colors_, name, Color{1, 1, 1, 1});
}
void Material::SetTexture(std::string_view name, MaterialTexture texture) {
  Put(textures_, name, std::move(texture));
}
MaterialTexture Material::GetTexture(std::string_view name) const {
  return Read(textures_, name, MaterialTexture{});
}

// Tells whether a value was set under this name in any type, even one equal to the neutral value.
// Keywords don't count.
bool Material::HasProperty(std::string_view name) const {
  return floats_.contains(name) || vectors_.contains(name) || colors_.contains(name) ||
         textures_.contains(name);
}

void Material::EnableKeyword(std::string_view keyword) { keywords_.emplace(keyword); }
void Material::DisableKeyword(std::string_view keyword) {
  // Erasing through the iterator reuses the string_view lookup; a keyword that is not enabled is
  // ignored.
  if (auto found = keywords_.find(keyword); found != keywords_.end()) keywords_.erase(found);
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return keywords_.contains(keyword);
}

}  // namespace engine
