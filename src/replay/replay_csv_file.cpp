/*
 * Writes a table as CSV through a temporary file in the same folder, then renames it over the
 * target. A failure before the rename removes the temporary file and throws with the target's
 * name.
 */
#include "replay/replay_csv_file.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "replay/replay_table.hpp"

namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& reason) {
  throw std::runtime_error(fmt::format("cannot write {}: {}", file.string(), reason));
}

bool Put(std::FILE* out, std::string_view text) {
  return text.empty() || std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace

void WriteCsvFile(const ReplayTable& table, const std::filesystem::path& file) {
  std::filesystem::path part = file;
  part += fmt::format(".part{}", ::getpid());
  std::FILE* out = std::fopen(part.c_str(), "wb");
  if (out == nullptr) Fail(file, std::strerror(errno));
  bool written = true;
  if (!table.Columns().empty()) {
    written = Put(out, table.Header()) && Put(out, "\r\n") && Put(out, table.RowText());
  }
  // Saved at once, because fclose may overwrite errno.
  const int writeError = errno;
  // fwrite may only have filled a buffer, so a full disk can first show up when closing flushes
  // it.
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    const int error = written ? errno : writeError;
    std::remove(part.c_str());
    Fail(file, std::strerror(error));
  }
  std::error_code renamed;
  std::filesystem::rename(part, file, renamed);
  if (renamed) {
    std::remove(part.c_str());
    Fail(file, renamed.message());
  }
}
