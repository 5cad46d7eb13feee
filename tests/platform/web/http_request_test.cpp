#include "platform/web/http_request.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/web/http_multi.hpp"
#include "stalled_resolver.hpp"

namespace {

using web_testing::StalledResolver;
using namespace std::chrono_literals;

// What is dropped while the request's name lookup hangs: the request (a script's post at a
// scene change) or the multi it runs on (the host's end).
enum class Dropped { Request, Multi };

class StalledLookup : public ::testing::TestWithParam<Dropped> {
 protected:
  void TearDown() override { EXPECT_TRUE(StalledResolver::Release(10s)); }
};

TEST_P(StalledLookup, DroppingItDoesNotWaitForTheResolver) {
  auto multi = std::make_unique<web::HttpMulti>();
  auto request = std::make_unique<web::HttpRequest>(
      *multi, std::string("http://analytics") + web_testing::kStalledDomain + "/row", "POST");
  request->Send();
  multi->Perform();
  ASSERT_TRUE(StalledResolver::AwaitStalledLookup(10s));
  if (GetParam() == Dropped::Request) {
    request.reset();
  } else {
    multi.reset();
  }
  // Had it waited, it would have come back only once the lookup gave up.
  EXPECT_TRUE(StalledResolver::Stalled());
  request.reset();
  multi.reset();
}

std::string NameOf(const ::testing::TestParamInfo<Dropped>& dropped) {
  return dropped.param == Dropped::Request ? "Request" : "Multi";
}

INSTANTIATE_TEST_SUITE_P(Either, StalledLookup, ::testing::Values(Dropped::Request, Dropped::Multi),
                         NameOf);

}  // namespace
