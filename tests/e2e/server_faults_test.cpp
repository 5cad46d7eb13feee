#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "hot_update_fixture.hpp"
#include "support/tls_test_server.hpp"

namespace e2e_test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing_support::ShellQuote;

constexpr const char* kHotfixScene = "HotFixBehaviour HotFixBehaviour, Start";

TEST_F(HotUpdateEndToEnd, WithTheServerDownTheGameStartsOnLocalContent) {
  const auto run = Run(ClosedPortBase());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("CheckHotFix request.result ConnectionError"));
  EXPECT_THAT(run.output, Not(HasSubstr(kHotfixScene)));
  EXPECT_THAT(GameStarts(run.output), ElementsAre("v1/v1")) << run.output;
}

TEST_F(HotUpdateEndToEnd, AnAnswerAfterTheTimeOutChangesNothing) {
  const auto serve = Serve({"--delay-version", "8"});
  ASSERT_FALSE(serve->base().empty());
  PublishUpdate(serve->base());

  // While the request is under way each frame waits up to its length in real time, so the
  // five seconds of the time-out and the eight of the answer are real; once the answer is in,
  // the remaining frames take no time.
  const auto started = std::chrono::steady_clock::now();
  const auto late = Run(serve->base(), "", 900);
  const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(late.exitCode, 0) << late.output;
  EXPECT_THAT(
      late.output,
      HasSubstr("CheckHotFix TimeoutHelper no answer in time, starting with local content"));
  EXPECT_THAT(GameStarts(late.output), ElementsAre("v1/v1")) << late.output;
  // The answer came while the host still ran, and the check that had given up read nothing of
  // it: no result logged, no update recorded, no update scene.
  ASSERT_GE(ran.count(), 8.0) << "the run ended before the answer could arrive";
  EXPECT_THAT(serve->RequestLog(), HasSubstr("POST /getVersionInfo -> 200"));
  EXPECT_THAT(late.output, Not(HasSubstr("CheckHotFix request.result")));
  EXPECT_THAT(late.output, Not(HasSubstr(kHotfixScene)));

  // Nothing pending was kept: the next start, with the server gone, goes straight to the game.
  const auto next = Run(ClosedPortBase());
  EXPECT_THAT(next.output, Not(HasSubstr("CheckHotFix NeedHotfixKey")));
  EXPECT_THAT(next.output, Not(HasSubstr(kHotfixScene)));
  EXPECT_THAT(GameStarts(next.output), ElementsAre("v1/v1")) << next.output;
}

TEST_F(HotUpdateEndToEnd, AnUnknownCertificateIsRefusedAndTheSameUpdateWorksWithItsAuthority) {
  testing_support::WriteTestCertificates(temp_.path());
  const auto serve =
      Serve({"--tls-cert", path("cert.pem").string(), "--tls-key", path("key.pem").string()});
  ASSERT_THAT(serve->base(), testing::StartsWith("https://127.0.0.1:"));
  PublishUpdate(serve->base());

  const auto refused = Run(serve->base());
  EXPECT_EQ(refused.exitCode, 0) << refused.output;
  EXPECT_THAT(refused.output, HasSubstr("CheckHotFix request.result ConnectionError"));
  EXPECT_THAT(refused.output, HasSubstr("SSL certificate problem"));
  EXPECT_THAT(refused.output, Not(HasSubstr(kHotfixScene)));
  EXPECT_THAT(GameStarts(refused.output), ElementsAre("v1/v1")) << refused.output;
  EXPECT_THAT(serve->RequestLog(), Not(HasSubstr("POST /getVersionInfo")))
      << "no request may pass a refused handshake";

  const auto trusted = Run(serve->base(), "--ca-file " + ShellQuote(path("ca.pem").string()));
  EXPECT_EQ(trusted.exitCode, 0) << trusted.output;
  EXPECT_THAT(trusted.output, HasSubstr(kHotfixScene));
  EXPECT_THAT(trusted.output, HasSubstr("HotFixBehaviour CheckHotFix hotfix complete"));
  EXPECT_THAT(GameStarts(trusted.output), ElementsAre("v2/v2")) << trusted.output;
}

}  // namespace
}  // namespace e2e_test
