/*
 * Saves the screen as PNG files when planned frames end. The constructor installs a frame-end hook
 * that captures this object, and the destructor removes it. Each hook call writes the frame just
 * ended if it is due, then requests drawing of the next one if that is due, so requests run one
 * frame ahead.
 */
#include "platform/render/screen_snapshots.hpp"

#include <fmt/format.h>

#include <fstream>
#include <system_error>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/render/render_pipeline.hpp"

namespace engine {

ScreenSnapshots::ScreenSnapshots(Engine& engine, RenderPipeline& pipeline, SnapshotPlan plan)
    : engine_(engine), pipeline_(pipeline), plan_(std::move(plan)) {
  engine_.SetFrameEndHook([this] { OnFrameEnd(); });
  if (Due(engine_.time().frameCount + 1)) pipeline_.RequestFrame();
}

ScreenSnapshots::~ScreenSnapshots() { engine_.SetFrameEndHook(nullptr); }

bool ScreenSnapshots::Due(int frame) const {
  return plan_.frames.contains(frame) || (plan_.every > 0 && frame % plan_.every == 0);
}

std::vector<std::filesystem::path> ScreenSnapshots::FilesOf(int frame) const {
  std::vector<std::filesystem::path> files;
  const auto [first, last] = plan_.frames.equal_range(frame);
  for (auto it = first; it != last; ++it) files.push_back(it->second);
  // A frame both listed and on the interval gets both files: with `every` = 60, frame 120 also
  // yields frame_000120.png.
  if (plan_.every > 0 && frame % plan_.every == 0) {
    files.push_back(plan_.folder / fmt::format("frame_{:06}.png", frame));
  }
  return files;
}

void ScreenSnapshots::OnFrameEnd() {
  const int frame = engine_.time().frameCount;
  if (Due(frame)) {
    // If the due frame was not drawn, it is rendered now; otherwise the file would show an older
    // image.
    if (pipeline_.lastDrawnFrame() != frame) pipeline_.Render();
    const auto png = pipeline_.screen()->ToTexture2D()->EncodeToPNG();
    for (const auto& file : FilesOf(frame)) {
      std::error_code ignored;
      if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(png.data()),
                static_cast<std::streamsize>(png.size()));
      // Closing flushes the stream, so the test below also catches a write that fails this late.
      out.close();
      if (!out) {
        Log::Error(fmt::format("Snapshot: cannot write {}", file.string()));
        continue;
      }
      ++written_;
      Log::Info(fmt::format("Snapshot of frame {} written to {}", frame, file.string()));
    }
  }
  if (Due(frame + 1)) pipeline_.RequestFrame();
}

}  // namespace engine
