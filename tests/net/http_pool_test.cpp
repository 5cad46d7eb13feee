/*
 * Runs HTTP requests against servers on the loopback address, first as single tasks polled by
 * hand, then through the pool that a stepped engine drives. A watched task writes its callbacks as
 * text lines into one vector, so a single comparison checks which callbacks ran, in what order and
 * with what values. Nothing moves unless something polls: a loop around Update for a lone task,
 * engine frames for a pooled one. The budget for held bytes is static state of the task class, so
 * the tests that lower it must put it back.
 */
#include "net/http_pool.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "loopback_peer.hpp"
#include "net/game_content.hpp"
#include "net/web_request_task.hpp"
#include "platform/engine/engine.hpp"
#include "platform/web/http_multi.hpp"
#include "support/closed_port.hpp"
#include "support/http_test_server.hpp"
#include "support/log_capture.hpp"
#include "support/tls_test_server.hpp"

namespace {

using net_testing::Eventually;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using zemra::net::HttpPool;
using zemra::net::WebRequestTask;

// Watch's callbacks capture the fixture, so a watched task must not be polled once the fixture is
// gone.
class HttpTaskTest : public ::testing::Test {
 protected:
  // Records the callbacks of a task as "<kind> <code> <text>" lines.
  void Watch(WebRequestTask& task) {
    // The complete line keeps the whole text and the download line only a size, so an answer of
    // "hello" gives "complete 200 hello" and "download 200 5".
    task.onComplete = [this](std::int64_t code, const std::string& data) {
      seen.push_back("complete " + std::to_string(code) + " " + data);
    };
    task.onDownload = [this](std::int64_t code, std::span<const std::uint8_t> data) {
      seen.push_back("download " + std::to_string(code) + " " + std::to_string(data.size()));
    };
    task.onNetworkError = [this](std::int64_t code, const std::string& error) {
      seen.push_back("error " + std::to_string(code) + " " + error);
    };
  }
  // Starts the task and polls it by hand until it is done.
  void RunToEnd(WebRequestTask& task) {
    task.Start();
    // A fatal assertion returns only from the function it stands in, so after a time-out the
    // calling test still goes on to its own checks.
    ASSERT_TRUE(Eventually([&] {
      task.Update();
      return task.IsDone();
    }));
  }
  static std::string ClosedPortUrl() {
    return "http://127.0.0.1:" + std::to_string(testing_support::ClosedLoopbackPort()) + "/";
  }

  testing_support::HttpTestServer server;
  testing_support::LogCapture log;
  std::vector<std::string> seen;
};

// What scripts' requests hold (bodies, answers not yet taken) is bounded for the whole host;
// a lower cap here shows the same as the real one without holding hundreds of MiB.
class HeldBytesTest : public HttpTaskTest {
 protected:
  // The cap belongs to the whole process. The destructor restores it, or later tests in the same
  // run would work under 1 MiB.
  HeldBytesTest() { WebRequestTask::HeldBytes().SetCap(kCap); }
  ~HeldBytesTest() override { WebRequestTask::HeldBytes().SetCap(WebRequestTask::kMaxHeldBytes); }
  // Chosen so that one payload fits and two do not: 614400 bytes pass and 1228800 fail, and
  // likewise 700000 against 1400000.
  static constexpr std::size_t kCap = std::size_t{1} << 20;
  static std::vector<std::uint8_t> Body(std::size_t size) {
    std::vector<std::uint8_t> body(size, 0x42);
    return body;
  }
};

TEST_F(HeldBytesTest, BodiesPastTheCapAreRefusedWithAClearErrorAndGoWithTheirTask) {
  const auto body = Body(std::size_t{600} * 1024);
  auto first = WebRequestTask::Post(server.Url("/echo"));
  first->SetPostData(body, static_cast<std::int64_t>(body.size()));
  // Were the replaced body still counted, this call would need 1228800 bytes and throw here,
  // outside the try block.
  first->SetPostData(body, static_cast<std::int64_t>(body.size()));  // replaces, holds no more
  auto second = WebRequestTask::Post(server.Url("/echo"));
  try {
    second->SetPostData(body, static_cast<std::int64_t>(body.size()));
    ADD_FAILURE() << "two bodies of 600 KiB were held under a cap of 1 MiB";
  } catch (const std::length_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("a body of 614400 bytes would take what scripts' "
                                        "requests hold past the host's cap of 1048576 bytes"));
  }
  // The refused body must leave nothing behind, not even a part of it.
  EXPECT_FALSE(second->uploadData());
  // Destroying the first task gives back its 614400 bytes; nothing else changes between the
  // refused call and the one that now succeeds.
  first.reset();
  second->SetPostData(body, static_cast<std::int64_t>(body.size()));
  ASSERT_TRUE(second->uploadData());
  EXPECT_EQ(second->uploadData()->size(), body.size());
}

