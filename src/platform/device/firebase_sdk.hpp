#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/device/stand_in.hpp"

namespace device {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};

std::string_view ToString(DependencyStatus status);

// The default app the SDK hands out once its dependencies are available.
struct FirebaseApp {
  std::string name;
};

// The SDK's start-up: the dependency check completes later, on a thread of the SDK's own.
class FirebaseSdk final : public StandIn {
 public:
  using DependencyCallback = std::function<void(DependencyStatus)>;

  explicit FirebaseSdk(CallRecord& record) : StandIn("Firebase", record) {}

  // Keeps the callback until CompleteDependencyCheck.
  void CheckAndFixDependenciesAsync(DependencyCallback done);
  FirebaseApp DefaultInstance() const;

  // Runs the pending check's callback on a new thread, as the SDK does, and returns once it has
  // run. False when no check is pending.
  bool CompleteDependencyCheck(DependencyStatus status);

 private:
  std::mutex mutex_;
  DependencyCallback pending_;
};

// The SDK's cloud messaging: two events, raised on the thread that delivers them.
class FirebaseMessaging final : public StandIn {
 public:
  using TokenHandler = std::function<void(const std::string& token)>;
  using MessageHandler = std::function<void(const std::string& from)>;

  explicit FirebaseMessaging(CallRecord& record) : StandIn("FirebaseMessaging", record) {}

  int AddTokenReceived(TokenHandler handler);
  void RemoveTokenReceived(int id);
  int AddMessageReceived(MessageHandler handler);
  void RemoveMessageReceived(int id);
  int subscriberCount() const;

  // What the messaging service sends: a registration token, a message from a sender.
  void SendToken(const std::string& token);
  void SendMessage(const std::string& from);

 private:
  mutable std::mutex mutex_;
  int nextId_ = 0;
  std::map<int, TokenHandler> tokenHandlers_;
  std::map<int, MessageHandler> messageHandlers_;
};

}  // namespace device
