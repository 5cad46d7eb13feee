/*
 * Drives the socket offered to Lua scripts, with a loopback peer at the other end. Connect is
 * given a Lua table that serves both ways: GetMsg writes one whole frame into it and returns the
 * length, or 0 if none is ready, and Send transmits its first bytes. A frame has a 25-byte header,
 * which holds the body length, and then the body. The socket is static, in state 2 once connected
 * and 4 once closed, so the fixture closes it after each test.
 */
#include "net/socket_for_lua.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "loopback_peer.hpp"
#include "net/net_lua.hpp"
#include "platform/lua/lua_fixture.hpp"
#include "support/closed_port.hpp"

namespace {

using net_testing::Bytes;
using net_testing::Eventually;
using net_testing::LoopbackPeer;
using ::testing::HasSubstr;
using zemra::net::SocketForLua;

constexpr std::array<lua::Runtime::Binder, 1> kBinders{&RegisterSocketForLua};

Bytes Frame(std::uint32_t body) {
  Bytes frame(25 + body, 0x5A);
  // The body length sits in bytes 21 to 24, lowest byte first: 4975 is 0x136F, so byte 21 is 0x6F
  // and byte 22 is 0x13. The other bytes stay at the filler.
  for (unsigned i = 0; i < 4; ++i) frame[21 + i] = static_cast<std::uint8_t>(body >> (8U * i));
  return frame;
}

class SocketForLuaTest : public lua_testing::LuaFixture {
 protected:
  SocketForLuaTest() : LuaFixture(kBinders) {}

  void SetUp() override {
    Run("bytes = {}; S = Zemra.Net.SocketForLua");
    Run("S.Connect('127.0.0.1', " + std::to_string(peer.port()) + ", bytes)");
    ASSERT_TRUE(peer.Accept());
    // The peer can accept before the client has noted that it is connected, so its state is
    // awaited as well.
    ASSERT_TRUE(Eventually([] { return SocketForLua::GetState() == 2; }));
  }
  void TearDown() override {
    // The socket works with a table of this Lua runtime, so it is closed before the base teardown.
    SocketForLua::SocketClose();
    LuaFixture::TearDown();
  }

  std::int64_t Int(const std::string& expression) {
    return Run("return " + expression)[0].AsInteger();
  }
  // Polls GetMsg from the script until a frame comes; its length.
  std::int64_t NextFrame() {
    std::int64_t length = 0;
    // The result is not checked here: after a time-out the length is still 0, and the caller's
    // comparison fails.
    Eventually([&] { return (length = Int("S.GetMsg()")) > 0; });
    return length;
  }