TEST_F(HeldBytesTest, AnswersNotYetTakenCountAgainstTheCap) {
  const std::string big = server.Url("/bytes?n=700000");
  auto waiting = WebRequestTask::Get(big);
  waiting->Start();
  ASSERT_TRUE(Eventually([&] {
    // Moves the transfer along without calling Update on the task, so the answer arrives in full
    // but stays held by the request and keeps counting.
    web::HttpMulti::Shared().Perform();
    return waiting->request->isDone();
  }));
  auto refused = WebRequestTask::Get(big);
  // Without a retry the first refusal is final and gives a single line.
  refused->maxRetryTime = 0;
  Watch(*refused);
  RunToEnd(*refused);
  ASSERT_EQ(seen.size(), 1U);
  // The server did answer, so the error carries its status 200; failures without any answer give
  // 0.
  EXPECT_THAT(seen[0], HasSubstr("error 200 the answer would take what scripts' requests hold "
                                 "past the host's cap of 1048576 bytes"));
  seen.clear();
  Watch(*waiting);
  waiting->Update();  // taken now: its bytes are free again once the task has decided
  EXPECT_THAT(seen, ElementsAre(HasSubstr("complete 200 bbb"), "download 200 700000"));
  seen.clear();
  auto later = WebRequestTask::Get(big);
  Watch(*later);
  // A third answer fits only if the 700000 bytes of the first were released, since two together
  // would be 1400000.
  RunToEnd(*later);
  EXPECT_THAT(seen, ElementsAre(HasSubstr("complete 200 bbb"), "download 200 700000"));
}

TEST_F(HttpTaskTest, UnreachableHostMakesTwoAttemptsThenOneNetworkError) {
  auto task = WebRequestTask::Get(ClosedPortUrl());
  Watch(*task);
  RunToEnd(*task);
  // Each attempt logs its failure but only the last one calls back: the default maxRetryTime of 1
  // allows two attempts, and currentRetryTime ends at 2.
  EXPECT_EQ(log.Count(engine::LogType::Info, "ConnectionError"), 2);
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_THAT(seen[0], HasSubstr("error 0 "));
  EXPECT_EQ(task->currentRetryTime(), 2);
  EXPECT_EQ(task->request, nullptr);
}

TEST_F(HttpTaskTest, NoRetriesMeansOneAttempt) {
  auto task = WebRequestTask::Get(server.Url("/fail"));
  task->maxRetryTime = 0;
  Watch(*task);
  RunToEnd(*task);
  EXPECT_EQ(server.Hits("/fail"), 1);
  EXPECT_THAT(seen, ElementsAre(HasSubstr("error 500 ")));
  // A failing status from a server that answered is logged as ProtocolError, which sets it apart
  // from the ConnectionError of a host that gave no answer.
  EXPECT_EQ(log.Count(engine::LogType::Info, "ProtocolError"), 1);
}

TEST_F(HttpTaskTest, NotFoundIsRetriedLikeAConnectionError) {
  auto task = WebRequestTask::Get(server.Url("/missing"));
  Watch(*task);
  RunToEnd(*task);
  EXPECT_EQ(server.Hits("/missing"), 2);
  // Two hits on the server still give one callback, whose text is the status line of the answer.
  EXPECT_THAT(seen, ElementsAre("error 404 HTTP/1.1 404 Not Found"));
}

