#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One cell as a row is added: never set, a 32-bit integer, or a text (viewed, copied in).
struct ReplayCell {
  enum class Kind : std::uint8_t { Unset, Integer, Text };

  Kind kind = Kind::Unset;
  std::int32_t integer = 0;
  std::string_view text;

  static ReplayCell Integer(std::int32_t value) { return {Kind::Integer, value, {}}; }
  static ReplayCell Text(std::string_view value) { return {Kind::Text, 0, value}; }
};

// A table of the replay analyser: named columns fixed when it is made, rows appended and never
// removed. Rows are kept as the lines of the table's CSV file, since a cell's text never changes
// once its row is in: integers in decimal, texts as they are, unset cells empty, cells joined
// by "," and each line ended by "\r\n". A text holding a comma, a double quote or a line break
// would break its line, so such a cell alone is quoted: wrapped in double quotes with each
// inner quote doubled (RFC 4180).
class ReplayTable {
 public:
  // Row text one table may hold; a script that adds rows without end meets this, not the
  // machine's memory.
  static constexpr std::size_t kDefaultMaxRowBytes = std::size_t{256} << 20;

  ReplayTable() = default;
  explicit ReplayTable(std::span<const std::string_view> columns,
                       std::size_t maxRowBytes = kDefaultMaxRowBytes);

  const std::vector<std::string>& Columns() const noexcept { return columns_; }
  std::optional<std::size_t> ColumnIndex(std::string_view name) const;

  // One cell per column, in column order. Throws std::invalid_argument for another count and
  // std::length_error when the row would take the table past its limit; the table is then as
  // it was.
  void AddRow(std::span<const ReplayCell> cells);

  // Room for this many more rows the size of the average row so far (none before the first
  // row, and never past the limit), so that a long list of rows is not copied as it grows.
  void Reserve(std::size_t moreRows);

  std::size_t RowCount() const noexcept { return rowEnds_.size(); }
  // Row `index` as its line, without the line end.
  std::string_view Row(std::size_t index) const;
  // The captions joined by ","; empty for a table without columns.
  const std::string& Header() const noexcept { return header_; }
  // Every row's line with its line end, in the order added.
  std::string_view RowText() const noexcept { return rows_; }

 private:
  std::vector<std::string> columns_;
  std::string header_;
  std::string rows_;
  std::vector<std::size_t> rowEnds_;  // offset in rows_ just past each row's line end
  std::string scratch_;               // one row is made here, then appended
  std::size_t maxRowBytes_ = kDefaultMaxRowBytes;
};
