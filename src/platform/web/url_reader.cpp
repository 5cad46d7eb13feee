/*
 * Runs a blocking curl transfer on the calling thread and turns local paths into file URLs.
 * ReadUrl sets up the thread's handle, curl_easy_perform calls OnWrite for each chunk as it
 * arrives, and a Sink on ReadUrl's stack carries the text and its limit between them. A failed
 * read comes back with its error set and its partial text cleared.
 */
#include "platform/web/url_reader.hpp"

#include <curl/curl.h>

#include <filesystem>
#include <memory>

#include "platform/web/transfer_policy.hpp"

namespace web {
namespace {

struct Sink {
  std::string* text;
  std::size_t maxBytes;
  bool tooLarge = false;
};

std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
  auto& sink = *static_cast<Sink*>(user);
  const std::size_t bytes = size * count;
  // The text never grows past maxBytes, so this subtraction cannot wrap. With a limit of 100 and
  // 90 held, 10 more bytes fit and 11 are refused.
  if (bytes > sink.maxBytes - sink.text->size()) {
    sink.tooLarge = true;
    // Taking fewer bytes than offered makes curl abort the transfer with a write error.
    return 0;
  }
  sink.text->append(data, bytes);
  return bytes;
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

}  // namespace

UrlReadResult ReadUrl(const std::string& url, std::size_t maxBytes) {
  UrlReadResult result;
  // One handle per thread, reset for each read: a fresh handle costs curl a new internal
  // multi handle with its wake-up sockets on every read, which start-up pays twice.
  thread_local const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) {
    result.error = "curl_easy_init failed";
    return result;
  }
  // Also drops the pointers to the previous call's errorBuffer and sink, which died with its stack
  // frame.
  curl_easy_reset(easy.get());
  char errorBuffer[CURL_ERROR_SIZE] = {};
  Sink sink{&result.text, maxBytes};
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  ApplyTransferPolicy(e, TransferScheme::WebOrFile);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &sink);
  const CURLcode code = curl_easy_perform(e);
  if (code != CURLE_OK) {
    result.text.clear();
    result.error = sink.tooLarge
                       ? "the answer is larger than " + std::to_string(maxBytes) + " bytes"
                   : errorBuffer[0] != '\0' ? std::string(errorBuffer)
                                            : std::string(curl_easy_strerror(code));
    return result;
  }
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 400) {
    result.text.clear();
    result.error = "HTTP status " + std::to_string(status) + " for " + url;
    return result;
  }
  result.ok = true;
  return result;
}

std::string FileUrl(const std::string& path) {
  const std::string absolute = std::filesystem::absolute(path).lexically_normal().generic_string();
  std::string url = "file://";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : absolute) {
    // char may be signed, and a negative value would index kHex out of range. A space (0x20)
    // becomes %20.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4U];
      url += kHex[byte & 0xFU];
    }
  }
  return url;
}

}  // namespace web
