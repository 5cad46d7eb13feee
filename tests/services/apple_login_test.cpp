/*
 * Runs the AppleLogin component on a simulated phone and checks which callbacks fire, what is
 * logged and when the stored user id is kept or dropped. A test makes the device an iPhone,
 * creates the component, sets the answer the phone is to give, makes a request and then runs a
 * frame, since answers are delivered by the frame loop. The last test leaves the device as it is,
 * to show what happens where the sign-in is not supported.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/device_profile.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/player_prefs.hpp"
#include "services/apple_login.hpp"
#include "services_fixture.hpp"

namespace {

using device::AuthorizationError;
using device::AuthorizationErrorCode;
using device::CredentialState;
using engine::LogType;
using services_testing::Iphone;
using services_testing::ServicesTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The callbacks write into one shared list of texts, so a single comparison checks which of them
// ran, with what values and in what order.
class AppleLoginTest : public ServicesTest {
 protected:
  // An AppleLogin that has had its first frame.
  AppleLogin& Login() {
    // Tests that need an iPhone set the device scope before this call, so the component sees that
    // device from its first frame on.
    AppleLogin& login = engine.CreateGameObject("AppleLogin").AddComponent<AppleLogin>();
    Frames(1);
    return login;
  }
  std::vector<std::string> heard;
};

TEST_F(AppleLoginTest, CredentialStatesForgetOnlyRevokedAndUnknownUsers) {
  const engine::Device::Scope ios(Iphone());
  AppleLogin& login = Login();
  struct Case {
    CredentialState state;
    bool kept;
  };
  for (const Case c :
       {Case{CredentialState::Revoked, false}, Case{CredentialState::NotFound, false},
        Case{CredentialState::Authorized, true}, Case{CredentialState::Transferred, true}}) {
    // The id is stored again on each pass because the Revoked and NotFound rows delete it; without
    // this the later rows would find no key to keep.
    engine::PlayerPrefs::SetString(AppleLogin::kUserIdKey, "user.1");
    phone().appleSignIn.AnswerCredentialState(c.state);
    login.CheckCredentialStatusForUserId("user.1");
    // The answer needs a frame to arrive, so the key is checked only afterwards.
    Frames(1);
    EXPECT_EQ(engine::PlayerPrefs::HasKey(AppleLogin::kUserIdKey), c.kept) << ToString(c.state);
  }
  EXPECT_THAT(Calls("SignInWithApple"),
              ::testing::Contains("SignInWithApple.GetCredentialState(user.1)"));
}

TEST_F(AppleLoginTest, ACredentialErrorIsAWarning) {
  const engine::Device::Scope ios(Iphone());
  AppleLogin& login = Login();
  engine::PlayerPrefs::SetString(AppleLogin::kUserIdKey, "user.1");
  // A failed query says nothing about the user, so the component must only warn and leave the
  // stored id alone.
  phone().appleSignIn.AnswerCredentialState(
      AuthorizationError{AuthorizationErrorCode::Failed, "offline"});
  login.CheckCredentialStatusForUserId("user.1");
  Frames(1);
  EXPECT_EQ(
      log.Count(LogType::Warning, "Error while trying to get credential state Failed offline"), 1);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey(AppleLogin::kUserIdKey));
}

TEST_F(AppleLoginTest, SignInKeepsTheUserAndGivesFiveTexts) {
  const engine::Device::Scope ios(Iphone());
  AppleLogin& login = Login();
  // The leading true marks an Apple ID credential, the kind whose user id is stored.
  phone().appleSignIn.AnswerLogin(
      device::AppleCredential{true, "user.2", "id-token", "auth-code", "a@b.example"});
  login.SignInWithApple(
      [this](const std::string& user, const std::string& token, const std::string& code,
             const std::string& email, const std::string& last) {
        heard.push_back(user + "|" + token + "|" + code + "|" + email + "|" + last);
      },
      [this](const std::string& error) { heard.push_back("error " + error); });
  // The request returns before any answer: the callback must not run inside SignInWithApple, only
  // in the next frame.
  EXPECT_THAT(heard, IsEmpty());
  Frames(1);
  // The credential supplies four texts; the fifth argument of the callback arrives empty, which
  // leaves the trailing bar.
  EXPECT_THAT(heard, ElementsAre("user.2|id-token|auth-code|a@b.example|"));
  EXPECT_EQ(engine::PlayerPrefs::GetString(AppleLogin::kUserIdKey), "user.2");
  EXPECT_THAT(Calls("SignInWithApple"), ::testing::Contains("SignInWithApple.LoginWithAppleId(3)"));
}

TEST_F(AppleLoginTest, QuickLoginKeepsOnlyAnAppleIdUserAndReportsErrors) {
  const engine::Device::Scope ios(Iphone());
  AppleLogin& login = Login();
  const auto onSuccess = [this](const std::string& user) { heard.push_back("user " + user); };
  const auto onError = [this](const std::string& error) { heard.push_back("error " + error); };

  // The leading false marks a credential that is not an Apple ID. The success callback still gets
  // its user, but no id may be stored.
  phone().appleSignIn.AnswerLogin(device::AppleCredential{false, "password-user", "", "", ""});
  login.AttemptQuickLogin(onSuccess, onError);
  Frames(1);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(AppleLogin::kUserIdKey));

  phone().appleSignIn.AnswerLogin(AuthorizationError{AuthorizationErrorCode::Canceled, "by user"});
  login.AttemptQuickLogin(onSuccess, onError);
  Frames(1);
  // Both attempts share the list, so this also shows that each attempt called exactly one
  // callback.
  EXPECT_THAT(heard, ElementsAre("user password-user", "error Canceled by user"));
  EXPECT_EQ(log.Count(LogType::Warning, "Quick Login Failed Canceled by user"), 1);
}

TEST_F(AppleLoginTest, UnansweredRequestsAreKeptOnlyUpToTheLimit) {
  const engine::Device::Scope ios(Iphone());
  AppleLogin& login = Login();
  // No answer is set yet, so these requests pile up, ten more than the manager holds. The error
  // callback is null, so a dropped request has nothing to report to.
  for (std::size_t i = 0; i < device::AppleAuthManager::kMaxPending + 10; ++i) {
    login.AttemptQuickLogin([this](const std::string& user) { heard.push_back(user); }, nullptr);
  }
  // A frame without an answer must leave the waiting requests in place.
  Frames(1);
  phone().appleSignIn.AnswerLogin(device::AppleCredential{true, "user.4", "", "", ""});
  Frames(1);
  // One answer settles every request still waiting, so the size of the list is the number that was
  // kept; the ten surplus ones are never called back.
  EXPECT_EQ(heard.size(), device::AppleAuthManager::kMaxPending);
}

TEST_F(AppleLoginTest, WithoutSignInWithAppleNoCallbackIsCalled) {
  AppleLogin& login = Login();
  // An answer is ready on purpose: silence below then comes from the missing platform support and
  // not from a missing answer.
  phone().appleSignIn.AnswerLogin(device::AppleCredential{true, "user.3", "", "", ""});
  login.SignInWithApple([this](auto&&...) { heard.emplace_back("success"); },
                        [this](const std::string&) { heard.emplace_back("error"); });
  login.AttemptQuickLogin([this](const std::string&) { heard.emplace_back("success"); },
                          [this](const std::string&) { heard.emplace_back("error"); });
  Frames(2);
  EXPECT_THAT(heard, IsEmpty());
  // The support check is made once and its result holds for both requests; neither gets as far as
  // a login call.
  EXPECT_THAT(Calls("SignInWithApple"),
              ElementsAre("SignInWithApple.IsCurrentPlatformSupported()"));
}

}  // namespace
