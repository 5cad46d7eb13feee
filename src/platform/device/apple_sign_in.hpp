#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/device/stand_in.hpp"

namespace device {

enum class CredentialState { Revoked, Authorized, NotFound, Transferred };
enum class AuthorizationErrorCode { Unknown, Canceled, InvalidResponse, NotHandled, Failed };

std::string_view ToString(CredentialState state);
std::string_view ToString(AuthorizationErrorCode code);

struct AuthorizationError {
  AuthorizationErrorCode code = AuthorizationErrorCode::Unknown;
  std::string text;
};

// A credential as a login gives it; only an Apple-id credential carries a user to keep. The
// token and the code are UTF-8 bytes.
struct AppleCredential {
  bool isAppleId = true;
  std::string user;
  std::string identityToken;
  std::string authorizationCode;
  std::string email;
};

// The login options: full name and e-mail.
inline constexpr int kLoginWithFullNameAndEmail = 3;

// Sign in with Apple's request manager. Requests are answered by Update (the component's frame
// step), with the answer the stand-in holds for that kind of request at that time; a request
// without an answer stays pending. Scripts may ask every frame while nothing answers: beyond
// kMaxPending the oldest request is dropped unanswered.
class AppleAuthManager {
 public:
  static constexpr std::size_t kMaxPending = 256;

  using StateDone = std::function<void(CredentialState)>;
  using LoginDone = std::function<void(const AppleCredential&)>;
  using Failed = std::function<void(const AuthorizationError&)>;

  void GetCredentialState(const std::string& user, StateDone onSuccess, Failed onError);
  void QuickLogin(LoginDone onSuccess, Failed onError);
  void LoginWithAppleId(int options, LoginDone onSuccess, Failed onError);
  void Update();

 private:
  struct Request {
    bool credentialState = false;
    StateDone onState;
    LoginDone onLogin;
    Failed onError;
  };
  void Add(Request request);

  mutable std::mutex mutex_;
  std::deque<Request> pending_;
};

// Sign in with Apple: supported on Apple's platforms only (by the device profile).
class SignInWithApple final : public StandIn {
 public:
  explicit SignInWithApple(CallRecord& record) : StandIn("SignInWithApple", record) {}

  bool IsCurrentPlatformSupported() const;
  std::shared_ptr<AppleAuthManager> CreateManager() const;

  // The answers requests get from now on.
  void AnswerCredentialState(std::variant<CredentialState, AuthorizationError> answer);
  void AnswerLogin(std::variant<AppleCredential, AuthorizationError> answer);
  std::optional<std::variant<CredentialState, AuthorizationError>> credentialAnswer() const;
  std::optional<std::variant<AppleCredential, AuthorizationError>> loginAnswer() const;

  // Requests are recorded as the manager's calls.
  void RecordRequest(std::string_view method, std::vector<std::string> arguments) const {
    Enter(method, std::move(arguments));
  }

 private:
  mutable std::mutex mutex_;
  std::optional<std::variant<CredentialState, AuthorizationError>> credentialAnswer_;
  std::optional<std::variant<AppleCredential, AuthorizationError>> loginAnswer_;
};

}  // namespace device
