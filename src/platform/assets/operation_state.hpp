#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/async_operation.hpp"

namespace assets {

enum class OperationStatus { None, Succeeded, Failed };

// Where a download of bundles stands. Bytes count only what has to come over the network:
// bundles already in the cache add nothing to either figure.
struct DownloadStatus {
  std::int64_t TotalBytes = 0;
  std::int64_t DownloadedBytes = 0;
  bool IsDone = false;
  bool Failed = false;
  std::string Error;

  // DownloadedBytes / TotalBytes, from 0 to 1; 1 for a done download with nothing to fetch.
  float Percent() const noexcept;
};

namespace detail {

// The state every copy of one operation handle shares. The content system fills it in and
// completes it; handles only read it and release it.
struct OperationState {
  engine::AsyncOperation operation;
  OperationStatus status = OperationStatus::None;
  std::string error;
  std::any result;
  DownloadStatus download;
  bool released = false;
  // Set by the content system: gives back what the operation holds (its asset reference, its
  // instance, its bundles). Runs once, on the first release.
  std::function<void()> onRelease;
};

}  // namespace detail
}  // namespace assets
