#include <lua.hpp>

#include <stdexcept>
#include <string>

#include "net/net_lua.hpp"
#include "net/socket_client.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/stack.hpp"

// A script function has no object of its own, so scripts name the object a callback belongs
// to as an optional last argument: SocketClient.AddHandler("login", self.OnLogin, self).
// RemoveThisHandlers(self) then removes every callback registered with that table. The
// callback keeps the table alive, so its identity cannot pass to another table meanwhile.
namespace {

const void* Identity(const lua::Value& target) {
  if (target.IsNil()) return nullptr;
  if (target.type() != lua::Value::Type::Table && target.type() != lua::Value::Type::Other &&
      target.type() != lua::Value::Type::Function) {
    throw std::invalid_argument(std::string("a handler target must be a table or an object, got ") +
                                std::string(target.TypeName()));
  }
  const lua::Reference& reference = target.AsReference();
  lua_State* L = reference.state();
  if (L == nullptr) return nullptr;
  lua::StackRestore restore(L);
  reference.Push(L);
  return lua_topointer(L, -1);
}

// The target is captured but not passed on: the function receives msg alone, and the capture is
// what keeps the target referenced. An empty handler gives an empty Callback, not a lambda around
// nothing.
SocketClient::Callback Wrap(const lua::Function& handler, const lua::Value& target) {
  if (!handler) return nullptr;
  return [handler, target](const std::string& msg) { handler.Call(msg); };
}

void AddHandler(const std::string& cmd, const lua::Function& handler, const lua::Value& target) {
  // Identity runs before SocketClient is entered, so a rejected target registers nothing.
  SocketClient::AddHandler(cmd, Wrap(handler, target), Identity(target));
}

void SendMsg(const std::string& cmd, const lua::Value& data) {
  // Nil and "" stay distinct: nil becomes nullopt, "" an empty string. A number is refused, not
  // converted, so 5 throws while "5" is passed on.
  if (data.IsNil()) {
    SocketClient::SendMsg(cmd, std::nullopt);
  } else if (data.type() == lua::Value::Type::String) {
    SocketClient::SendMsg(cmd, data.AsString());
  } else {
    throw std::invalid_argument("SocketClient.SendMsg: data must be a string or nil, got " +
                                std::string(data.TypeName()));
  }
}

}  // namespace

void RegisterSocketClient(lua::Registry& registry) {
  lua::ClassBinding<SocketClient>(registry, "SocketClient")
      .Factory([] { return SocketClient{}; })
      .StaticMethod("Connect", &SocketClient::Connect)
      .StaticMethod("DisConnect", &SocketClient::DisConnect)
      .StaticMethod("SendMsg", [](const std::string& cmd) { SendMsg(cmd, lua::Value{}); })
      .StaticMethod("SendMsg", &SendMsg)
      .StaticMethod("AddHandler",
                    [](const std::string& cmd, const lua::Function& handler) {
                      AddHandler(cmd, handler, lua::Value{});
                    })
      .StaticMethod("AddHandler", &AddHandler)
      .StaticMethod("AddReqHandler",
                    [](const lua::Function& handler) {
                      SocketClient::AddReqHandler(Wrap(handler, lua::Value{}));
                    })
      .StaticMethod(
          "RemoveThisHandlers",
          [](const lua::Value& target) { SocketClient::RemoveThisHandlers(Identity(target)); })
      .StaticMethod(
          "OnOpen",
          [](const lua::Function& handler) { SocketClient::OnOpen(Wrap(handler, lua::Value{})); })
      .StaticMethod("OnOpen",
                    [](const lua::Function& handler, const lua::Value& target) {
                      SocketClient::OnOpen(Wrap(handler, target), Identity(target));
                    })
      .StaticMethod("OffOpen", &SocketClient::OffOpen)
      .StaticMethod(
          "OnClose",
          [](const lua::Function& handler) { SocketClient::OnClose(Wrap(handler, lua::Value{})); })
      .StaticMethod("OnClose",
                    [](const lua::Function& handler, const lua::Value& target) {
                      SocketClient::OnClose(Wrap(handler, target), Identity(target));
                    })
      .StaticMethod("OffClose", &SocketClient::OffClose)
      .StaticMethod("ReadMsg", &SocketClient::ReadMsg);
}
