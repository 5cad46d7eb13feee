/*
 * Checks that FolderTextAssets gives the text of a file addressed below its folder, and no value
 * for a missing file, a directory, an empty address or a path that leads outside.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "replay/folder_text_assets.hpp"
#include "support/temp_dir.hpp"

namespace {

TEST(FolderTextAssetsTest, AnAddressIsAFileBelowTheFolderAndNothingOutsideIt) {
  testing_support::TempDir root;
  const auto content = root / "content";
  std::filesystem::create_directories(content / "Assets/LuaScripts/ui");
  std::ofstream(content / "Assets/LuaScripts/ui/panel.lua.txt") << "return 1";
  std::ofstream(root / "secret.txt") << "outside";
  // The link leads from inside the folder to its parent, so Assets/up/secret.txt leaves the folder
  // without any dots in the address. Checking the address as text would not notice it.
  std::filesystem::create_directory_symlink(root.path(), content / "Assets/up");
  const FolderTextAssets assets(content);

  EXPECT_EQ(assets("Assets/LuaScripts/ui/panel.lua.txt"), "return 1");
  const char* const refused[] = {
      "Assets/LuaScripts/ui/none.lua.txt", "Assets/LuaScripts/ui", "../secret.txt",
      "Assets/../../secret.txt",           "Assets/up/secret.txt", "",
  };
  for (const char* address : refused) {
    EXPECT_FALSE(assets(address).has_value()) << address;
  }
  EXPECT_FALSE(assets((root / "secret.txt").string()).has_value()) << "an absolute path";
  // A zero byte would end the name where the C library reads it, at an existing file.
  std::string zeroed = "Assets/LuaScripts/ui/panel.lua.txt";
  zeroed += '\0';
  zeroed += "x";
  EXPECT_FALSE(assets(zeroed).has_value());
}

}  // namespace
