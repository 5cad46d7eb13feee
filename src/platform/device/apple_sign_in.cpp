/*
 * Queues sign-in requests and answers them later, when Update finds an answer of their kind on the
 * current phone. Request methods record the call and hand their callbacks to Add; no callback runs
 * inside them, so Update has to be called regularly. Answers are copied and stay set, so one
 * answer serves later requests too until another replaces it.
 */
#include "platform/device/apple_sign_in.hpp"

#include <utility>
#include <vector>

#include "platform/device/phone.hpp"
#include "platform/engine/device_profile.hpp"

namespace device {

std::string_view ToString(CredentialState state) {
  switch (state) {
    case CredentialState::Revoked:
      return "Revoked";
    case CredentialState::Authorized:
      return "Authorized";
    case CredentialState::NotFound:
      return "NotFound";
    case CredentialState::Transferred:
      return "Transferred";
  }
  // Reached only by a value outside the enumerators; without a default case the compiler can warn
  // when a new one is not handled.
  return "NotFound";
}

std::string_view ToString(AuthorizationErrorCode code) {
  switch (code) {
    case AuthorizationErrorCode::Unknown:
      return "Unknown";
    case AuthorizationErrorCode::Canceled:
      return "Canceled";
    case AuthorizationErrorCode::InvalidResponse:
      return "InvalidResponse";
    case AuthorizationErrorCode::NotHandled:
      return "NotHandled";
    case AuthorizationErrorCode::Failed:
      return "Failed";
  }
  return "Unknown";
}

void AppleAuthManager::GetCredentialState(const std::string& user, StateDone onSuccess,
                                          Failed onError) {
  Phone::Current().appleSignIn.RecordRequest("GetCredentialState", {user});
  // The leading flag tells Update which answer the request waits for: true for the credential
  // state, false for a login. Both login methods pass false, so the same login answer serves them.
  Add(Request{true, std::move(onSuccess), nullptr, std::move(onError)});
}

void AppleAuthManager::QuickLogin(LoginDone onSuccess, Failed onError) {
  Phone::Current().appleSignIn.RecordRequest("QuickLogin", {});
  Add(Request{false, nullptr, std::move(onSuccess), std::move(onError)});
}

void AppleAuthManager::LoginWithAppleId(int options, LoginDone onSuccess, Failed onError) {
  Phone::Current().appleSignIn.RecordRequest("LoginWithAppleId", {StandIn::Arg(options)});
  Add(Request{false, nullptr, std::move(onSuccess), std::move(onError)});
}

void AppleAuthManager::Add(Request request) {
  const std::lock_guard lock(mutex_);
  // When the queue is full the oldest request is dropped to make room, and none of its callbacks
  // runs. This bounds the queue while no answer is set.
  if (pending_.size() == kMaxPending) pending_.pop_front();
  pending_.push_back(std::move(request));
}

void AppleAuthManager::Update() {
  const SignInWithApple& sdk = Phone::Current().appleSignIn;
  // Both answers are copied once, so the whole pass works with the same ones even if a callback
  // sets another meanwhile.
  const auto credential = sdk.credentialAnswer();
  const auto login = sdk.loginAnswer();
  std::vector<Request> answered;
  {
    const std::lock_guard lock(mutex_);
    // Splits the queue and keeps the order in both parts. With state, login, state pending and
    // only a login answer set, the login is answered and the two state requests wait on. A request
    // made by a callback joins behind them and is looked at in the next Update.
    std::deque<Request> waiting;
    for (Request& request : pending_) {
      const bool has = request.credentialState ? credential.has_value() : login.has_value();
      if (has) {
        answered.push_back(std::move(request));
      } else {
        waiting.push_back(std::move(request));
      }
    }
    pending_ = std::move(waiting);
  }
  // Callbacks run outside the lock: one may make a new request.
  for (const Request& request : answered) {
    if (request.credentialState) {
      // `credential` holds a value here, since a state request only got into `answered` when it
      // did; the same goes for `login` below. An empty callback is skipped, and its request is
      // still used up.
      if (const auto* state = std::get_if<CredentialState>(&*credential)) {
        if (request.onState) request.onState(*state);
      } else if (request.onError) {
        request.onError(std::get<AuthorizationError>(*credential));
      }
    } else if (const auto* made = std::get_if<AppleCredential>(&*login)) {
      if (request.onLogin) request.onLogin(*made);
    } else if (request.onError) {
      request.onError(std::get<AuthorizationError>(*login));
    }
  }
}

bool SignInWithApple::IsCurrentPlatformSupported() const {
  Enter("IsCurrentPlatformSupported");
  const auto platform = engine::Device::Current().platform;
  return platform == engine::RuntimePlatform::IPhonePlayer ||
         platform == engine::RuntimePlatform::OSXPlayer;
}

// Each manager has its own queue, but all of them read their answers from the current phone.
std::shared_ptr<AppleAuthManager> SignInWithApple::CreateManager() const {
  Enter("CreateManager");
  return std::make_shared<AppleAuthManager>();
}

void SignInWithApple::AnswerCredentialState(
    std::variant<CredentialState, AuthorizationError> answer) {
  const std::lock_guard lock(mutex_);
  credentialAnswer_ = std::move(answer);
}

void SignInWithApple::AnswerLogin(std::variant<AppleCredential, AuthorizationError> answer) {
  const std::lock_guard lock(mutex_);
  loginAnswer_ = std::move(answer);
}

std::optional<std::variant<CredentialState, AuthorizationError>> SignInWithApple::credentialAnswer()
    const {
  const std::lock_guard lock(mutex_);
  return credentialAnswer_;
}

std::optional<std::variant<AppleCredential, AuthorizationError>> SignInWithApple::loginAnswer()
    const {
  const std::lock_guard lock(mutex_);
  return loginAnswer_;
}

}  // namespace device
