#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Text assets read from a content source folder, which mirrors asset addresses: the asset
// "Assets/LuaScripts/ui/panel.lua.txt" is the file <folder>/Assets/LuaScripts/ui/panel.lua.txt.
// What `pilewise replay` gives the analyser's module loader when there is no content system
// behind it. Addresses come from scripts, so none reaches outside the folder (through "..", an
// absolute path or a link); such an address, like one with no file, has no asset.
class FolderTextAssets {
 public:
  // Larger files are not taken for module texts.
  static constexpr std::size_t kMaxAssetBytes = std::size_t{16} << 20;

  explicit FolderTextAssets(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // The text of the asset at `address`, or none.
  std::optional<std::string> operator()(std::string_view address) const;

 private:
  std::filesystem::path folder_;
};