  LoopbackPeer peer;
};

TEST_F(SocketForLuaTest, FramesInPiecesReachTheTableWhole) {
  Bytes frame = Frame(6);
  frame[0] = 0x11;
  frame.back() = 0xEE;
  // The cut after 23 bytes falls inside the length field, so not even the size of the frame is
  // known yet.
  peer.Send(Bytes(frame.begin(), frame.begin() + 23));
  EXPECT_TRUE(peer.NothingWithin(std::chrono::milliseconds(20)));
  EXPECT_EQ(Int("S.GetMsg()"), 0);
  EXPECT_EQ(Int("#bytes"), 0);
  peer.Send(Bytes(frame.begin() + 23, frame.end()));
  EXPECT_EQ(NextFrame(), 31);
  EXPECT_EQ(Int("bytes[1]"), 0x11);
  // Lua counts from 1, so key 22 is byte 21 of the frame, the lowest byte of the length 6. The
  // whole frame is 25 + 6 = 31 bytes.
  EXPECT_EQ(Int("bytes[22]"), 6);
  EXPECT_EQ(Int("bytes[31]"), 0xEE);
}

TEST_F(SocketForLuaTest, TwoFramesAndAPartialAreTakenInOrder) {
  Bytes stream = Frame(0);
  const Bytes second = Frame(5000 - 25);
  stream.insert(stream.end(), second.begin(), second.end());
  const Bytes third = Frame(10);
  // Twelve bytes are less than a header, so the third frame must stay unreported.
  stream.insert(stream.end(), third.begin(), third.begin() + 12);
  Run("for i = 1, 40 do bytes[i] = 0 end");
  peer.Send(stream);
  EXPECT_EQ(NextFrame(), 25);
  EXPECT_EQ(Int("bytes[26]"), 0);  // keys beyond the frame keep their old values
  EXPECT_EQ(NextFrame(), 5000);
  EXPECT_EQ(Int("#bytes"), 5000);
  EXPECT_EQ(Int("S.GetMsg()"), 0);
}

TEST_F(SocketForLuaTest, SendWritesTheTablesBytes) {
  Run("bytes[1], bytes[2], bytes[3] = 7, 255, 0; S.Send(3)");
  EXPECT_EQ(peer.Read(3), (Bytes{7, 255, 0}));
  // One more than the 2048 bytes that a single send may carry.
  EXPECT_THAT(ErrorOf("S.Send(2049)"), HasSubstr("2049"));
  EXPECT_THAT(ErrorOf("bytes[1] = 300; S.Send(1)"), HasSubstr("not a byte"));
  // Neither refused call may have sent a part of its bytes.
  EXPECT_TRUE(peer.NothingWithin(std::chrono::milliseconds(20)));
}

TEST_F(SocketForLuaTest, ManySendsReachThePeerInOrderAndALastOneBeforeCloseIsNotLost) {
  Run("for n = 1, 200 do bytes[1], bytes[2] = n % 256, (n * 7) % 256; S.Send(2) end");
  Bytes expected;
  for (int n = 1; n <= 200; ++n) {
    expected.push_back(static_cast<std::uint8_t>(n % 256));
    expected.push_back(static_cast<std::uint8_t>((n * 7) % 256));
  }
  // The receiver sees one stream of 400 bytes; the two series of values would show a swapped, lost
  // or repeated pair.
  EXPECT_EQ(peer.Read(expected.size()), expected);
  // The close follows at once, so the byte may still be waiting and has to go out before the
  // connection ends.
  Run("bytes[1] = 42; S.Send(1); S.SocketClose()");
  EXPECT_EQ(peer.Read(1), Bytes{42});
  EXPECT_TRUE(peer.WaitForClientClose());
}

TEST_F(SocketForLuaTest, SendingToAPeerThatNeverReadsReturnsAndClosesAtTheCap) {
  // Should a send block, the guard drops the peer's end, which ends the send with a reset: the
  // test then fails on the log instead of hanging.
  std::atomic<bool> returned{false};
  std::thread guard([&] {
    if (!Eventually([&] { return returned.load(); }, std::chrono::seconds(30))) peer.CloseClient();
  });
  // Up to 40000 * 2048 = 81920000 bytes are offered, far more than the cap of 16777216 even after
  // the system's own buffers have filled. The loop leaves as soon as the socket is closed.
  Run("for i = 1, 2048 do bytes[i] = i % 256 end\n"
      "for i = 1, 40000 do S.Send(2048); if S.GetState() == 4 then break end end");
  returned = true;
  // The guard uses locals of this test by reference, so it has to end before they do.
  guard.join();
  EXPECT_EQ(Int("S.GetState()"), 4);
  EXPECT_EQ(log_.Count(engine::LogType::Error,
                       "SocketForLua send failed: more than 16777216 bytes waiting for the peer"),
            1);
  EXPECT_EQ(log_.Count(engine::LogType::Info, "<color=red>SocketClose</color>"), 1);
  EXPECT_THAT(ErrorOf("S.Send(1)"), ::testing::IsEmpty());  // a send after the close only logs
}

TEST_F(SocketForLuaTest, PeerClosingGivesClosedAndLogsOnce) {
  peer.CloseClient();
  EXPECT_TRUE(Eventually([this] { return Int("S.GetState()") == 4; }));
  EXPECT_EQ(log_.Count(engine::LogType::Info, "<color=red>SocketClose</color>"), 1);
}

TEST_F(SocketForLuaTest, BrokenBodyLengthClosesTheSocket) {
  Bytes frame = Frame(0);
  // This is the highest byte of the length, making it 0x80000000: negative as a signed 32-bit
  // number, and over two billion otherwise.
  frame[24] = 0x80;
  peer.Send(frame);
  EXPECT_TRUE(peer.WaitForClientClose());
  EXPECT_TRUE(Eventually([this] { return Int("S.GetState()") == 4; }));
  EXPECT_TRUE(log_.Contains("SocketForLua receive failed"));
}

TEST_F(SocketForLuaTest, ANewConnectStartsCleanAndTheOldSocketCannotTouchIt) {
  peer.Send(Frame(1));
  // The old frame must already be queued, so that the new Connect has something to discard.
  ASSERT_TRUE(Eventually([] { return SocketForLua::Queue().Count() == 1; }));
  LoopbackPeer second;
  Run("S.Connect('127.0.0.1', " + std::to_string(second.port()) + ", bytes)");
  // State 1 means still connecting. The connection may complete between the two reads, which the
  // order of the checks allows for.
  EXPECT_EQ(Int("S.GetState()") == 1 || Int("S.GetState()") == 2, true);
  ASSERT_TRUE(second.Accept());
  EXPECT_EQ(Int("S.GetMsg()"), 0);
  peer.Send(Frame(3));  // the first socket is still open but no longer heard
  peer.CloseClient();
  second.Send(Frame(2));
  // 25 + 2 = 27 can only be the second peer's frame; the one sent on the old connection would give
  // 28.
  EXPECT_EQ(NextFrame(), 27);
  EXPECT_EQ(Int("S.GetState()"), 2);
}

// Stands outside the fixture, whose setup insists on a connection that succeeds.
TEST(SocketForLuaState, ConnectFailureEndsClosed) {
  lua::Runtime runtime(kBinders);
  const int closedPort = testing_support::ClosedLoopbackPort();
  runtime.DoString(
      "S = Zemra.Net.SocketForLua; S.Connect('127.0.0.1', " + std::to_string(closedPort) + ", {})",
      "test");
  EXPECT_TRUE(Eventually([] { return SocketForLua::GetState() == 4; }));
}

}  // namespace
