/*
 * Sends login and credential requests through the platform's Apple sign-in manager, whose answers
 * come back to lambdas that update the stored user id, log failures and then call the caller's
 * callback. Start creates manager_ and Update drives it, so a request made before Start returns at
 * once, as on an unsupported platform. Both login paths write the stored id, and the credential
 * check deletes it.
 */
#include "services/apple_login.hpp"

#include <fmt/format.h>

#include <utility>

#include "platform/device/phone.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/player_prefs.hpp"

namespace {

// Gives the log and the caller's onError the same text: the code's name, a space and the error's
// own text.
std::string ErrorText(const device::AuthorizationError& error) {
  return fmt::format("{} {}", device::ToString(error.code), error.text);
}

void KeepUser(const std::string& user) {
  engine::PlayerPrefs::SetString(AppleLogin::kUserIdKey, user);
  engine::PlayerPrefs::Save();
}

}  // namespace

void AppleLogin::Start() {
  device::SignInWithApple& signIn = device::Phone::Current().appleSignIn;
  if (signIn.IsCurrentPlatformSupported()) manager_ = signIn.CreateManager();
}

void AppleLogin::Update() {
  if (manager_) manager_->Update();
}

void AppleLogin::CheckCredentialStatusForUserId(const std::string& appleUserId) {
  if (!manager_) return;
  manager_->GetCredentialState(
      appleUserId,
      [](device::CredentialState state) {
        // Only these two states delete the stored id; another state, or a query that fails, leaves
        // it in place.
        if (state == device::CredentialState::Revoked ||
            state == device::CredentialState::NotFound) {
          engine::PlayerPrefs::DeleteKey(kUserIdKey);
        }
      },
      [](const device::AuthorizationError& error) {
        engine::Log::Warning("Error while trying to get credential state " + ErrorText(error));
      });
}

void AppleLogin::AttemptQuickLogin(QuickLoginDone onSuccess, Failed onError) {
  if (!manager_) return;
  manager_->QuickLogin(
      [onSuccess = std::move(onSuccess)](const device::AppleCredential& credential) {
        // A quick login can also return a credential that is not an Apple ID, such as a saved
        // password; its user is passed on but not stored.
        if (credential.isAppleId) KeepUser(credential.user);
        if (onSuccess) onSuccess(credential.user);
      },
      [onError = std::move(onError)](const device::AuthorizationError& error) {
        engine::Log::Warning("Quick Login Failed " + ErrorText(error));
        if (onError) onError(ErrorText(error));
      });
}

void AppleLogin::SignInWithApple(SignInDone onSuccess, Failed onError) {
  if (!manager_) return;
  manager_->LoginWithAppleId(
      device::kLoginWithFullNameAndEmail,
      [onSuccess = std::move(onSuccess)](const device::AppleCredential& credential) {
        // Stored before the callback runs, so the callback can already read the id from
        // PlayerPrefs.
        KeepUser(credential.user);
        if (onSuccess) {
          onSuccess(credential.user, credential.identityToken, credential.authorizationCode,
                    credential.email, "");
        }
      },
      [onError = std::move(onError)](const device::AuthorizationError& error) {
        engine::Log::Warning("Sign in with Apple failed " + ErrorText(error));
        if (onError) onError(ErrorText(error));
      });
}