TEST_F(HttpTaskTest, SuccessCallsCompleteThenDownload) {
  auto task = WebRequestTask::Get(server.Url("/ok"));
  EXPECT_EQ(task->GetProgress(), 0.0F);
  Watch(*task);
  RunToEnd(*task);
  EXPECT_THAT(seen, ElementsAre("complete 200 hello", "download 200 5"));
  // Progress reads zero again after the end, so it cannot tell a finished task from one not yet
  // started; IsDone does that.
  EXPECT_EQ(task->GetProgress(), 0.0F);
}

TEST_F(HttpTaskTest, PostSendsTheBodyRawWithItsHeaders) {
  auto task = WebRequestTask::Post(server.Url("/echo"));
  // The explicit length of 3 keeps the zero byte, where a plain literal would end. The body has 7
  // bytes and the task is told to take 5, so the echo must be a, zero, b, c, d.
  const std::string body = std::string("a\0b", 3) + "cdef";
  task->SetPostData({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()}, 5);
  task->SetHeader("X-Test", "first");
  // A repeated key is refused and the first value stays.
  EXPECT_THROW(task->SetHeader("X-Test", "second"), std::invalid_argument);
  EXPECT_EQ(task->headers().at("X-Test"), "first");
  // Asking for one byte of an empty span throws, and the echo below shows that the body set
  // earlier survives the failed call.
  EXPECT_THROW(task->SetPostData({}, 1), std::out_of_range);
  Watch(*task);
  RunToEnd(*task);
  EXPECT_THAT(seen, ElementsAre("complete 200 " + body.substr(0, 5), "download 200 5"));
}

TEST_F(HttpTaskTest, TimeOutIsAConnectionError) {
  auto task = WebRequestTask::Get(server.Url("/slow"));
  // Well under the default of 10, so the task gives up before /slow answers. It then ends with
  // code 0, like a host that cannot be reached.
  task->timeout = 1;
  task->maxRetryTime = 0;
  Watch(*task);
  RunToEnd(*task);
  EXPECT_THAT(seen, ElementsAre(HasSubstr("error 0 ")));
  EXPECT_EQ(log.Count(engine::LogType::Info, "ConnectionError"), 1);
}

TEST_F(HttpTaskTest, ASelfSignedCertificateIsRejectedAsAConnectionError) {
  const testing_support::TlsTestServer tls;
  auto task = WebRequestTask::Get(tls.Url("/ok"));
  task->maxRetryTime = 0;
  Watch(*task);
  RunToEnd(*task);
  ASSERT_EQ(seen.size(), 1U);
  // The connection fails before any HTTP status exists, hence 0; the reason is found only in the
  // text.
  EXPECT_THAT(seen[0], HasSubstr("error 0 "));
  EXPECT_THAT(seen[0], HasSubstr("certificate"));
}

TEST_F(HttpTaskTest, DisposeStopsEverything) {
  auto task = WebRequestTask::Get(server.Url("/ok"));
  Watch(*task);
  task->Start();
  task->Dispose();
  EXPECT_FALSE(task->IsValidate());
  for (int i = 0; i < 20; ++i) task->Update();
  EXPECT_TRUE(seen.empty());
  // A disposed task does not become done, so a loop that waits for IsDone alone would not end;
  // IsValidate tells the two cases apart.
  EXPECT_FALSE(task->IsDone());
}

TEST_F(HttpTaskTest, TasksAreNumberedInOrder) {
  const auto first = WebRequestTask::Get("http://127.0.0.1/");
  const auto second = WebRequestTask::Post("http://127.0.0.1/");
  // Get and Post draw from the same counter. Neither task is started, so nothing has to listen at
  // these addresses.
  EXPECT_EQ(second->id, first->id + 1);
  EXPECT_EQ(first->maxRetryTime, 1);
  EXPECT_EQ(first->timeout, 10);
}

