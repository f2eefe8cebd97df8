#pragma once

#include <string>

class CVavDoc;

inline constexpr const char* kTraceDumpFile = "Dump.txt";

// The raw cylinder pressure of every cylinder for a spreadsheet: 3601 lines, one per sample
// index, each the index and then every cylinder's sample (selected or not, as a signed 16-bit
// number), each formatted "%05d" and followed by a tab, the line ended by a line feed.
std::string TraceDumpText(const CVavDoc& doc);
// Writes the dump whole or not at all (an existing file stays as it was); false when it
// cannot be written.
bool WriteTraceDump(const CVavDoc& doc, const std::string& strPath);
