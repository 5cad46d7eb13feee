#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// Scene documents by scene name: given in memory, or found as `<Name>.scene.json` in a folder
// (the packaged app folder) and read when the scene is loaded.
class SceneLibrary {
 public:
  void Add(std::string name, nlohmann::json document);
  // Registers every `<Name>.scene.json` of the folder and returns how many there were. Throws
  // std::runtime_error when the folder cannot be listed.
  std::size_t AddFolder(const std::filesystem::path& folder);

  bool Contains(std::string_view name) const;
  std::vector<std::string> names() const;
  // The scene's document. Throws std::out_of_range for an unknown name and DocumentError for a
  // file that cannot be read or parsed.
  nlohmann::json Get(std::string_view name) const;

 private:
  std::map<std::string, std::variant<nlohmann::json, std::filesystem::path>, std::less<>> scenes_;
};

}  // namespace engine
