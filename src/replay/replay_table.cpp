#include "replay/replay_table.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// "-2147483648"
constexpr std::size_t kLongestInteger = 11;

// The bytes that make a text cell need quotes, by byte value: one lookup per byte, where a
// search for any of four bytes would scan the four for each.
constexpr auto kNeedsQuotes = [] {
  std::array<bool, 256> table{};
  for (const char c : {',', '"', '\r', '\n'}) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

bool NeedsQuotes(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return kNeedsQuotes[static_cast<unsigned char>(c)]; });
}

std::size_t LongestText(std::string_view text) {
  return NeedsQuotes(text) ? 2 * text.size() + 2 : text.size();
}

// The text of 0 to 99: the digits of the number, left-aligned.
constexpr auto kSmallNumbers = [] {
  std::array<std::array<char, 2>, 100> table{};
  for (int i = 0; i < 100; ++i) {
    table[static_cast<std::size_t>(i)] =
        i < 10
            ? std::array<char, 2>{static_cast<char>('0' + i), '\0'}
            : std::array<char, 2>{static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)};
  }
  return table;
}();

// Most cells are small counts: those are two bytes copied from a table and one or two kept, with
// no branch on their length, which random counts would mispredict half the time. The caller's
// space has room for the longest integer, so the second byte may always be written.
char* WriteInteger(char* out, std::int32_t value) {
  if (static_cast<std::uint32_t>(value) < kSmallNumbers.size()) {
    const auto& digits = kSmallNumbers[static_cast<std::size_t>(value)];
    out[0] = digits[0];
    out[1] = digits[1];
    return out + 1 + static_cast<int>(value >= 10);
  }
  return std::to_chars(out, out + kLongestInteger, value).ptr;
}

char* WriteText(char* out, std::string_view text) {
  if (!NeedsQuotes(text)) return std::copy(text.begin(), text.end(), out);
  *out++ = '"';
  for (const char c : text) {
    if (c == '"') *out++ = '"';
    *out++ = c;
  }
  *out++ = '"';
  return out;
}

}  // namespace

ReplayTable::ReplayTable(std::span<const std::string_view> columns, std::size_t maxRowBytes)
    : maxRowBytes_(maxRowBytes) {
  columns_.reserve(columns.size());
  std::size_t longest = 0;
  for (const std::string_view column : columns) {
    columns_.emplace_back(column);
    longest += LongestText(column) + 1;
  }
  header_.resize(longest);
  char* out = header_.data();
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) *out++ = ',';
    out = WriteText(out, columns_[i]);
  }
  header_.resize(static_cast<std::size_t>(out - header_.data()));
}

std::optional<std::size_t> ReplayTable::ColumnIndex(std::string_view name) const {
  const auto found = std::find(columns_.begin(), columns_.end(), name);
  if (found == columns_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - columns_.begin());
}

void ReplayTable::AddRow(std::span<const ReplayCell> cells) {
  if (cells.size() != columns_.size()) {
    throw std::invalid_argument("a row of " + std::to_string(cells.size()) +
                                " cells for a table of " + std::to_string(columns_.size()) +
                                " columns");
  }
  // The row is made in scratch space sized for the longest form of every cell, then appended
  // in one piece: one size check per row rather than per cell.
  std::size_t longest = cells.size() + kLineEnd.size();
  for (const ReplayCell& cell : cells) {
    longest += cell.kind == ReplayCell::Kind::Text ? 2 * cell.text.size() + 2 : kLongestInteger;
  }
  if (scratch_.size() < longest) scratch_.resize(longest);
  char* const first = scratch_.data();
  char* out = first;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) *out++ = ',';
    const ReplayCell& cell = cells[i];
    if (cell.kind == ReplayCell::Kind::Integer) {
      out = WriteInteger(out, cell.integer);
    } else if (cell.kind == ReplayCell::Kind::Text) {
      out = WriteText(out, cell.text);
    }
  }
  out = std::copy(kLineEnd.begin(), kLineEnd.end(), out);
  const auto length = static_cast<std::size_t>(out - first);
  const std::size_t start = rows_.size();
  if (length > maxRowBytes_ - start) {
    throw std::length_error("the table holds its limit of " + std::to_string(maxRowBytes_) +
                            " bytes of rows");
  }
  rows_.append(first, length);
  try {
    rowEnds_.push_back(rows_.size());
  } catch (...) {
    rows_.resize(start);
    throw;
  }
}

void ReplayTable::Reserve(std::size_t moreRows) {
  if (rowEnds_.empty() || moreRows == 0) return;
  const std::size_t average = rows_.size() / rowEnds_.size() + 1;
  const std::size_t room = (maxRowBytes_ - rows_.size()) / average;
  const std::size_t rows = std::min(moreRows, room);
  rows_.reserve(rows_.size() + rows * average);
  rowEnds_.reserve(rowEnds_.size() + rows);
}

std::string_view ReplayTable::Row(std::size_t index) const {
  const std::size_t begin = index == 0 ? 0 : rowEnds_.at(index - 1);
  const std::size_t end = rowEnds_.at(index) - kLineEnd.size();
  return std::string_view(rows_).substr(begin, end - begin);
}
