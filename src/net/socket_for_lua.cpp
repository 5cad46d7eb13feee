#include "net/socket_for_lua.hpp"

#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/log.hpp"
#include "platform/web/io_worker.hpp"

namespace zemra::net {

namespace {

struct ScriptSocketState {
  static ScriptSocketState& Get() {
    // Never destroyed: the socket worker may still fill the pool while the process exits.
    static ScriptSocketState* const state = [] {
      static_cast<void>(web::IoWorker::Shared());
      return new ScriptSocketState;
    }();
    return *state;
  }

  MessageQueue _messageQueue;
  std::shared_ptr<SocketForLua::ByteTable> _luaBytesTable;
  // Written only under socketMutex, together with the socket it describes; atomic so that GetState
  // can read it without the lock.
  std::atomic<ESocketState> SocketState{ESocketState::NONE};
  std::vector<std::uint8_t> _sendBytes = std::vector<std::uint8_t>(MessageQueue::MSG_LENGTH);

  std::mutex socketMutex;
  std::shared_ptr<ScriptSocket> _socket;

  // socketMutex is held: the check of which socket is current and the close are one step, so
  // a completion of an old socket can never close a newer one.
  void CloseCurrent() {
    engine::Log::Info("<color=red>SocketClose</color>");
    // _socket stays set after the close, so a later Send fails in SendAll on the closed socket.
    // Without a socket only the state changes, for example from NONE to CLOSED.
    if (_socket) _socket->Close();
    SocketState = ESocketState::CLOSED;
  }
};

ScriptSocketState& State() { return ScriptSocketState::Get(); }

asio::io_context& Context() { return web::IoWorker::Shared().context(); }

}  // namespace

ScriptSocket::ScriptSocket(std::uint64_t epoch)
    : epoch_(epoch), resolver_(Context()), socket_(Context()) {}

void ScriptSocket::StartConnect(const std::string& host, std::int64_t port) {
  if (port < 0 || port > 65535) {
    engine::Log::Info("SocketForLua connect failed: port " + std::to_string(port) +
                      " out of range");
    // Connect has already made this socket current, so port 70000 moves the state from CONNECTING
    // to CLOSED; Connect still returns the socket.
    SocketForLua::CloseFrom(*this);
    return;
  }
  asio::post(Context(), [self = shared_from_this(), host, port] {
    self->resolver_.async_resolve(
        asio::ip::tcp::v4(), host, std::to_string(port),
        [self](const asio::error_code& ec, const asio::ip::tcp::resolver::results_type& found) {
          if (ec == asio::error::operation_aborted) return;  // closed by us
          if (ec) {
            engine::Log::Info("SocketForLua connect failed: " + ec.message());
            SocketForLua::CloseFrom(*self);
            return;
          }
          // Taken only after the error branch, since CloseFrom locks mutex_ again through Close
          // and the mutex is not recursive. Checking closed_ under it stops a connect from
          // starting after Close.
          const std::lock_guard lock(self->mutex_);
          if (self->closed_) return;
          asio::async_connect(
              self->socket_, found, [self](const asio::error_code& error, const auto&) {
                if (error == asio::error::operation_aborted) return;
                if (error) {
                  engine::Log::Info("SocketForLua connect failed: " + error.message());
                  SocketForLua::CloseFrom(*self);
                  return;
                }
                SocketForLua::SetStateFrom(*self, ESocketState::OPEN);
                self->Receive();
              });
        });
  });
}

void ScriptSocket::Receive() {
  const std::lock_guard lock(mutex_);
  if (closed_) return;
  // Waits for readiness only and hands over no buffer, so the pool's memory is touched just during
  // the short read in OnReadable. Each wait reports once; OnReadable arms the next.
  socket_.async_wait(asio::ip::tcp::socket::wait_read,
                     [self = shared_from_this()](const asio::error_code& ec) {
                       if (ec == asio::error::operation_aborted) return;
                       if (ec) {
                         engine::Log::Info("SocketForLua receive failed: " + ec.message());
                         SocketForLua::CloseFrom(*self);
                         return;
                       }
                       self->OnReadable();
                     });
}

void ScriptSocket::OnReadable() {
  // The bytes go straight into the pool's buffer under the pool's lock, so a frame is never
  // written while the main thread copies one out, and a socket of an earlier epoch writes
  // nothing at all.
  try {
    // The reader returns the byte count, 0 at the end of the stream or after Close, and -1 when
    // there is nothing to read yet; other errors are thrown.
    const auto result =
        SocketForLua::Queue().Receive(epoch_, [this](std::span<std::uint8_t> free) -> std::int64_t {
          const std::lock_guard lock(mutex_);
          if (closed_) return 0;
          asio::error_code ec;
          // SendAll switches the same socket to blocking mode, so the mode is set again before
          // each read. Blocking here would hold up both the pool's lock and mutex_.
          socket_.non_blocking(true, ec);
          const std::size_t n = socket_.read_some(asio::buffer(free.data(), free.size()), ec);
          if (ec == asio::error::would_block || ec == asio::error::try_again) return -1;
          if (ec == asio::error::eof) return 0;
          if (ec) throw asio::system_error(ec);
          return static_cast<std::int64_t>(n);
        });
    if (result == MessageQueue::ReceiveResult::PeerClosed) {
      SocketForLua::CloseFrom(*this);
      return;
    }
    // Leaving without a new wait ends the receive chain of an earlier epoch.
    if (result == MessageQueue::ReceiveResult::Stale) return;
  } catch (const std::exception& e) {
    engine::Log::Info(std::string("SocketForLua receive failed: ") + e.what());
    SocketForLua::CloseFrom(*this);
    return;
  }
  Receive();
}

void ScriptSocket::Send(std::span<const std::uint8_t> bytes) {
  {
    const std::lock_guard lock(mutex_);
    if (closed_) throw std::runtime_error("the socket is closed");
  }
  if (waitingBytes_.load() + bytes.size() > kMaxWaitingSendBytes) {
    throw std::runtime_error("more than " + std::to_string(kMaxWaitingSendBytes) +
                             " bytes waiting for the peer");
  }
  if (bytes.empty()) return;
  waitingBytes_ += bytes.size();
  asio::post(Context(), [self = shared_from_this(),
                         copy = std::vector<std::uint8_t>(bytes.begin(), bytes.end())]() mutable {
    self->outgoing_.push_back(std::move(copy));
    if (self->outgoing_.size() == 1) self->WriteNext();
  });
}

void ScriptSocket::WriteNext() {
  // Not closed_: a send queued before the close is still written, as far as the peer takes it
  // at once, before the close handler (posted after it) shuts the socket.
  if (shut_) return;
  const std::vector<std::uint8_t>& front = outgoing_.front();
  socket_.async_write_some(
      asio::buffer(front.data() + frontWritten_, front.size() - frontWritten_),
      [self = shared_from_this()](const asio::error_code& ec, std::size_t written) {
        if (ec == asio::error::operation_aborted) return;
        if (ec) {
          engine::Log::Error("SocketForLua send failed: " + ec.message());
          SocketForLua::CloseFrom(*self);
          return;
        }
        self->waitingBytes_ -= written;
        self->frontWritten_ += written;
        if (self->frontWritten_ == self->outgoing_.front().size()) {
          self->outgoing_.pop_front();
          self->frontWritten_ = 0;
        }
        if (!self->outgoing_.empty()) self->WriteNext();
      });
}

void ScriptSocket::Close() {
  const std::lock_guard lock(mutex_);
  if (closed_) return;
  closed_ = true;
  asio::post(Context(), [self = shared_from_this()] {
    const std::lock_guard inner(self->mutex_);
    asio::error_code ec;
    self->shut_ = true;
    self->resolver_.cancel();
    self->socket_.close(ec);
  });
}

MessageQueue& SocketForLua::Queue() { return State()._messageQueue; }

std::shared_ptr<ScriptSocket> SocketForLua::Connect(const std::string& ip, std::int64_t port,
                                                    std::shared_ptr<ByteTable> luaTable) {
  ScriptSocketState& state = State();
  const std::uint64_t epoch = state._messageQueue.Clear();
  state._luaBytesTable = std::move(luaTable);
  auto socket = std::make_shared<ScriptSocket>(epoch);
  {
    const std::lock_guard lock(state.socketMutex);
    // Socket and state change in one step and before StartConnect, because completions of a socket
    // that is not current leave the state alone.
    state._socket = socket;
    state.SocketState = ESocketState::CONNECTING;
  }
  socket->StartConnect(ip, port);
  return socket;
}

std::int32_t SocketForLua::GetState() {
  return static_cast<std::int32_t>(State().SocketState.load());
}

std::int32_t SocketForLua::GetMsg() {
  ScriptSocketState& state = State();
  return state._messageQueue.Take([&state](std::span<const std::uint8_t> frame) {
    if (state._luaBytesTable) state._luaBytesTable->Write(frame);
  });
}

void SocketForLua::Send(std::int64_t len) {
  if (len < 0 || len > MessageQueue::MSG_LENGTH) {
    throw std::out_of_range("SocketForLua.Send: len " + std::to_string(len) + " is not in 0.." +
                            std::to_string(MessageQueue::MSG_LENGTH));
  }
  ScriptSocketState& state = State();
  const auto count = static_cast<std::size_t>(len);
  if (state._luaBytesTable) {
    state._luaBytesTable->Read(std::span<std::uint8_t>(state._sendBytes.data(), count));
  }
  std::shared_ptr<ScriptSocket> socket;
  {
    const std::lock_guard lock(state.socketMutex);
    socket = state._socket;
  }
  try {
    if (!socket) throw std::runtime_error("no socket");
    socket->Send(std::span<const std::uint8_t>(state._sendBytes.data(), count));
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("SocketForLua send failed: ") + e.what());
    SocketClose();
  }
}

void SocketForLua::SocketClose() {
  ScriptSocketState& state = State();
  const std::lock_guard lock(state.socketMutex);
  state.CloseCurrent();
}

void SocketForLua::SetStateFrom(const ScriptSocket& socket, ESocketState value) {
  ScriptSocketState& state = State();
  const std::lock_guard lock(state.socketMutex);
  if (state._socket.get() == &socket) state.SocketState = value;
}

void SocketForLua::CloseFrom(ScriptSocket& socket) {
  ScriptSocketState& state = State();
  const std::lock_guard lock(state.socketMutex);
  if (state._socket.get() == &socket) {
    state.CloseCurrent();
  } else {
    socket.Close();
  }
}

}  // namespace zemra::net
