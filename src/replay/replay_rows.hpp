#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "replay/record_list.hpp"
#include "replay/replay_records.hpp"
#include "replay/replay_table.hpp"

// Appends one row per record to `table`: every field of a record goes into the column of its
// name; a column no field names stays unset. Throws std::logic_error when a field has no
// column. A failing row (the table's limit) leaves the rows before it in the table.
template <class Record>
void AppendRecords(ReplayTable& table, RecordList<Record> records) {
  const auto fields = Record::Fields();
  // Which field fills each column, worked out once for the whole list.
  std::vector<const RecordField<Record>*> source(table.Columns().size(), nullptr);
  for (const auto& field : fields) {
    const std::optional<std::size_t> column = table.ColumnIndex(field.name);
    if (!column) {
      throw std::logic_error("the table has no column " + std::string(field.name));
    }
    source[*column] = &field;
  }
  std::vector<ReplayCell> cells(source.size());
  for (std::size_t r = 0; r < records.size(); ++r) {
    const Record& record = records[r];
    for (std::size_t i = 0; i < source.size(); ++i) {
      const RecordField<Record>* field = source[i];
      if (field == nullptr) {
        cells[i] = ReplayCell{};
      } else if (field->text != nullptr) {
        cells[i] = ReplayCell::Text(record.*(field->text));
      } else {
        cells[i] = ReplayCell::Integer(record.*(field->number));
      }
    }
    table.AddRow(cells);
    if (r == 0) table.Reserve(records.size() - 1);
  }
}

// The captions of a table that holds records of this type: the field names in their order.
template <class Record>
std::vector<std::string_view> ColumnsOf() {
  std::vector<std::string_view> columns;
  for (const auto& field : Record::Fields()) columns.push_back(field.name);
  return columns;
}
