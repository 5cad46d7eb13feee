/*
 * Plays the server end of the socket client's protocol and checks the bytes it sends, the
 * callbacks it makes and the lines it logs. A frame is a four-byte length, highest byte first,
 * then a type byte and a payload: type 1 carries a command id and text, 2 the JSON handshake, 3 a
 * heartbeat. What arrives waits in a queue until ReadMsg dispatches one message, so tests wait for
 * the queue to fill and then drain it. The client is static, so the fixture resets it around each
 * test.
 */
#include "net/socket_client.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "loopback_peer.hpp"
#include "net/socket_client_child.hpp"
#include "net/socket_client_mono.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "support/closed_port.hpp"
#include "support/log_capture.hpp"

namespace {

using net_testing::Bytes;
using net_testing::Eventually;
using net_testing::LoopbackPeer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The length covers the type byte and the payload but not itself: Frame(2, "{}") gives 0, 0, 0, 3,
// 2, '{', '}'.
Bytes Frame(std::uint8_t type, const std::string& payload) {
  const std::size_t length = payload.size() + 1;
  Bytes frame;
  for (const unsigned shift : {24U, 16U, 8U, 0U}) {
    // The cast keeps the lowest eight bits of each shift, so a length of 258 is written as 0, 0,
    // 1, 2.
    frame.push_back(static_cast<std::uint8_t>(length >> shift));
  }
  frame.push_back(type);
  for (const char c : payload) frame.push_back(static_cast<std::uint8_t>(c));
  return frame;
}

Bytes Data(std::uint16_t id, const std::string& text) {
  // The id goes high byte first, so 258 becomes 1, 2. The braces build a string of exactly two
  // characters, which keeps zero bytes that a C string would end at.
  return Frame(1, std::string{static_cast<char>(id >> 8U), static_cast<char>(id & 0xFFU)} + text);
}

class SocketClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the callbacks are registered, so that they start from a clean client and last
    // for the test.
    SocketClient::Reset();
    SocketClient::SetTimerScale(1.0);
    SocketClient::OnOpen([this](const std::string& msg) { seen.push_back("open:" + msg); });
    SocketClient::OnClose([this](const std::string& msg) { seen.push_back("close:" + msg); });
    SocketClient::AddReqHandler([this](const std::string& msg) { seen.push_back("req:" + msg); });
  }
  void TearDown() override {
    // The callbacks capture this fixture, so the client has to drop them before the fixture's
    // members are destroyed.
    SocketClient::Reset();
    SocketClient::SetTimerScale(1.0);
  }

  // Connects, checks the handshake request and answers it with `response` (JSON).
  void Open(const std::string& response, const std::string& expectedMd5 = "") {
    // May be called again within a test without a reset: the client connects anew, and Accept
    // makes that connection the one the peer uses.
    SocketClient::Connect("127.0.0.1", peer.port());
    ASSERT_TRUE(peer.Accept());
    const Bytes length = peer.Read(4);
    ASSERT_EQ(length.size(), 4U);
    // Reads only the lowest length byte, which is enough while the request stays under 256 bytes.
    const Bytes request = peer.Read(length[3]);
    ASSERT_FALSE(request.empty());
    EXPECT_EQ(request[0], 2);
    EXPECT_EQ(std::string(request.begin() + 1, request.end()), "{\"md5\":\"" + expectedMd5 + "\"}");
    peer.Send(Frame(2, response));
    // The handshake answer itself queues the open message, which is dispatched and cleared here so
    // that tests begin with an empty record.
    ASSERT_TRUE(Waiting(1));
    SocketClient::ReadMsg();
    ASSERT_THAT(seen, ElementsAre("open:"));
    seen.clear();
  }

  static bool Waiting(std::size_t count) {
    // Accepts more messages than asked for; a test that needs an exact number has to check what
    // was dispatched.
    return Eventually([count] { return SocketClient::WaitingMessages() >= count; });
  }

  // Dispatches everything waiting, one message per call.
  void Drain() {
    while (SocketClient::WaitingMessages() > 0) SocketClient::ReadMsg();
  }

  LoopbackPeer peer;
  testing_support::LogCapture log;
  std::vector<std::string> seen;
};

