#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/device/apple_sign_in.hpp"
#include "platform/engine/behaviour.hpp"

// Sign in with Apple, where the platform supports it: the manager is made before the first frame
// and answers requests from this component's frame step. Without a manager every request does
// nothing and calls no callback.
class AppleLogin : public engine::Behaviour {
 public:
  static constexpr const char* kUserIdKey = "AppleUserId";

  using Failed = std::function<void(const std::string& error)>;
  using QuickLoginDone = std::function<void(const std::string& userId)>;
  using SignInDone = std::function<void(const std::string& userId, const std::string& identityToken,
                                        const std::string& authorizationCode,
                                        const std::string& email, const std::string& unused)>;

  // A revoked or unknown user id is forgotten.
  void CheckCredentialStatusForUserId(const std::string& appleUserId);
  void AttemptQuickLogin(QuickLoginDone onSuccess, Failed onError);
  void SignInWithApple(SignInDone onSuccess, Failed onError);

  void Start() override;
  void Update() override;

 private:
  std::shared_ptr<device::AppleAuthManager> manager_;
};
