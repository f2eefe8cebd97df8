#pragma once

#include <cstdint>
#include <string>

class CVavDoc;

inline constexpr const char* kCsvFilter = "Coma Separated File (*.csv)|*.csv|All Files (*.*)|*.*||";

// The export as text: identification block, parameter rows with averages and the pressure
// diagrams, every line ended by CR LF. tNow is the time the "Date :" line shows; bMarine
// chooses "Ship Name" or "Plant Name".
std::string CsvExportText(const CVavDoc& doc, bool bMarine, int64_t tNow);
// m_strDataFolder + ship + engine type + engine id + measuring date + ".csv".
std::string ProposeCsvFileName(const CVavDoc& doc);
// Writes the text; an existing file is replaced only once the new one is complete.
bool WriteCsvFile(const CVavDoc& doc, const std::string& strPath, bool bMarine, int64_t tNow);
// The "Export Data to CSV File" command: save dialog with the proposed name, then the file.
// False when cancelled or not written (the failure message has been shown).
bool ExportCsv(const CVavDoc& doc);
