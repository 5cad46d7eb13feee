#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/assets/content_system.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace content_testing {

// Files of a content source folder by asset address ("Assets/Art/...").
using ContentFiles = std::map<std::string, std::string>;

// An engine on the virtual clock with its persistent data in a temporary folder, the asset
// loader's bookkeeping made empty, and a content system on packed content once Pack ran.
class LoaderTest : public ::testing::Test {
 protected:
  // The content-update key the loader is started with: its DLC group records go under it.
  static constexpr const char* kHadHotFixKey = "1.0.0hadhotfix24070100";

  LoaderTest();
  ~LoaderTest() override;

  // Writes the files into one packaged bundle with a catalog that lists each as an asset, and
  // starts a content system on them.
  void Pack(const ContentFiles& files);
  // Starts a content system on `packagedContent` as it is, with updates published at
  // `remoteCatalogUrl` (none when empty).
  void StartContent(const std::filesystem::path& packagedContent,
                    const std::string& remoteCatalogUrl = "");
  void Frames(int count = 3);

  testing_support::TempDir folder;
  engine::Device::Scope device;
  testing_support::LogCapture log;
  engine::Engine engine;
  std::unique_ptr<assets::ContentSystem> content;
};

// A 2x2 PNG image.
std::string Png();
// An atlas document cutting one sprite "Coin" out of the image at `texture`.
std::string Atlas(const std::string& texture);
// A template document of one object with no components.
std::string Template(const std::string& name);

}  // namespace content_testing
