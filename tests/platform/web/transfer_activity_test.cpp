/*
 * Checks how long the transfer wait sleeps: not at all with nothing under way, up to its deadline
 * while a request is unanswered, and less once an answer arrives. In the tests with a request,
 * Perform runs before each wait, since it moves the transfer on and the wait merely sleeps.
 */
#include "platform/web/transfer_activity.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/web/http_multi.hpp"
#include "platform/web/http_request.hpp"
#include "support/http_test_server.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

TEST(TransferActivity, WithNothingUnderWayItDoesNotWait) {
  web::HttpMulti multi;
  const auto start = Clock::now();
  EXPECT_FALSE(web::TransferActivity::WaitUntil(start + std::chrono::seconds(5)));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
}

TEST(TransferActivity, AnUnansweredRequestHoldsEachWaitUntilItsEnd) {
  testing_support::HttpTestServer server;
  web::HttpMulti multi;
  web::HttpRequest request(multi, server.Url("/slow"), "GET");
  request.Send();
  // Connecting and sending wake the wait; once the request is out, nothing does until the end.
  int rounds = 0;
  const auto end = Clock::now() + milliseconds(400);
  while (Clock::now() < end) {
    multi.Perform();
    EXPECT_TRUE(web::TransferActivity::WaitUntil(Clock::now() + milliseconds(50)));
    ++rounds;
  }
  // Undisturbed, 400 ms holds about 8 waits of 50 ms; the margin up to 30 covers the early wakes,
  // while a wait that returned at once would spin far beyond it.
  EXPECT_LT(rounds, 30);
  multi.Perform();
  EXPECT_FALSE(request.isDone());
}

TEST(TransferActivity, AnAnswerEndsTheWaitEarly) {
  testing_support::HttpTestServer server;
  web::HttpMulti multi;
  web::HttpRequest request(multi, server.Url("/ok"), "GET");
  request.Send();
  const auto start = Clock::now();
  for (int round = 0; round < 100 && !request.isDone(); ++round) {
    multi.Perform();
    if (!request.isDone()) web::TransferActivity::WaitUntil(Clock::now() + std::chrono::seconds(5));
  }
  ASSERT_TRUE(request.isDone());
  EXPECT_EQ(request.text(), "hello");
  // Less than the 5 s of one wait, so a single wait slept to its deadline fails the test.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
}

}  // namespace