class HttpPoolTest : public HttpTaskTest {
 protected:
  HttpPool& pool() { return zemra::GameContent::Shared()->httpPool(); }
  void Frame() { engine.Step(0.016); }
  // The frame runs before the condition is looked at, so at least one frame passes even when the
  // condition already holds.
  bool FramesUntil(const std::function<bool()>& condition) {
    return Eventually([&] {
      Frame();
      return condition();
    });
  }

  // Declared in the derived fixture, the engine is destroyed before the server, log and vector of
  // the base, which the callbacks of pooled tasks use.
  engine::Engine engine;
};

TEST_F(HttpPoolTest, SentTasksJoinAtTheEndOfTheFrameAndLeaveAfterTheyAreDone) {
  auto task = WebRequestTask::Get(server.Url("/ok"));
  Watch(*task);
  pool().Send(task);
  // Send only queues the task: it is neither listed nor started until the frame ends.
  EXPECT_TRUE(pool().tasks().empty());
  EXPECT_EQ(task->request, nullptr);
  Frame();
  ASSERT_EQ(pool().tasks().size(), 1U);
  EXPECT_NE(task->request, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return task->IsDone(); }));
  EXPECT_THAT(seen, ElementsAre("complete 200 hello", "download 200 5"));
  // A task stays listed through the frame in which it finishes and is removed by the next one.
  EXPECT_EQ(pool().tasks().size(), 1U);
  Frame();
  EXPECT_TRUE(pool().tasks().empty());
}

TEST_F(HttpPoolTest, FocusSendStartsAtOnceAndIsNeverPooled) {
  auto task = WebRequestTask::Get(server.Url("/ok"));
  Watch(*task);
  pool().SendForOnApplicationFocus(task);
  EXPECT_NE(task->request, nullptr);
  // Engine frames do not advance this task; whoever sent it has to call Update.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(pool().tasks().empty());
  EXPECT_TRUE(seen.empty());
  ASSERT_TRUE(Eventually([&] {
    task->Update();
    return task->IsDone();
  }));
  EXPECT_THAT(seen, ElementsAre("complete 200 hello", "download 200 5"));
}

TEST_F(HttpPoolTest, SendFromACallbackJoinsAtTheEndOfThatFrame) {
  auto follow = WebRequestTask::Get(server.Url("/ok"));
  auto first = WebRequestTask::Get(server.Url("/ok"));
  // Sends from inside the pool's own update. The new task must wait for the end of the frame, so
  // that the list does not change while it is being walked.
  first->onComplete = [&](std::int64_t, const std::string&) {
    pool().Send(follow);
    EXPECT_EQ(follow->request, nullptr);
  };
  pool().Send(first);
  ASSERT_TRUE(FramesUntil([&] { return first->IsDone(); }));
  EXPECT_NE(follow->request, nullptr);
  // The loop stopped on the very frame in which the first task finished, so that task is still
  // listed beside the one that has just joined.
  EXPECT_EQ(pool().tasks().size(), 2U);
  ASSERT_TRUE(FramesUntil([&] { return follow->IsDone(); }));
}

TEST_F(HttpPoolTest, QuitDisposesEveryPooledTask) {
  auto slow = WebRequestTask::Get(server.Url("/slow"));
  Watch(*slow);
  pool().Send(slow);
  // One frame is needed for the task to join the pool and start; Quit is tested here on a running
  // request.
  Frame();
  ASSERT_EQ(pool().tasks().size(), 1U);
  engine.Quit();
  EXPECT_FALSE(slow->IsValidate());
  EXPECT_EQ(slow->request, nullptr);
  // Frames after the quit must bring no late callback from the request that was cut off.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(pool().tasks().empty());
}

TEST_F(HttpPoolTest, ThePoolOwnerLivesAcrossSceneLoads) {
  engine.sceneLibrary().Add("Next", {{"name", "Next"}, {"children", nlohmann::json::array()}});
  HttpPool* before = &pool();
  engine.LoadScene("Next");
  Frame();
  ASSERT_TRUE(zemra::GameContent::HasInstance());
  // The same address before and after the load shows that the pool was kept and not built anew.
  EXPECT_EQ(&pool(), before);
}

}  // namespace
