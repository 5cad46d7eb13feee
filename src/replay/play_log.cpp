#include "replay/play_log.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <fstream>
#include <system_error>

#include "platform/engine/log.hpp"

namespace {

// The length of the UTF-8 sequence at the start of `text`, or 0 when it is not one (overlong
// forms, surrogates and code points past U+10FFFF included, as the standard says).
std::size_t Utf8Sequence(std::string_view text) {
  // Reads the first byte unchecked, so the text must not be empty; FirstNonText calls it only
  // before the end of the line.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // The second byte's range narrows for some lead bytes, which is enough to rule out overlong
  // forms, surrogates and values past the last code point. E0 80 80 fails because E0 needs at
  // least A0 next, while E2 82 AC passes with length 3.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Where `line` holds its first zero byte or byte that is not UTF-8, or npos when neither.
std::size_t FirstNonText(std::string_view line) {
  for (std::size_t at = 0; at < line.size();) {
    // A zero byte is valid UTF-8, so it has to be caught before the sequence check.
    if (line[at] == '\0') return at;
    const std::size_t length = Utf8Sequence(line.substr(at));
    if (length == 0) return at;
    at += length;
  }
  return std::string_view::npos;
}

// `line` with each byte that is not part of a UTF-8 sequence read as U+FFFD.
std::string Replaced(std::string_view line) {
  std::string text;
  text.reserve(line.size() + 2 * kReplacement.size());
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t length = Utf8Sequence(line.substr(at));
    if (length == 0) {
      text += kReplacement;
      ++at;
    } else {
      text += line.substr(at, length);
      at += length;
    }
  }
  return text;
}

}  // namespace

std::vector<std::string> PlayLog::Split(std::string_view text, std::string_view name,
                                        const Progress& progress) {
  std::vector<std::string> lines;
  std::size_t number = 0;
  bool warned = false;
  // A byte-order mark is not part of the first line, as the phone's text reader drops it too.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::size_t at = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    const std::string_view line = text.substr(at, end - at);
    at = end;
    if (at < text.size()) at += text.substr(at).starts_with("\r\n") ? 2U : 1U;
    ++number;
    if (line.size() > kMaxLineBytes) {
      throw PlayLogError(
          fmt::format("{}: line {} is longer than {} bytes", name, number, kMaxLineBytes));
    }
    const std::size_t bad = FirstNonText(line);
    if (bad == std::string_view::npos) {
      if (!line.empty() && line != "log") lines.emplace_back(line);
    } else if (line.find('\0', bad) != std::string_view::npos) {
      // A zero byte is a file that is not text at all (a picture, a database), not a slip.
      throw PlayLogError(fmt::format(
          "{}: line {} is not text (byte {} is a zero byte); the play log must be UTF-8 text", name,
          number, line.find('\0') + 1));
    } else {
      if (!warned) {
        engine::Log::Warning(fmt::format(
            "{}: line {} holds bytes that are not UTF-8 (byte {} first); they are read as U+FFFD, "
            "here and on any later line",
            name, number, bad + 1));
        warned = true;
      }
      lines.push_back(Replaced(line));
    }
    if (progress && number % kProgressStep == 0) progress(number);
  }
  return lines;
}

std::vector<std::string> PlayLog::Read(const std::filesystem::path& file,
                                       const Progress& progress) {
  const std::string name = file.string();
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) throw PlayLogError(fmt::format("{}: cannot be read: {}", name, error.message()));
  if (size > kMaxFileBytes) {
    throw PlayLogError(fmt::format("{}: {} bytes is more than the {} a play log may hold", name,
                                   size, kMaxFileBytes));
  }
  std::ifstream in(file, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  // An empty file passes, as a read of zero bytes succeeds, and gives no lines.
  if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    throw PlayLogError(fmt::format("{}: cannot be read", name));
  }
  return Split(text, name, progress);
}
