/*
 * Writes the client's handshake as JSON and reads the server's answer. FromJson first rejects
 * anything but a JSON object, then checks each known member's type before converting it. A member
 * that is null counts as missing and keeps its default.
 */
#include "net/proto_handshake.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {
constexpr double kMaxHeartbeatSeconds = 86400.0;
}  // namespace

std::string Proto_Handshake_req::ToJson() const {
  nlohmann::ordered_json document;
  document["md5"] = md5;
  return document.dump();
}

Proto_Handshake_rsp Proto_Handshake_rsp::FromJson(std::string_view text) {
  // With exceptions turned off, a syntax error yields a discarded value, which the next line turns
  // into the std::runtime_error that callers are promised.
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded()) throw std::runtime_error("handshake response is not JSON");
  if (!document.is_object()) throw std::runtime_error("handshake response is not a JSON object");
  Proto_Handshake_rsp response;
  if (const auto found = document.find("heartbeat"); found != document.end() && !found->is_null()) {
    if (!found->is_number()) throw std::runtime_error("handshake \"heartbeat\" is not a number");
    // Read wide and clamped, so an absurd period cannot overflow the float; a day is far beyond
    // any period a service would ask for.
    const double seconds = found->get<double>();
    // A heartbeat of 1e300 becomes 86400. Negative values pass through and later mean no heartbeat
    // at all.
    response.heartbeat = static_cast<float>(
        std::isnan(seconds) ? 0.0
                            : std::clamp(seconds, -kMaxHeartbeatSeconds, kMaxHeartbeatSeconds));
  }
  if (const auto found = document.find("md5"); found != document.end() && !found->is_null()) {
    if (!found->is_string()) throw std::runtime_error("handshake \"md5\" is not a text");
    response.md5 = found->get<std::string>();
  }
  // An empty array still sets route, to an empty list, and StoreHandshake then replaces the known
  // table; a missing or null route leaves that table alone.
  if (const auto found = document.find("route"); found != document.end() && !found->is_null()) {
    if (!found->is_array()) throw std::runtime_error("handshake \"route\" is not an array");
    std::vector<std::string> names;
    names.reserve(found->size());
    for (const auto& name : *found) {
      if (!name.is_string()) throw std::runtime_error("handshake \"route\" holds a non-text");
      names.push_back(name.get<std::string>());
    }
    response.route = std::move(names);
  }
  return response;
}
