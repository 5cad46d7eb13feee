#include "widgets/scroll_to_draw.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/log.hpp"
#include "platform/engine/time.hpp"
#include "widgets/local_position.hpp"

void ScrollToDraw::Start() {
  if (totalImgCount < 0 || totalImgCount > kMaxImgCount) {
    const int kept = std::clamp(totalImgCount, 0, kMaxImgCount);
    engine::Log::Warning("ScrollToDraw: totalImgCount " + std::to_string(totalImgCount) +
                         " is outside 0 to " + std::to_string(kMaxImgCount) + "; using " +
                         std::to_string(kept));
    totalImgCount = kept;
  }
  const int half = (totalImgCount + 1) / 2;
  AniPosV3.clear();
  for (int k = half; k >= -half; --k) {
    AniPosV3.push_back({0.0F, static_cast<float>(elementHeight) * static_cast<float>(k), 0.0F});
  }
  progress.clear();
  for (int i = 0; i <= totalImgCount; ++i) progress.push_back(static_cast<float>(i));
  if (auto* button = DrowBtn.Get()) {
    button->AddListener([this, self = engine::WeakRef<ScrollToDraw>(this)] {
      if (self) Draw();
    });
  }
  isAutoStop = false;
  isStopUpdatePos = false;
}

void ScrollToDraw::Update() {
  if (isStopUpdatePos) return;
  const auto step = static_cast<float>(engine::Time::deltaTime()) * AniMoveSpeed;
  // Pictures beyond the reel's slots have no progress of their own and stay where they are.
  const std::size_t count = std::min(ArardImgArr.size(), progress.size());
  for (std::size_t i = 0; i < count; ++i) {
    progress[i] += step;
    const engine::Vector3 position = ReelPosition(i);
    if (auto* picture = ArardImgArr[i].Get())
      SetWidgetLocalPosition(picture->transform(), position);
  }
}

engine::Vector3 ScrollToDraw::ReelPosition(std::size_t index) {
  const float p = progress[index];
  const float k = std::floor(p);
  const auto last = static_cast<float>(AniPosV3.size()) - 2.0F;
  // Not a number (a speed of NaN from content) counts as past the end: back to the top.
  if (!(k <= last)) {
    progress[index] = std::isfinite(k) ? p - k : 0.0F;
    if (static_cast<long long>(index) == static_cast<long long>(targetIndex) + 2 && isAutoStop) {
      isStopUpdatePos = true;
      engine::Log::Info("展示奖励界面...");
    }
    return AniPosV3.front();
  }
  // A reel run backwards (a negative speed from content) holds its pictures at the top slot.
  if (k < 0.0F) return AniPosV3.front();
  const auto slot = static_cast<std::size_t>(k);
  const float t = std::clamp(p - k, 0.0F, 1.0F);
  const engine::Vector3& from = AniPosV3[slot];
  const engine::Vector3& to = AniPosV3[slot + 1];
  return from + (to - from) * t;
}

void ScrollToDraw::Draw() {
  isAutoStop = false;
  isStopUpdatePos = false;
  StartCoroutine(AutoStop());
}

engine::Routine ScrollToDraw::AutoStop() {
  AniMoveSpeed = 10;
  co_await engine::Seconds{2};
  isAutoStop = true;
}
