/*
 * Draws one template of a content folder off to the side and hands back the picture. The folder is
 * first turned into packaged content, then a private engine, render pipeline and content system
 * are built on it, and the engine is stepped by hand until the instance exists and the requested
 * frames have passed. Failures surface as TemplatePreviewError, and the local objects' destructors
 * undo the setup on each way out.
 */
#include "app/template_preview.hpp"

#include <cstdlib>
#include <iostream>
#include <system_error>

#include "app/core_components.hpp"
#include "platform/assets/bundle_error.hpp"
#include "platform/assets/content_packer.hpp"
#include "platform/assets/content_system.hpp"
#include "platform/engine/canvas.hpp"
#include "platform/engine/canvas_draw_lists.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/texture.hpp"
#include "platform/render/render_pipeline.hpp"

namespace {

namespace fs = std::filesystem;

constexpr double kFrameSeconds = 1.0 / 60.0;
// A template of the package loads in a frame or two; one that takes longer than this is stuck.
constexpr int kMostFramesToInstantiate = 600;

// A fresh folder under the temporary folder, removed with what it holds.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "pilewise-preview-XXXXXX").string();
    // mkdtemp overwrites the six trailing X characters in place, which is why it gets the string's
    // own writable buffer; afterwards pattern holds the real folder name.
    if (mkdtemp(pattern.data()) == nullptr) {
      throw TemplatePreviewError("cannot make a temporary folder");
    }
    path_ = pattern;
  }
  ~ScratchFolder() {
    // Taking an error code keeps a failed removal from throwing out of the destructor; what cannot
    // be removed simply stays.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const noexcept { return path_; }

 private:
  fs::path path_;
};

class LogToStderr {
 public:
  LogToStderr() { engine::Log::SetEcho(&std::cerr); }
  ~LogToStderr() { engine::Log::SetEcho(nullptr); }
  LogToStderr(const LogToStderr&) = delete;
  LogToStderr& operator=(const LogToStderr&) = delete;
};

// The packaged content to load: the folder itself, or a source folder packed into `scratch`.
fs::path PackagedContent(const fs::path& folder, const fs::path& scratch) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    throw TemplatePreviewError("content folder " + folder.string() + " is not a folder");
  }
  // The catalog is looked for first, so a folder holding both a catalog and Assets is used as it
  // is and not packed again. The error code only selects the overloads that do not throw: a path
  // that cannot be examined counts as absent.
  if (fs::is_regular_file(folder / assets::ContentPacker::kCatalogFile, error)) return folder;
  if (!fs::is_directory(folder / "Assets", error)) {
    throw TemplatePreviewError("content folder " + folder.string() +
                               " holds neither a catalog.json (pilewise pack writes one) nor an "
                               "Assets folder to pack");
  }
  const fs::path packed = scratch / "content";
  try {
    assets::ContentPacker::Pack(folder, packed);
  } catch (const assets::BundleError& bad) {
    throw TemplatePreviewError("cannot pack " + folder.string() + ": " + bad.what());
  }
  return packed;
}

}  // namespace

std::shared_ptr<engine::Texture2D> RenderTemplatePreview(const TemplatePreviewRequest& request) {
  // The order of these locals matters, as they are destroyed in reverse: the content system,
  // pipeline and engine go before the device scope, then the scratch folder they read from, and
  // the log echo last.
  LogToStderr echo;
  const ScratchFolder scratch;
  const fs::path content = PackagedContent(request.content, scratch.path());
  engine::DeviceProfile profile;
  // The cache and settings of a preview are its own, and go with it.
  profile.persistentDataPath = (scratch.path() / "data").string();
  const engine::Device::Scope device(profile);

  engine::Engine engine;
  engine::RenderPipeline pipeline(engine);
  // The callback keeps references to engine and profile, so both must be declared before the
  // pipeline and outlive it.
  pipeline.SetCanvasSource([&engine, &profile] {
    return engine::BuildCanvasDrawLists(engine, {profile.screenWidth, profile.screenHeight});
  });
  assets::ContentSettings settings;
  settings.packagedContent = content;
  settings.persistentData = profile.persistentDataPath;
  assets::ContentSystem contentSystem(engine, std::move(settings));
  RegisterCoreComponents(engine.components());

  auto& canvas = engine.CreateGameObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  const auto made = contentSystem.InstantiateAsync(request.address, &canvas.transform());
  // Nothing loads unless the engine is stepped, so this loop drives the request. With the limit at
  // 600, the check throws after 600 steps, ten seconds of virtual time, if the status is still
  // None.
  for (int frame = 0; made.Status() == assets::OperationStatus::None; ++frame) {
    if (frame == kMostFramesToInstantiate) {
      throw TemplatePreviewError(request.address + " did not instantiate within " +
                                 std::to_string(kMostFramesToInstantiate) + " frames");
    }
    engine.Step(kFrameSeconds);
  }
  if (made.Status() != assets::OperationStatus::Succeeded) {
    // The content system's reason names the address already.
    throw TemplatePreviewError(made.OperationException());
  }
  // These frames count from the finished instance, not from the request: 30 shows it half a second
  // on, and zero shows it as it was when loading ended.
  for (int frame = 0; frame < request.frames; ++frame) engine.Step(kFrameSeconds);
  pipeline.Render();
  auto picture = pipeline.screen()->ToTexture2D();
  engine.Quit();
  return picture;
}
