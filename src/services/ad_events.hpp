#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/mono_singleton.hpp"
#include "platform/device/native_messages.hpp"

// One of AdEvents' events: callbacks of (adType, platform, id, subId), each subscribed under a
// key (its subscriber); subscribing a key twice and removing one that is not there do nothing.
class AdEvent {
 public:
  using Handler = std::function<void(const std::string& adType, const std::string& platform,
                                     const std::string& id, const std::string& subId)>;

  void Add(const void* key, Handler handler);
  void Remove(const void* key);
  bool empty() const noexcept { return handlers_.empty(); }
  // Calls every callback subscribed when the raise began.
  void Raise(const std::string& adType, const std::string& platform, const std::string& id,
             const std::string& subId) const;

 private:
  std::vector<std::pair<const void*, Handler>> handlers_;
};

// Receives the mediation plug-in's ad events (engine messages to the object "AdEvents", which
// the singleton base makes with this class's name) and raises them as its five events. Events
// that arrive while nothing is subscribed are logged and dropped.
class AdEvents : public MonoSingleton<AdEvents>, public device::NativeMessageReceiver {
 public:
  struct Param {
    std::string platform;
    std::string adType;
    std::string id;
    std::string subId;
  };

  // A parameter longer than this is no ad event's: it reads as nothing.
  static constexpr std::size_t kMaxParamSize = std::size_t{64} * 1024;

  // The ad event parameter: an empty text, or JSON that reads as nothing (null) or is not an
  // object, gives empty fields; members that are not texts are left empty too.
  static Param ParseParam(std::string_view text);

  AdEvent OnAdLoadedEvent;
  AdEvent OnAdDisplayedEvent;
  AdEvent OnAdClosedEvent;
  AdEvent OnAdDisplayFailedEvent;
  AdEvent OnVideoAdRewardedEvent;

  bool OnNativeMessage(std::string_view method, const std::string& text) override;
};
