/*
 * Holds files as raw bytes in a map and decodes each on its first successful load. Add derives the
 * key, name and extension from the path; Load picks the decoder by extension and keeps the
 * resulting object in the entry for later calls.
 */
#include "platform/engine/resources.hpp"

#include <cstdint>
#include <map>
#include <span>

#include "platform/engine/text_asset.hpp"
#include "platform/engine/texture.hpp"

namespace engine {
namespace {

struct Entry {
  std::string extension;  // lower case, without the dot
  std::string name;       // the file name without its extension
  std::string bytes;
  std::shared_ptr<Object> loaded;
};

// The transparent comparison lets Load search with a string_view without building a string.
std::map<std::string, Entry, std::less<>>& entries() {
  static std::map<std::string, Entry, std::less<>> map;
  return map;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return lower;
}

}  // namespace

void Resources::Add(std::string_view path, std::string bytes) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // A dot counts only after the last slash: "v1.2/readme" has no extension, while
  // "Configs/Levels.JSON" gives key "Configs/Levels", name "Levels" and extension "json".
  const bool hasExtension =
      dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  const std::string_view key = hasExtension ? path.substr(0, dot) : path;
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  // Replacing an entry also drops its loaded object, so the next load decodes the new bytes.
  // Callers that hold the old object keep it alive.
  entries()[std::string(key)] =
      Entry{hasExtension ? Lower(path.substr(dot + 1)) : "", std::string(key.substr(nameStart)),
            std::move(bytes), nullptr};
}

void Resources::Clear() { entries().clear(); }

std::shared_ptr<Object> Resources::Load(std::string_view path) {
  const auto found = entries().find(path);
  if (found == entries().end()) return nullptr;
  Entry& entry = found->second;
  if (entry.loaded) return entry.loaded;
  if (entry.extension == "png" || entry.extension == "jpg" || entry.extension == "jpeg") {
    auto texture = std::make_shared<Texture2D>(0, 0);
    const auto* data = reinterpret_cast<const std::uint8_t*>(entry.bytes.data());
    // A failed decode is not remembered, so the next load tries again.
    if (!texture->LoadImage(std::span(data, entry.bytes.size()))) return nullptr;
    texture->set_name(entry.name);
    entry.loaded = texture;
  } else {
    entry.loaded = TextAsset::Create(entry.name, entry.bytes);
  }
  return entry.loaded;
}

}  // namespace engine
