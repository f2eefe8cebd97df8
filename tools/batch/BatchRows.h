#pragma once

#include <string>
#include <string_view>

class CVavDoc;

// The table a batch run writes: one row per cylinder in use, with the file, the engine, the
// measurement time, the cylinder, its trace flags and the 26 parameters of the table of
// results (the engine speed, then the catalogue's 25).
//
// CSV: the table's absolute labels as column names and the values in their display units
// (bar, degrees, kW, rpm), written exactly: tenths with one decimal, whole numbers as they
// are, floats as the shortest decimal that reads back as the same float; Lambda, W, t1 and t2
// derived as the bar plots derive them. JSON lines: one object per row with the stored
// members' names and values, plus "Lambda" and "W" (floats) and "t1" and "t2" (tenths of a
// degree, like the angles they come from).
enum class EBatchFormat { Csv, JsonLines };

// The CSV header line; nothing for JSON lines.
void AppendBatchHeader(std::string& out, EBatchFormat eFormat);

// The rows of one document read from strPath. Appends to out, whose storage is reused: a
// row allocates nothing once out is large enough.
void AppendBatchRows(std::string& out, const CVavDoc& doc, std::string_view strPath,
                     EBatchFormat eFormat);
