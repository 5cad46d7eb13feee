#pragma once

#include "core/mono_singleton.hpp"

// The per-frame pump of SocketClient: each frame it dispatches at most one waiting message.
// Messages are delivered only while an instance exists; the host never makes one itself.
class SocketClientMono : public MonoSingleton<SocketClientMono> {
 public:
  void Update() override;
};
