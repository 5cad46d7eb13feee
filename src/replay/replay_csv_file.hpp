#pragma once

#include <filesystem>

class ReplayTable;

// Writes `table` to `file` whole: the header line, then every row, each line ended by "\r\n";
// a table without columns gives an empty file. The text goes to a file beside it first and then
// replaces `file` in one rename, so a failed write (a full disk, say) leaves the file as the
// last complete write made it. Throws std::runtime_error naming the file and the reason when it
// cannot be written, for instance when its folder is read-only or missing.
void WriteCsvFile(const ReplayTable& table, const std::filesystem::path& file);
