#pragma once

#include <cstddef>
#include <string>

namespace web {

// What a blocking read of a URL came to: the whole body, or the reason there is none.
struct UrlReadResult {
  bool ok = false;
  std::string text;
  std::string error;  // curl's description, or the status line of an HTTP error status
};

// Reads a file:// (files inside the application's own folders) or an http(s):// URL to its
// end, blocking the caller. Only these three schemes are followed, redirects never leave
// http(s), certificates are always verified, and an answer larger than maxBytes ends the read
// as a failure before more is held.
UrlReadResult ReadUrl(const std::string& url, std::size_t maxBytes = std::size_t{64} * 1024 * 1024);

// "file://" + the absolute form of path, with the characters a URL cannot carry escaped.
std::string FileUrl(const std::string& path);

}  // namespace web
