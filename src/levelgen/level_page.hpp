#pragma once

#include <filesystem>
#include <string>

#include "levelgen/batch_report.hpp"

namespace levelgen {

// Writes the page of one level of a report, `folder`/level-N.html, with its picture
// level-N.png beside it: its figures, the command that makes it again, its picture, the tray
// pressure of its losing plays, how deep each kind lies, the sight gap, and animated replays of
// one losing and one winning play. Throws std::runtime_error when a file cannot be written.
void WriteLevelPage(const std::filesystem::path& folder, std::size_t index,
                    const engine::Vector3IntList& layout, const LevelPage& page,
                    const std::string& reportTitle);

// Text made safe to stand in HTML text and attribute values.
std::string EscapeHtml(std::string_view text);
void WriteTextFile(const std::filesystem::path& file, const std::string& text);

// The style every report page shares.
extern const char* const kReportStyle;

}  // namespace levelgen
