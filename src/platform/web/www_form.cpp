/*
 * Collects form fields and joins them into one percent-encoded body.
 */
#include "platform/web/www_form.hpp"

namespace web {
namespace {

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

void AppendEncoded(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      out += ch;
    } else {
      // The high half of the byte comes first: "&" is 0x26 and becomes %26, so it cannot be taken
      // for a separator.
      out += '%';
      out += kHex[c >> 4U];
      out += kHex[c & 0x0FU];
    }
  }
}

}  // namespace

void WWWForm::AddField(std::string name, std::string value) {
  fields_.emplace_back(std::move(name), std::move(value));
}

std::string WWWForm::Encode() const {
  std::string body;
  for (const auto& [name, value] : fields_) {
    // Only the first pair finds the body empty, since even a pair of empty strings leaves "="
    // behind.
    if (!body.empty()) body += '&';
    AppendEncoded(body, name);
    body += '=';
    AppendEncoded(body, value);
  }
  return body;
}

}  // namespace web
