#pragma once

#include "Cp1252.h"
#include "VavDoc.h"

#include <nlohmann/json.hpp>

#include <string>

// The document as JSON: every field the measurement file carries under its member name, the
// blocks as lowercase hex, times as integer seconds, floats so that they read back exactly
// (non-finite ones as "NaN", "Infinity", "-Infinity"; another NaN as "NaN:" and its bits),
// texts as UTF-8 (the file's texts are Windows-1252), and a "cylinders" array. With bTraces
// each cylinder also has "pressure" and "fuel" arrays of 3601 samples.
nlohmann::ordered_json DocToJson(const CVavDoc& doc, bool bTraces);
// Builds a document from such JSON: fields left out keep the new-document defaults. Values
// the file could not keep (out of range, too long, unknown fields, wrong types) throw
// CVavtoolError naming the field.
void JsonToDoc(const nlohmann::ordered_json& json, CVavDoc& doc);

// The fields an engine library record holds, in the record's order, named and written as
// DocToJson does; the record's time is "m_tTdcModified".
nlohmann::ordered_json EngineRecordToJson(const CVavDoc& doc);

// A cylinder's trace flags, speed and computed parameters, written as DocToJson writes them.
nlohmann::ordered_json CylinderParametersToJson(const CCylinder& c);

// Indented JSON text ending in a newline; arrays of plain values stay on one line, or a trace
// would take 3601 lines.
std::string PrettyJson(const nlohmann::ordered_json& j);
// PrettyJson on standard output.
void PrintJson(const nlohmann::ordered_json& j);