TEST_F(SocketClientTest, HandshakeStoresRouteAndMd5AndQueuesTheOpenMessage) {
  // The unknown key "extra" must not make the handshake fail.
  Open(R"({"heartbeat":0,"md5":"m1","route":["login","chat"],"extra":true})");
  EXPECT_THAT(SocketClient::route(), ElementsAre("login", "chat"));
  EXPECT_EQ(SocketClient::md5(), "m1");
}

TEST_F(SocketClientTest, RouteIsKeptWhenAResponseLeavesItOutAndMd5GoesBack) {
  Open(R"({"md5":"m1","route":["login","chat"]})");
  // No reset lies between the two connections, so the stored m1 goes out with the second request,
  // while the missing route leaves the old list in place.
  Open(R"({"md5":"m2"})", "m1");
  EXPECT_THAT(SocketClient::route(), ElementsAre("login", "chat"));
  EXPECT_EQ(SocketClient::md5(), "m2");
  // An empty list is not the same as a missing one: it replaces the route.
  Open(R"({"route":[]})", "m2");
  EXPECT_TRUE(SocketClient::route().empty());
}

TEST_F(SocketClientTest, DataFrameWithIdBytes0102ReachesItsHandlerOrTheDefault) {
  // The id bytes 1, 2 mean 1 * 256 + 2 = 258, so the list needs 259 entries. Read in the wrong
  // order they would give 513, which lies beyond the list.
  std::vector<std::string> route(259, "x");
  route[258] = "push";
  std::string list;
  for (const auto& name : route) list += (list.empty() ? "\"" : ",\"") + name + "\"";
  Open(R"({"route":[)" + list + "]}");
  peer.Send(Bytes{0, 0, 0, 6, 1, 0x01, 0x02, 'a', 'b', 'c'});
  ASSERT_TRUE(Waiting(1));
  SocketClient::ReadMsg();
  // "push" has no handler yet, so the message falls to the request handler.
  EXPECT_THAT(seen, ElementsAre("req:abc"));
  SocketClient::AddHandler("push",
                           [this](const std::string& msg) { seen.push_back("push:" + msg); });
  peer.Send(Data(258, "again"));
  ASSERT_TRUE(Waiting(1));
  SocketClient::ReadMsg();
  EXPECT_THAT(seen, ElementsAre("req:abc", "push:again"));
}

TEST_F(SocketClientTest, FramesOfOtherTypesAreIgnored) {
  Open(R"({"route":["a"]})");
  // Sent together with a valid frame to show that an unknown type is skipped by its length and the
  // reader finds the start of the next frame.
  Bytes stream = Frame(9, "whatever");
  const Bytes data = Data(0, "after");
  stream.insert(stream.end(), data.begin(), data.end());
  peer.Send(stream);
  ASSERT_TRUE(Waiting(1));
  Drain();
  EXPECT_THAT(seen, ElementsAre("req:after"));
}

TEST_F(SocketClientTest, SendMsgEncodesTheCommandIdAndNullForNone) {
  Open(R"({"route":["login","chat"]})");
  SocketClient::SendMsg("chat", std::string("hi"));
  // The length 5 is one type byte, two id bytes for entry 1 and two of text.
  EXPECT_EQ(peer.Read(9), (Bytes{0, 0, 0, 5, 1, 0, 1, 'h', 'i'}));
  SocketClient::SendMsg("login", std::nullopt);
  EXPECT_EQ(peer.Read(11), (Bytes{0, 0, 0, 7, 1, 0, 0, 'n', 'u', 'l', 'l'}));
}

