#include "platform/web/transfer_policy.hpp"

#include <curl/curl.h>

#include "platform/web/tls_trust.hpp"

namespace web {

void ApplyTransferPolicy(void* easy, TransferScheme scheme) {
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR,
                   scheme == TransferScheme::WebOrFile ? "file,http,https" : "http,https");
  // A server may send a transfer elsewhere on the web, never to a local file.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  TlsTrust::Apply(easy);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Dropping a transfer whose name lookup is under way leaves the resolver thread to end by
  // itself instead of joining it: a slow resolver must not stall the main thread at a scene
  // change or at exit.
  curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
}

}  // namespace web
