#include "net/socket_client.hpp"

#include <vector>

#include "net/socket_client_child.hpp"
#include "net/socket_client_state.hpp"
#include "net/socket_frame.hpp"
#include "platform/engine/log.hpp"
#include "platform/web/io_worker.hpp"

SocketClientState& SocketClientState::Get() {
  // Never destroyed: the socket worker may still queue into it while the process exits.
  static SocketClientState* const state = [] {
    static_cast<void>(web::IoWorker::Shared());
    return new SocketClientState;
  }();
  return *state;
}

void SocketClientState::Queue(std::uint64_t serial, SocketMsg message) {
  const std::lock_guard lock(lockObj);
  // Checked under the lock that Connect and DisConnect hold to change it, so a late message from a
  // replaced connection is dropped.
  if (serial != acceptedSerial) return;
  msgCache.push_back(std::move(message));
}

std::int32_t SocketClientState::CommandId(const std::string& cmd) const {
  // Only the pointer is copied under the lock. The list itself is const and gets replaced, not
  // edited, so the search can run unlocked.
  std::shared_ptr<const std::vector<std::string>> names;
  {
    const std::lock_guard lock(tableMutex);
    names = route;
  }
  // Ids travel as 16 bits, so index 65535 is the last usable one. If a name occurs twice, the
  // lower index wins.
  const std::size_t limit = std::min<std::size_t>(names->size(), 65536);
  for (std::size_t i = 0; i < limit; ++i) {
    if ((*names)[i] == cmd) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void SocketClientState::StoreHandshake(std::string md5Value,
                                       const std::vector<std::string>* routeValue) {
  // The list is copied before locking to keep the lock short. A null routeValue keeps the table of
  // an earlier handshake, while md5 is replaced either way.
  auto names = routeValue != nullptr ? std::make_shared<const std::vector<std::string>>(*routeValue)
                                     : nullptr;
  const std::lock_guard lock(tableMutex);
  md5 = std::move(md5Value);
  if (names) route = std::move(names);
}

namespace {

SocketClientState& State() { return SocketClientState::Get(); }

std::shared_ptr<SocketClientChild> TakeNowSocket() {
  SocketClientState& state = State();
  const std::lock_guard lock(state.socketMutex);
  // The pointer is taken out and the lock released before the caller runs TearDown, which locks
  // socketMutex itself.
  return std::exchange(state.nowSocket, nullptr);
}

}  // namespace

void SocketClient::Connect(const std::string& host, std::int64_t port) {
  DisConnect();
  SocketClientState& state = State();
  std::shared_ptr<SocketClientChild> child;
  {
    const std::lock_guard lock(state.socketMutex);
    child = std::make_shared<SocketClientChild>(state, ++state.lastSerial);
    state.nowSocket = child;
  }
  {
    const std::lock_guard lock(state.lockObj);
    // Must come before Start: a port of 70000 fails right inside Start, and its close message
    // would be dropped if the serial were not yet accepted.
    state.acceptedSerial = child->serial();
  }
  child->Start(host, port);
}

void SocketClient::DisConnect() {
  SocketClientState& state = State();
  if (const auto current = TakeNowSocket()) current->TearDown();
  // Refusing the serial and clearing the queue under one lock leaves no gap for the old connection
  // to add a message in between.
  const std::lock_guard lock(state.lockObj);
  state.acceptedSerial = 0;
  state.msgCache.clear();
}

void SocketClient::SendMsg(const std::string& cmd, const std::optional<std::string>& data) {
  SocketClientState& state = State();
  const std::int32_t id = state.CommandId(cmd);
  if (id < 0) {
    engine::Log::Info("cmd not exists: " + cmd);
    return;
  }
  std::shared_ptr<SocketClientChild> current;
  {
    // The copied pointer keeps the connection alive through Send even if the worker drops it as
    // the current one meanwhile.
    const std::lock_guard lock(state.socketMutex);
    current = state.nowSocket;
  }
  if (!current) {
    engine::Log::Info("socket is null");
    return;
  }
  current->Send(socket_frame::EncodeData(static_cast<std::uint16_t>(id), data.value_or("null")));
}

void SocketClient::AddHandler(const std::string& cmd, Callback handler, const void* target) {
  SocketClientState& state = State();
  // The name is resolved now and the callback stored under its number, so registering works only
  // once a route is known. The open callback is early enough, as the route is stored before that
  // message is queued.
  const std::int32_t id = state.CommandId(cmd);
  if (id < 0) {
    engine::Log::Warning("cmd not exists: " + cmd);
    return;
  }
  state.handlers[id] = {std::move(handler), target};
}

void SocketClient::AddReqHandler(Callback handler) { State().reqHandler = std::move(handler); }

void SocketClient::RemoveThisHandlers(const void* target) {
  auto& handlers = State().handlers;
  // Keys are gathered first because erasing inside the loop would invalidate its iterator. A null
  // target matches every callback registered without one; reqHandler is not touched.
  std::vector<std::int32_t> keys;
  for (const auto& [key, entry] : handlers) {
    if (entry.target == target) keys.push_back(key);
  }
  for (const std::int32_t key : keys) handlers.erase(key);
}

void SocketClient::OnOpen(Callback handler, const void* target) {
  State().handlers[SocketMsg::kOpen] = {std::move(handler), target};
}

void SocketClient::OffOpen() { State().handlers.erase(SocketMsg::kOpen); }

void SocketClient::OnClose(Callback handler, const void* target) {
  State().handlers[SocketMsg::kClose] = {std::move(handler), target};
}

void SocketClient::OffClose() { State().handlers.erase(SocketMsg::kClose); }

void SocketClient::ReadMsg() {
  SocketClientState& state = State();
  const std::lock_guard lock(state.lockObj);
  if (state.msgCache.empty()) return;
  // Moved out of the queue first, so the text stays valid if the callback disconnects and clears
  // the queue. The worker waits in Queue for as long as the callback runs.
  const SocketMsg message = std::move(state.msgCache.front());
  state.msgCache.pop_front();
  // Called from a copy: the callback may replace or remove its own registration.
  SocketClient::Callback callback;
  if (const auto found = state.handlers.find(message.msgId); found != state.handlers.end()) {
    callback = found->second.callback;
  } else {
    // Open and close messages without a callback of their own end up here too.
    callback = state.reqHandler;
  }
  if (callback) callback(message.msg);
}

// Read when a handshake arrives; zero, negative and NaN scales fall back to real time.
void SocketClient::SetTimerScale(double scale) { State().timerScale = scale > 0 ? scale : 1.0; }

std::vector<std::string> SocketClient::route() {
  SocketClientState& state = State();
  const std::lock_guard lock(state.tableMutex);
  return *state.route;
}

std::string SocketClient::md5() {
  SocketClientState& state = State();
  const std::lock_guard lock(state.tableMutex);
  return state.md5;
}

std::size_t SocketClient::WaitingMessages() {
  SocketClientState& state = State();
  const std::lock_guard lock(state.lockObj);
  return state.msgCache.size();
}

void SocketClient::Reset() {
  DisConnect();
  SocketClientState& state = State();
  state.handlers.clear();
  state.reqHandler = nullptr;
  const std::lock_guard lock(state.tableMutex);
  // An empty list rather than null, because CommandId and route() dereference the pointer
  // unchecked. Frame limit and timer scale survive a reset.
  state.route = std::make_shared<const std::vector<std::string>>();
  state.md5.clear();
}
