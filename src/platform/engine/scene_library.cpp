/*
 * Maps scene names to either a parsed document or a file path, and a later entry under the same
 * name replaces the earlier one. Scanning a folder only registers paths; Get opens and parses the
 * file on each call and caches nothing, so a change on disk shows at the next call.
 */
#include "platform/engine/scene_library.hpp"

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/engine/document_error.hpp"

namespace engine {
namespace {
constexpr std::string_view kSuffix = ".scene.json";
}

void SceneLibrary::Add(std::string name, nlohmann::json document) {
  scenes_.insert_or_assign(std::move(name), std::move(document));
}

std::size_t SceneLibrary::AddFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error)
    throw std::runtime_error("cannot list scene folder '" + folder.string() +
                             "': " + error.message());
  std::size_t found = 0;
  for (const auto& entry : entries) {
    const std::string file = entry.path().filename().string();
    // The suffix has 11 characters: "Menu.scene.json" registers as "Menu", while a file called
    // just ".scene.json" is skipped because its scene name would be empty.
    if (!entry.is_regular_file() || file.size() <= kSuffix.size() || !file.ends_with(kSuffix))
      continue;
    scenes_.insert_or_assign(file.substr(0, file.size() - kSuffix.size()), entry.path());
    // Counts files, including those that replaced an entry already registered.
    ++found;
  }
  return found;
}

bool SceneLibrary::Contains(std::string_view name) const {
  return scenes_.find(name) != scenes_.end();
}

std::vector<std::string> SceneLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& [name, scene] : scenes_) out.push_back(name);
  return out;
}

nlohmann::json SceneLibrary::Get(std::string_view name) const {
  const auto found = scenes_.find(name);
  if (found == scenes_.end()) throw std::out_of_range("no scene named '" + std::string(name) + "'");
  // Returned by value, so a caller may change its document without altering the library.
  if (const auto* document = std::get_if<nlohmann::json>(&found->second)) return *document;
  const auto& path = std::get<std::filesystem::path>(found->second);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DocumentError("cannot read scene file '" + path.string() + "'");
  try {
    return nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw DocumentError("scene file '" + path.string() + "': " + e.what());
  }
}

}  // namespace engine
