#include "net/socket_client_child.hpp"

#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>
#include <cmath>
#include <exception>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "net/proto_handshake.hpp"
#include "net/socket_client_state.hpp"
#include "net/socket_frame.hpp"
#include "platform/engine/log.hpp"
#include "platform/web/io_worker.hpp"

namespace {
asio::io_context& Context() { return web::IoWorker::Shared().context(); }
}  // namespace

SocketClientChild::SocketClientChild(SocketClientState& state, std::uint64_t serial)
    : state_(state), serial_(serial), resolver_(Context()), mySocket(Context()) {}

SocketClientChild::~SocketClientChild() = default;

std::chrono::milliseconds SocketClientChild::HeartbeatInterval(float heartbeatSeconds,
                                                               double scale) {
  // Written as a negation so that NaN also means no heartbeat.
  if (!(heartbeatSeconds > 0)) return std::chrono::milliseconds{0};
  // 30 seconds at scale 0.01 give 300 ms. The floor of 1 ms keeps a tiny positive period from
  // rounding to 0, which would mean none.
  const double ms = std::max(1.0, std::round(double{heartbeatSeconds} * 1000.0 * scale));
  return std::chrono::milliseconds{static_cast<std::int64_t>(ms)};
}

void SocketClientChild::Start(const std::string& host, std::int64_t port) {
  // Checked on the calling thread, so the close message is already queued when Start returns.
  if (port < 0 || port > 65535) {
    Fail("SocketClient connect failed: port " + std::to_string(port) + " out of range");
    return;
  }
  asio::post(Context(), [self = shared_from_this(), host, port] {
    if (self->isDead()) return;
    self->resolver_.async_resolve(
        asio::ip::tcp::v4(), host, std::to_string(port),
        [self](const asio::error_code& ec, const asio::ip::tcp::resolver::results_type& found) {
          // Connecting opens the socket, so going on after tear-down would reopen what CloseSocket
          // had closed.
          if (self->isDead()) return;
          if (ec) {
            self->Fail("SocketClient connect failed: " + ec.message());
            return;
          }
          asio::async_connect(
              self->mySocket, found,
              [self](const asio::error_code& error, const asio::ip::tcp::endpoint&) {
                if (self->isDead()) return;
                if (error) {
                  self->Fail("SocketClient connect failed: " + error.message());
                  return;
                }
                self->OnConnected();
              });
        });
  });
}

void SocketClientChild::OnConnected() {
  Receive();
  Proto_Handshake_req request;
  {
    const std::lock_guard lock(state_.tableMutex);
    // The md5 of the last stored handshake, or empty after a reset; copied under the lock because
    // the main thread can reset it.
    request.md5 = state_.md5;
  }
  Send(socket_frame::EncodeHandshake(request));
}

void SocketClientChild::Receive() {
  mySocket.async_read_some(asio::buffer(data),
                           [self = shared_from_this()](const asio::error_code& ec, std::size_t n) {
                             if (self->isDead()) return;
                             // The peer ended the stream in an orderly way, so this closes without
                             // the log line that other errors get.
                             if (ec == asio::error::eof) {
                               self->Close();
                             } else if (ec) {
                               self->Fail("SocketClient receive failed: " + ec.message());
                             } else {
                               self->OnReceived(n);
                             }
                           });
}

void SocketClientChild::OnReceived(std::size_t count) {
  if (count == 0) {
    Close();
    return;
  }
  try {
    const bool sound =
        assembler_.Feed(std::span<const std::uint8_t>(data.data(), count),
                        [this](std::span<const std::uint8_t> frame) { HandleFrame(frame); });
    if (!sound) {
      Fail("SocketClient broken stream: frame length above " +
           std::to_string(SocketFrameAssembler::kDefaultMaxFrameLength) + " bytes");
      return;
    }
  } catch (const std::exception& e) {
    Fail(std::string("SocketClient frame handling failed: ") + e.what());
    return;
  }
  // Frame handling may have ended this connection (a heartbeat answer cannot, a failure can).
  if (!isDead()) Receive();
}

void SocketClientChild::HandleFrame(std::span<const std::uint8_t> frame) {
  // Several frames can come from one read, and the main thread may disconnect between two of them.
  if (isDead()) return;
  std::visit(
      [this](auto&& incoming) {
        using T = std::decay_t<decltype(incoming)>;
        if constexpr (std::is_same_v<T, SocketMsg>) {
          state_.Queue(serial_, std::forward<decltype(incoming)>(incoming));
        } else if constexpr (std::is_same_v<T, Proto_Handshake_rsp>) {
          HandleHandshake(incoming);
        } else if constexpr (std::is_same_v<T, socket_frame::HeartbeatAnswer>) {
          if (heartbeatTimeoutTimer) heartbeatTimeoutTimer->Stop();
        }
      },
      socket_frame::Read(frame));
}

