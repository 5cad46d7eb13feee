#include "replay/replay_table.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kNeedsQuotes = ",\"\r\n";
// "-2147483648"
constexpr std::size_t kLongestInteger = 11;

std::size_t LongestText(std::string_view text) {
  return text.find_first_of(kNeedsQuotes) == std::string_view::npos ? text.size()
                                                                    : 2 * text.size() + 2;
}

char* WriteText(char* out, std::string_view text) {
  if (text.find_first_of(kNeedsQuotes) == std::string_view::npos) {
    return std::copy(text.begin(), text.end(), out);
  }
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
  // Sized for the longest form of every cell first, then cut to what was written: one
  // allocation check per row rather than per cell.
  std::size_t longest = cells.size() + kLineEnd.size();
  for (const ReplayCell& cell : cells) {
    if (cell.kind == ReplayCell::Kind::Integer) longest += kLongestInteger;
    if (cell.kind == ReplayCell::Kind::Text) longest += LongestText(cell.text);
  }
  const std::size_t start = rows_.size();
  if (longest > maxRowBytes_ || start > maxRowBytes_ - longest) {
    throw std::length_error("the table holds its limit of " + std::to_string(maxRowBytes_) +
                            " bytes of rows");
  }
  rowEnds_.reserve(rowEnds_.size() + 1);
  rows_.resize(start + longest);
  char* out = rows_.data() + start;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) *out++ = ',';
    const ReplayCell& cell = cells[i];
    if (cell.kind == ReplayCell::Kind::Integer) {
      out = std::to_chars(out, out + kLongestInteger, cell.integer).ptr;
    } else if (cell.kind == ReplayCell::Kind::Text) {
      out = WriteText(out, cell.text);
    }
  }
  out = std::copy(kLineEnd.begin(), kLineEnd.end(), out);
  rows_.resize(static_cast<std::size_t>(out - rows_.data()));
  rowEnds_.push_back(rows_.size());
}

std::string_view ReplayTable::Row(std::size_t index) const {
  const std::size_t begin = index == 0 ? 0 : rowEnds_.at(index - 1);
  const std::size_t end = rowEnds_.at(index) - kLineEnd.size();
  return std::string_view(rows_).substr(begin, end - begin);
}
