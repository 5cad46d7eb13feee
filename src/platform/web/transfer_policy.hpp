#pragma once

namespace web {

// Where a transfer may start: the web alone, or also a local file (file://), which only the
// readers of packaged content need.
enum class TransferScheme { Web, WebOrFile };

// The one set-up every curl transfer of the host starts from: the protocols `scheme` allows;
// redirects followed, only to http and https and at most kMaxRedirects of them; certificates
// checked against TlsTrust's authorities; and no signals (transfers run on worker threads and
// inside the frame loop). `easy` is a CURL*; each caller adds its own time-outs and sinks.
inline constexpr long kMaxRedirects = 10;
void ApplyTransferPolicy(void* easy, TransferScheme scheme = TransferScheme::Web);

}  // namespace web