void SocketClientChild::HandleHandshake(const Proto_Handshake_rsp& response) {
  const double scale = state_.timerScale.load();
  const auto interval = HeartbeatInterval(response.heartbeat, scale);
  // A repeated handshake keeps the running timers but still updates the table and queues another
  // open message. Without a positive period neither timer exists, so silence is not timed.
  if (interval.count() > 0 && !heartbeatTimer) {
    // The time-out scales with the period: at 0.01 the 4000 ms become 40 ms.
    const auto timeout = std::chrono::milliseconds{static_cast<std::int64_t>(
        std::max(1.0, std::round(static_cast<double>(kHeartbeatTimeout.count()) * scale)))};
    heartbeatTimer =
        std::make_unique<web::Timer>(Context(), interval, true, [this] { Heartbeat(); });
    heartbeatTimeoutTimer = std::make_unique<web::Timer>(
        Context(), timeout, false, [this] { Fail("SocketClient heartbeat timed out"); });
    heartbeatTimer->Start();
  }
  // Stored before the open message is queued, so an open callback can already send commands and
  // register handlers by name.
  state_.StoreHandshake(response.md5, response.route ? &*response.route : nullptr);
  state_.Queue(serial_, SocketMsg{SocketMsg::kOpen, {}});
}

void SocketClientChild::Heartbeat() {
  if (isDead()) return;
  // Goes through the same queue as other frames, so it cannot land in the middle of one being
  // written.
  Send(std::vector<std::uint8_t>(socket_frame::kHeartbeatFrame.begin(),
                                 socket_frame::kHeartbeatFrame.end()));
  // A time-out already running keeps its deadline: counting from the first unanswered heartbeat
  // is what lets a silent peer be noticed at all when the period is shorter than the time-out.
  if (heartbeatTimeoutTimer && !heartbeatTimeoutTimer->running()) heartbeatTimeoutTimer->Start();
}

void SocketClientChild::Send(std::vector<std::uint8_t> frame) {
  // Posted even from the worker itself, so the queue is touched by one thread only and frames keep
  // their posting order.
  asio::post(Context(), [self = shared_from_this(), frame = std::move(frame)]() mutable {
    if (self->isDead()) return;
    // Counts the frame being written as well, since its bytes are subtracted only after the write
    // completes.
    self->outgoingBytes_ += frame.size();
    if (self->outgoingBytes_ > kMaxPendingSendBytes) {
      self->Fail("SocketClient send failed: more than " + std::to_string(kMaxPendingSendBytes) +
                 " bytes waiting for the peer");
      return;
    }
    self->outgoing_.push_back(std::move(frame));
    // A size of 1 means no write was running. Otherwise the handler of the current write picks
    // this frame up, and starting a second one would mix their bytes.
    if (self->outgoing_.size() == 1) self->WriteNext();
  });
}

void SocketClientChild::WriteNext() {
  // The buffer only refers to the frame's bytes, so the frame stays at the front until the write
  // is done. Appending to a deque does not move its elements.
  asio::async_write(mySocket, asio::buffer(outgoing_.front()),
                    [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
                      if (self->isDead()) return;
                      if (ec) {
                        self->Fail("SocketClient send failed: " + ec.message());
                        return;
                      }
                      self->outgoingBytes_ -= self->outgoing_.front().size();
                      self->outgoing_.pop_front();
                      if (!self->outgoing_.empty()) self->WriteNext();
                    });
}

void SocketClientChild::Fail(const std::string& what) {
  // Operations cancelled by tear-down report errors too; these are not logged.
  if (isDead()) return;
  engine::Log::Info(what);
  Close();
}

void SocketClientChild::Close() {
  // The exchange lets only one of several concurrent callers queue the close message. DisConnect
  // calls TearDown directly and so queues none.
  if (isDead() || closeQueued_.exchange(true)) return;
  state_.Queue(serial_, SocketMsg{SocketMsg::kClose, {}});
  TearDown();
}

void SocketClientChild::TearDown() {
  if (isDead_.exchange(true)) return;
  {
    const std::lock_guard lock(state_.socketMutex);
    // A newer connection may already be the current one and must stay.
    if (state_.nowSocket.get() == this) state_.nowSocket.reset();
  }
  // The socket and timers belong to the worker, so other threads post the closing there; the
  // captured pointer keeps the connection alive until it has run.
  if (web::IoWorker::Shared().InWorker()) {
    CloseSocket();
  } else {
    asio::post(Context(), [self = shared_from_this()] { self->CloseSocket(); });
  }
}

void SocketClientChild::CloseSocket() {
  if (heartbeatTimer) heartbeatTimer->Dispose();
  if (heartbeatTimeoutTimer) heartbeatTimeoutTimer->Dispose();
  // Cancelling and closing make pending operations finish with an error, which releases the
  // references their handlers hold.
  resolver_.cancel();
  asio::error_code ec;
  if (mySocket.is_open()) {
    mySocket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    // Expected when the connection is torn down while still connecting, so it is not logged.
    if (ec && ec != asio::error::not_connected) {
      engine::Log::Info("SocketClient shutdown failed: " + ec.message());
    }
    mySocket.close(ec);
    if (ec) engine::Log::Info("SocketClient close failed: " + ec.message());
  }
}