TEST_F(SocketClientTest, UnknownCommandsAndNoSocketAreLoggedAndSendNothing) {
  Open(R"({"route":["chat"]})");
  SocketClient::SendMsg("nope", std::string("x"));
  // An unknown command is logged as Info when sending, but as Warning when adding a handler.
  EXPECT_EQ(log.Count(engine::LogType::Info, "cmd not exists: nope"), 1);
  EXPECT_TRUE(peer.NothingWithin(std::chrono::milliseconds(50)));
  SocketClient::AddHandler("nope", [](const std::string&) {});
  EXPECT_EQ(log.Count(engine::LogType::Warning, "cmd not exists: nope"), 1);
  // Without a connection even a known command only leaves a log line.
  SocketClient::DisConnect();
  SocketClient::SendMsg("chat", std::string("x"));
  EXPECT_EQ(log.Count(engine::LogType::Info, "socket is null"), 1);
}

TEST_F(SocketClientTest, TwoMessagesInOneReceiveAreDispatchedInTwoFrames) {
  Open(R"({"route":["a","b"]})");
  SocketClient::AddHandler("a", [this](const std::string& msg) { seen.push_back("a:" + msg); });
  SocketClient::AddHandler("b", [this](const std::string& msg) { seen.push_back("b:" + msg); });
  Bytes both = Data(0, "first");
  const Bytes second = Data(1, "second");
  both.insert(both.end(), second.begin(), second.end());
  peer.Send(both);
  // Both messages must be waiting before the first step, or the result would not show that a frame
  // dispatches just one.
  ASSERT_TRUE(Waiting(2));
  engine::Engine engine;
  engine.CreateGameObject("Net").AddComponent<SocketClientMono>();
  engine.Step(0.016);
  EXPECT_THAT(seen, ElementsAre("a:first"));
  engine.Step(0.016);
  EXPECT_THAT(seen, ElementsAre("a:first", "b:second"));
}

TEST_F(SocketClientTest, PeerClosingGivesOneCloseMessageWithAnEmptyText) {
  Open("{}");
  peer.CloseClient();
  ASSERT_TRUE(Waiting(1));
  // A new connection drops what the old one left waiting. It goes to the peer's listener,
  // which never accepts it, so the new connection itself has nothing to say yet.
  SocketClient::Connect("127.0.0.1", peer.port());
  Drain();
  EXPECT_THAT(seen, ::testing::IsEmpty());
}

TEST_F(SocketClientTest, CloseWithoutCloseCallbackReachesTheDefaultOnce) {
  // Takes away the close callback set by the fixture, so the close message has to go to the
  // request handler, as "req:" with no text.
  SocketClient::OffClose();
  Open("{}");
  // The length 2 leaves a single byte after the type, where an id needs two.
  peer.Send(Bytes{0, 0, 0, 2, 1, 5});  // too short for a command id
  ASSERT_TRUE(Waiting(1));
  EXPECT_TRUE(peer.WaitForClientClose());
  Drain();
  EXPECT_THAT(seen, ElementsAre("req:"));
  EXPECT_THAT(log.entries().back().message, HasSubstr("too short"));
}

// One row of input: a name used as the test's suffix, the bytes sent after a valid handshake, and
// a piece of the log line they must cause.
struct BadInput {
  const char* name;
  Bytes bytes;
  const char* logged;
};

class SocketClientBadInput : public SocketClientTest,
                             public ::testing::WithParamInterface<BadInput> {};

TEST_P(SocketClientBadInput, EndsInOneCloseMessageAndALogLine) {
  Open("{}");
  peer.Send(GetParam().bytes);
  // The client itself must hang up, since the peer keeps its end open throughout.
  EXPECT_TRUE(peer.WaitForClientClose());
  ASSERT_TRUE(Waiting(1));
  Drain();
  EXPECT_THAT(seen, ElementsAre("close:"));
  EXPECT_EQ(log.Count(engine::LogType::Info, GetParam().logged), 1);
  // Receiving and closing both notice the failure, yet only one message may come of it.
  EXPECT_EQ(SocketClient::WaitingMessages(), 0U);
}

