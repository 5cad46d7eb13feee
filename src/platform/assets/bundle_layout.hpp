#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace assets {

// Which folders of a content source become which bundles. Read from `<SRC>/bundle_layout.json`:
//
//   {"bundles": [
//     {"name": "luascripts_assets_all", "folders": ["Assets/LuaScripts"]},
//     {"name": "datas_assets_all", "folders": ["Assets/Datas"]},
//     {"name": "ui_assets_all", "folders": ["Assets/Art/UIPrefab", "Assets/Art/UIImages"]},
//     {"name": "dlc_forest", "folders": ["Assets/Art/DLCBundle/Forest"], "keys": ["forest"]},
//     {"name": "fonts_assets_all", "folders": ["Assets/Fonts"], "local": true}]}
//
// A file belongs to the bundle of the longest folder that holds it. A bundle whose name starts
// with "dlc_" is optional content: its name is a key of every asset in it, so one key finds the
// whole group. "keys" adds keys to every asset of the bundle; "local" keeps a bundle in the
// application package even in a remote build.
struct BundleLayout {
  struct Bundle {
    std::string name;
    std::vector<std::string> folders;
    std::vector<std::string> keys;
    bool local = false;
  };
  std::vector<Bundle> bundles;

  static constexpr const char* kFileName = "bundle_layout.json";

  // The layout file of `source`, or without one the script and data bundles plus one bundle
  // "<folder in lower case>_assets_all" for every other folder directly under Assets/. Throws
  // BundleError for a layout that does not read, names a bundle twice, gives an unsafe bundle
  // name or folder, lacks the script bundle, or lists a folder twice.
  static BundleLayout Of(const std::filesystem::path& source);
};

}  // namespace assets
