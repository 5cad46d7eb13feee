/*
 * Runs Lua scripts against the network bindings and checks what a script sees: its callbacks,
 * strings used as bodies, and errors for bad arguments. A loopback peer or a local HTTP server
 * plays the other end. Scripts leave their results in Lua globals, which later Run calls read
 * back. SocketClient is static, so the fixture resets it before and after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "loopback_peer.hpp"
#include "net/net_lua.hpp"
#include "net/socket_client.hpp"
#include "net/web_request_task.hpp"
#include "platform/engine/engine.hpp"
#include "platform/lua/lua_fixture.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "support/http_test_server.hpp"

namespace {

using net_testing::Bytes;
using net_testing::Eventually;
using ::testing::HasSubstr;

// The size is spelled out, so one more binder also means raising the 8.
constexpr std::array<lua::Runtime::Binder, 8> kBinders{
    &lua::RegisterObject,  &lua::RegisterComponent, &lua::RegisterBehaviour, &RegisterSocketClient,
    &RegisterSocketForLua, &RegisterWebRequestTask, &RegisterHttpPool,       &RegisterGameContent};

class NetScript : public lua_testing::LuaFixture {
 protected:
  NetScript() : LuaFixture(kBinders) {}
  void SetUp() override { SocketClient::Reset(); }
  void TearDown() override {
    // Goes before the base teardown because the client may still hold functions that belong to
    // this fixture's Lua runtime.
    SocketClient::Reset();
    LuaFixture::TearDown();
  }
  std::string Text(const std::string& expression) {
    return Run("return " + expression)[0].AsString();
  }
};

TEST_F(NetScript, SocketClientCallbacksAreScriptFunctionsBoundToTheirTable) {
  net_testing::LoopbackPeer peer;
  Run("seen = {}; owner = {}; other = {}; SocketClient.Connect('127.0.0.1', " +
      std::to_string(peer.port()) + ")");
  ASSERT_TRUE(peer.Accept());
  ASSERT_EQ(peer.Read(4).size(), 4U);
  // One type byte plus the 10 characters of {"md5":""}; the md5 is empty after a reset.
  peer.Read(11);  // the handshake request
  const std::string response = R"({"route":["a","b"]})";
  // The length counts the type byte but not itself, so 19 characters of JSON give 20. Only its
  // lowest byte is filled, which limits the response to 254 characters.
  Bytes frame{0, 0, 0, static_cast<std::uint8_t>(response.size() + 1), 2};
  for (const char c : response) frame.push_back(static_cast<std::uint8_t>(c));
  peer.Send(frame);
  ASSERT_TRUE(Eventually([] { return SocketClient::WaitingMessages() == 1; }));
  // OnOpen is set before ReadMsg so that the waiting open message finds it. Removing owner's
  // handlers takes away the one for 'a' and leaves the one for 'b', which belongs to another
  // table.
  Run(R"(
    SocketClient.OnOpen(function(m) seen[#seen + 1] = 'open' .. m end)
    SocketClient.ReadMsg()
    SocketClient.AddHandler('a', function(m) seen[#seen + 1] = 'a:' .. m end, owner)
    SocketClient.AddHandler('b', function(m) seen[#seen + 1] = 'b:' .. m end, other)
    SocketClient.AddReqHandler(function(m) seen[#seen + 1] = 'req:' .. m end)
    SocketClient.RemoveThisHandlers(owner)
    SocketClient.SendMsg('b', 'hi')
    SocketClient.SendMsg('b')
  )");
  // 'b' is entry 1 of the route, so its id is 0, 1. The length 5 is one type byte, two id bytes
  // and two of text.
  EXPECT_EQ(peer.Read(9), (Bytes{0, 0, 0, 5, 1, 0, 1, 'h', 'i'}));
  // A missing message goes out as the four characters "null".
  EXPECT_EQ(peer.Read(11), (Bytes{0, 0, 0, 7, 1, 0, 1, 'n', 'u', 'l', 'l'}));
  // Two frames in one send: id 0 has lost its handler and falls to the request handler, id 1 still
  // reaches its own.
  peer.Send(Bytes{0, 0, 0, 4, 1, 0, 0, 'x', 0, 0, 0, 4, 1, 0, 1, 'y'});
  ASSERT_TRUE(Eventually([] { return SocketClient::WaitingMessages() == 2; }));
  Run("SocketClient.ReadMsg(); SocketClient.ReadMsg()");
  EXPECT_EQ(Text("table.concat(seen, ',')"), "open,req:x,b:y");
  // A number is refused, although Lua itself would turn it into a string.
  EXPECT_THAT(ErrorOf("SocketClient.SendMsg('b', 12)"), HasSubstr("string or nil"));
  EXPECT_THAT(ErrorOf("SocketClient.AddHandler('b', print, 5)"), HasSubstr("target"));
}

TEST_F(NetScript, WebRequestTaskMembers) {
  // The task is never started, so nothing has to listen on port 1.
  Run(R"(
    T = Zemra.Net.WebRequestTask
    task = T.Post('http://127.0.0.1:1/')
    task.maxRetryTime, task.timeout = 0, 3
    f = function() end
    task.onComplete = f
    task:SetHeader('k', 'v')
    task:SetPostData('abcdef', 4)
  )");
  EXPECT_EQ(Run("return task.maxRetryTime")[0].AsInteger(), 0);
  // The length argument cuts the six characters to four.
  EXPECT_EQ(Text("task.uploadData"), "abcd");
  // Reading the field gives back the very function that was set, not a wrapper around it.
  EXPECT_TRUE(Run("return task.onComplete == f")[0].AsBoolean());
  EXPECT_TRUE(Run("return task.onNetworkError == nil and task.request == nil")[0].AsBoolean());
  EXPECT_FALSE(Run("return task.IsDone")[0].AsBoolean());
  EXPECT_EQ(Run("return task:GetProgress()")[0].AsNumber(), 0.0);
  EXPECT_THAT(ErrorOf("task:SetHeader('k', 'w')"), HasSubstr("same key"));
  EXPECT_FALSE(ErrorOf("task.IsDone = true").empty());
  EXPECT_THAT(ErrorOf("task:SetPostData('ab', 3)"), HasSubstr("len 3"));
  Run("task:Dispose()");
  EXPECT_FALSE(Run("return task:IsValidate()")[0].AsBoolean());
  // Dispose also lets go of the script's callbacks.
  EXPECT_TRUE(Run("return task.onComplete == nil")[0].AsBoolean());
}

TEST_F(NetScript, ABodyPastTheHostsCapIsAScriptErrorAndTheTaskKeepsItsOldOne) {
  using zemra::net::WebRequestTask;
  // Restores the cap when the test's scope ends, also if an assertion leaves it early.
  struct LowCap {
    LowCap() { WebRequestTask::HeldBytes().SetCap(16); }
    ~LowCap() { WebRequestTask::HeldBytes().SetCap(WebRequestTask::kMaxHeldBytes); }
    LowCap(const LowCap&) = delete;
    LowCap& operator=(const LowCap&) = delete;
  } lowCap;
  Run("task = Zemra.Net.WebRequestTask.Post('http://127.0.0.1:1/'); task:SetPostData('abcd', 4)");
  EXPECT_THAT(ErrorOf("task:SetPostData(string.rep('x', 20), 20)"),
              HasSubstr("a body of 20 bytes would take what scripts' requests hold past the "
                        "host's cap of 16 bytes"));
  // Assigning the field passes the same check as SetPostData. Both 20 and 17 exceed 16 by
  // themselves, so the result does not hinge on the 4 bytes already held.
  EXPECT_THAT(ErrorOf("task.uploadData = string.rep('y', 17)"), HasSubstr("cap of 16 bytes"));
  EXPECT_EQ(Text("task.uploadData"), "abcd");
}

TEST_F(NetScript, PoolOfGameContentCallsScriptFunctionsInOrder) {
  testing_support::HttpTestServer server;
  engine::Engine engine;
  Run("order = {}; task = Zemra.Net.WebRequestTask.Get('" + server.Url("/ok") + "')" + R"(
    task.onComplete = function(code, text) order[#order + 1] = 'complete ' .. code .. ' ' .. text end
    task.onDownload = function(code, bytes) order[#order + 1] = 'download ' .. #bytes end
    Zemra.GameContent.Instance.httpPool:Send(task)
  )");
  // The pool advances only with engine frames, so each try steps one and then asks the script's
  // task.
  ASSERT_TRUE(Eventually([&] {
    engine.Step(0.016);
    return Run("return task.IsDone")[0].AsBoolean();
  }));
  EXPECT_EQ(Text("table.concat(order, ',')"), "complete 200 hello,download 5");
}

}  // namespace