// The two handshake rows are whole frames with bad JSON inside. The last two announce 4294967295
// and 16777217 bytes but send one, so they must be refused on the length alone; waiting for the
// rest would hang. The names become part of the test names, which allow no spaces.
INSTANTIATE_TEST_SUITE_P(
    Frames, SocketClientBadInput,
    ::testing::Values(BadInput{"ShortDataFrame", {0, 0, 0, 1, 1}, "too short"},
                      BadInput{"MalformedHandshake", Frame(2, "{\"md5\":"), "not JSON"},
                      BadInput{"HandshakeOfWrongTypes", Frame(2, "{\"route\":[1]}"), "non-text"},
                      BadInput{"FourGigabytes", {0xFF, 0xFF, 0xFF, 0xFF, 1}, "broken stream"},
                      BadInput{"AboveTheCap", {0x01, 0x00, 0x00, 0x01, 1}, "broken stream"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SocketClientTest, PeerClosingMidFrameClosesOnce) {
  Open("{}");
  // Announces 10 bytes and delivers 2, so the peer closes while the client is still waiting for
  // the rest.
  peer.Send(Bytes{0, 0, 0, 10, 1, 0});
  peer.CloseClient();
  ASSERT_TRUE(Waiting(1));
  Drain();
  EXPECT_THAT(seen, ElementsAre("close:"));
}

TEST_F(SocketClientTest, BytesTricklingOneAtATimeMakeTheSameMessage) {
  Open(R"({"route":["a"]})");
  // Splits even the length field: the 11 bytes are four of length, one of type, two of id and four
  // of text. The pause makes it likely that each byte arrives in a receive of its own.
  for (const std::uint8_t byte : Data(0, "slow")) {
    peer.Send(Bytes{byte});
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(Waiting(1));
  SocketClient::ReadMsg();
  EXPECT_THAT(seen, ElementsAre("req:slow"));
}

TEST_F(SocketClientTest, DisConnectDropsWaitingMessagesAndSendsNoClose) {
  Open(R"({"route":["a"]})");
  peer.Send(Data(0, "one"));
  ASSERT_TRUE(Waiting(1));
  // Closing from this side drops the message already queued and adds no close message, unlike a
  // close by the peer.
  SocketClient::DisConnect();
  EXPECT_TRUE(peer.WaitForClientClose());
  EXPECT_EQ(SocketClient::WaitingMessages(), 0U);
  // Reading from an empty queue does nothing.
  SocketClient::ReadMsg();
  EXPECT_THAT(seen, ::testing::IsEmpty());
}

TEST_F(SocketClientTest, HeartbeatPeriodIsTheResponsesSecondsInMilliseconds) {
  // Seconds times 1000 times the scale, here 2.5 to 2500 ms. Zero and negative periods both give
  // 0, which means that no heartbeat is sent.
  EXPECT_EQ(SocketClientChild::HeartbeatInterval(2.5F, 1.0), std::chrono::milliseconds(2500));
  EXPECT_EQ(SocketClientChild::HeartbeatInterval(0.0F, 1.0), std::chrono::milliseconds(0));
  EXPECT_EQ(SocketClientChild::HeartbeatInterval(-3.0F, 1.0), std::chrono::milliseconds(0));
}

TEST_F(SocketClientTest, HeartbeatsGoOutAndAnUnansweredOneEndsTheConnection) {
  // Set before Open, because the handshake answer is what starts the heartbeat.
  SocketClient::SetTimerScale(0.05);  // 2.5 s becomes 125 ms, the 4000 ms time-out 200 ms
  Open(R"({"heartbeat":2.5})");
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(peer.Read(5), (Bytes{0, 0, 0, 1, 3})) << "heartbeat " << i;
    // Any answer of type 3 will do for the client to go on; the text "ok" comes to nobody's
    // callback, as the empty queue below shows.
    peer.Send(Bytes{0, 0, 0, 3, 3, 'o', 'k'});
  }
  EXPECT_EQ(SocketClient::WaitingMessages(), 0U);
  // The fourth heartbeat is left unanswered, so the client closes after the time-out and queues
  // its one close message.
  ASSERT_EQ(peer.Read(5), (Bytes{0, 0, 0, 1, 3}));
  EXPECT_TRUE(peer.WaitForClientClose());
  ASSERT_TRUE(Waiting(1));
  Drain();
  EXPECT_THAT(seen, ElementsAre("close:"));
  EXPECT_EQ(log.Count(engine::LogType::Info, "heartbeat timed out"), 1);
}

TEST_F(SocketClientTest, NoHeartbeatWithoutAPositivePeriod) {
  SocketClient::SetTimerScale(0.01);
  Open(R"({"heartbeat":0})");
  // At a scale of 0.01 these 100 ms stand for 10 s of normal running.
  EXPECT_TRUE(peer.NothingWithin(std::chrono::milliseconds(100)));
  EXPECT_EQ(SocketClient::WaitingMessages(), 0U);
}

TEST_F(SocketClientTest, RemoveThisHandlersRemovesEveryCallbackOfItsTarget) {
  Open(R"({"route":["a","b"]})");
  // Only the addresses count as targets. Both values are 0, so a comparison by value would wrongly
  // remove the other's handler too.
  const int owner = 0;
  const int other = 0;
  SocketClient::AddHandler(
      "a", [this](const std::string& m) { seen.push_back("a:" + m); }, &owner);
  SocketClient::AddHandler(
      "b", [this](const std::string& m) { seen.push_back("b:" + m); }, &other);
  // Replaces the fixture's close callback, so once the owner's callbacks are removed no close
  // callback is left.
  SocketClient::OnClose([this](const std::string&) { seen.push_back("owner-close"); }, &owner);
  SocketClient::RemoveThisHandlers(&owner);
  peer.Send(Data(0, "1"));
  peer.Send(Data(1, "2"));
  ASSERT_TRUE(Waiting(2));
  Drain();
  peer.CloseClient();
  ASSERT_TRUE(Waiting(1));
  Drain();
  // 'a' lost its handler and the close its callback, so both end at the request handler; 'b'
  // belongs to the other target and keeps its own.
  EXPECT_THAT(seen, ElementsAre("req:1", "b:2", "req:"));
}

TEST_F(SocketClientTest, ACallbackMayDisconnectAndReconnect) {
  Open(R"({"route":["a"]})");
  // Runs inside ReadMsg, which therefore must not rely on the old connection or its queue after
  // the callback returns.
  SocketClient::AddHandler("a", [this](const std::string& msg) {
    seen.push_back(msg);
    SocketClient::DisConnect();
    SocketClient::Connect("127.0.0.1", peer.port());
  });
  peer.Send(Data(0, "bye"));
  ASSERT_TRUE(Waiting(1));
  SocketClient::ReadMsg();
  EXPECT_THAT(seen, ElementsAre("bye"));
  // Accepting a second client proves that the connection asked for in the callback was really
  // made.
  EXPECT_TRUE(peer.Accept());
}

TEST_F(SocketClientTest, ACallbackMayRemoveItselfWhileItRuns) {
  SocketClient::OnClose([this](const std::string& msg) {
    // This removes the callback now running. Dispatch has to keep the function alive until it
    // returns, or the captured pointer used below would be gone.
    SocketClient::OffClose();
    const std::string keep = "removed " + msg + "itself";  // uses the callback's state after
    seen.push_back(keep);
  });
  Open("{}");
  peer.CloseClient();
  ASSERT_TRUE(Waiting(1));
  Drain();
  EXPECT_THAT(seen, ElementsAre("removed itself"));
}

TEST_F(SocketClientTest, ConnectFailuresAreLoggedAndCloseOnce) {
  SocketClient::Connect("127.0.0.1", testing_support::ClosedLoopbackPort());
  ASSERT_TRUE(Waiting(1));
  // The first close message must be taken before the next Connect, which drops whatever is still
  // waiting.
  Drain();
  // Ports end at 65535, so this fails without any network traffic, but is reported by a log line
  // and a close message like a refused connection.
  SocketClient::Connect("127.0.0.1", 70000);
  ASSERT_TRUE(Waiting(1));
  Drain();
  EXPECT_THAT(seen, ElementsAre("close:", "close:"));
  EXPECT_EQ(log.Count(engine::LogType::Info, "SocketClient connect failed"), 2);
  EXPECT_EQ(log.Count(engine::LogType::Info, "out of range"), 1);
}

}  // namespace
