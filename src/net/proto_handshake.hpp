#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The client's half of the handshake, sent as compact JSON with its one member "md5".
struct Proto_Handshake_req {
  std::string md5;

  std::string ToJson() const;
};

// The server's half. Other members of the document are ignored; missing ones keep their
// defaults, and `route` stays none when the server leaves it out.
struct Proto_Handshake_rsp {
  float heartbeat = 0;  // seconds
  std::string md5;
  std::optional<std::vector<std::string>> route;

  // Throws std::runtime_error for text that is not a JSON object or whose members have the
  // wrong types.
  static Proto_Handshake_rsp FromJson(std::string_view text);
};
