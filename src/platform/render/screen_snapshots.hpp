#pragma once

#include <filesystem>
#include <map>
#include <vector>

namespace engine {

class Engine;
class RenderPipeline;

// Which frames' screens to write as PNG files: given frames to given files, and every n-th
// frame into a folder (as frame_000120.png).
struct SnapshotPlan {
  std::multimap<int, std::filesystem::path> frames;
  int every = 0;  // 0: none
  std::filesystem::path folder;

  bool empty() const noexcept { return frames.empty() && every <= 0; }
};

// Writes the screen as shown at the end of each planned frame, at the device profile's screen
// size. A planned frame is a frame something looks at, so it is drawn even when the render
// interval would skip it. A file that cannot be written is logged; the run goes on.
class ScreenSnapshots {
 public:
  // Takes over the engine's frame-end hook while it lives.
  ScreenSnapshots(Engine& engine, RenderPipeline& pipeline, SnapshotPlan plan);
  ~ScreenSnapshots();
  ScreenSnapshots(const ScreenSnapshots&) = delete;
  ScreenSnapshots& operator=(const ScreenSnapshots&) = delete;

  int writtenCount() const noexcept { return written_; }

 private:
  bool Due(int frame) const;
  std::vector<std::filesystem::path> FilesOf(int frame) const;
  void OnFrameEnd();

  Engine& engine_;
  RenderPipeline& pipeline_;
  SnapshotPlan plan_;
  int written_ = 0;
};

}  // namespace engine
