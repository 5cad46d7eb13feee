/*
 * Builds a small content source on disk, packs it, and runs a content system over the result for
 * the asset tests. The constructor writes and packs the source, so a test begins with packaged
 * content ready; Start then creates the system, and Await or Frames step the engine so that loads
 * can finish. Later changes to the source reach a packed folder only through another PackApp or
 * PackRemote.
 */
#include "content_fixture.hpp"

#include <random>

#include "platform/assets/content_packer.hpp"
#include "platform/engine/texture.hpp"
#include "platform/web/tls_trust.hpp"
#include "zip_fixture.hpp"

namespace assets_test {
namespace {

std::string Png(int width, int height, engine::Color32 color) {
  engine::Texture2D texture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) texture.SetPixel(x, y, color);
  }
  const auto bytes = texture.EncodeToPNG();
  return {bytes.begin(), bytes.end()};
}

}  // namespace

ContentTest::ContentTest() {
  SetScript("print('packaged')\n");
  WriteFile(source() / kLevels, R"({"levels": [1, 2, 3]})");
  // The fixed seed gives the same bytes on each run, and random data keeps its size under
  // compression.
  std::mt19937 noise(7);
  std::string bytes(600 * 1024, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(noise() & 0xFFU);
  WriteFile(source() / kNoise, bytes);
  WriteFile(source() / kRootTemplate,
            R"({"name": "UIRoot", "children": [{"name": "Panel"}, {"name": "Title"}]})");
  WriteFile(source() / kCoinImage, Png(4, 2, {255, 200, 0, 255}));
  WriteFile(source() / "Assets/Art/Atlas/Common.png", Png(8, 4, {0, 0, 255, 255}));
  WriteFile(source() / kAtlas, R"({"texture": "Assets/Art/Atlas/Common.png", "sprites": [
      {"name": "Left", "rect": [0, 0, 4, 4]}, {"name": "Right", "rect": [4, 0, 4, 4],
       "pivot": [0, 0]}]})");
  WriteFile(source() / kForestImage, Png(2, 2, {0, 128, 0, 255}));
  WriteFile(source() / "bundle_layout.json", R"({"bundles": [
      {"name": "luascripts_assets_all", "folders": ["Assets/LuaScripts"]},
      {"name": "datas_assets_all", "folders": ["Assets/Datas"]},
      {"name": "ui_assets_all", "folders": ["Assets/Art"]},
      {"name": "dlc_forest", "folders": ["Assets/DLC/Forest"]}]})");
  PackApp();
}

ContentTest::~ContentTest() {
  // The system is built on engine_, so it goes first. The CA file is set through a static call and
  // would otherwise carry over to the next test.
  content_.reset();
  web::TlsTrust::SetExtraCaFile({});
}

void ContentTest::SetScript(const std::string& text) { WriteFile(source() / kGlobalScript, text); }

void ContentTest::PackApp() { assets::ContentPacker::Pack(source(), app()); }

void ContentTest::PackRemote(const std::string& baseUrl) {
  assets::ContentPacker::Pack(source(), remote(), assets::PackOptions{baseUrl});
}

assets::ContentSettings ContentTest::Settings() const {
  assets::ContentSettings settings;
  settings.packagedContent = app();
  settings.persistentData = data();
  settings.stallSeconds = 2;
  return settings;
}

assets::ContentSystem& ContentTest::Start(assets::ContentSettings settings) {
  // Without a packaged folder the fixture's settings apply, and just the catalog address and the
  // shorter stall time survive from the caller: 1 second stays 1, 30 becomes 2.
  if (settings.packagedContent.empty()) {
    const std::string remoteUrl = settings.remoteCatalogUrl;
    const int stall = settings.stallSeconds;
    settings = Settings();
    settings.remoteCatalogUrl = remoteUrl;
    settings.stallSeconds = std::min(stall, settings.stallSeconds);
  }
  // The old system is gone before a new one is made on the same engine, so a reference from an
  // earlier Start dangles from here.
  content_.reset();
  content_ = std::make_unique<assets::ContentSystem>(engine_, std::move(settings));
  return *content_;
}

void ContentTest::Await(const assets::LoadHandle& handle) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!handle.isDone()) {
    // The limit is real time, not the engine's clock. A failed ASSERT leaves only this function,
    // so the calling test goes on with an unfinished handle.
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "the operation never completed";
    engine_.Step(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void ContentTest::Frames(int count) {
  for (int i = 0; i < count; ++i) engine_.Step(1.0 / 60.0);
}

}  // namespace assets_test
