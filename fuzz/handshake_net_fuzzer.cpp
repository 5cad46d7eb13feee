// Handshake responses: any text is read into a Proto_Handshake_rsp or refused with an
// exception, and the heartbeat it gives is a sane period.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "net/proto_handshake.hpp"
#include "net/socket_client_child.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const auto response =
        Proto_Handshake_rsp::FromJson({reinterpret_cast<const char*>(data), size});
    const auto interval = SocketClientChild::HeartbeatInterval(response.heartbeat, 1.0);
    if (interval.count() < 0 || interval.count() > 86'400'000) std::abort();
  } catch (const std::exception&) {
  }
  return 0;
}
