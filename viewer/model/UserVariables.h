#pragma once

#include "AtomicFile.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CVavDoc;
class CUserInterface;

// User-variable names file ("*.udv"): a 20-byte mark, 30 names and 3 column labels of 16 bytes
// each. Values are not stored in it.
inline constexpr size_t kUdvFileSize = 548;
inline constexpr char kUdvMark[] = "DAZEV#10User var..."; // with its zero: 20 bytes
inline constexpr const char* kUdvFilter = "Variable names (*.udv)|*.udv|All Files (*.*)|*.*||";
inline constexpr const char* kUdvDefaultName = "_____";
inline constexpr size_t kUserVarNameLength = 15;

struct CUserVarNames {
    std::array<std::string, 30> m_astrName;
    std::array<std::string, 3> m_astrLabel;
};

// What the "User Variables and Note" dialog edits.
struct CUserVarData {
    std::string m_strNote;     // at most 999 characters
    std::string m_strOperator; // at most 40
    std::array<std::string, 3> m_astrLabel;
    std::array<std::string, 30> m_astrName;
    std::array<float, 30> m_afValue{};
};

// The 548 bytes of a names file.
std::vector<uint8_t> EncodeUdv(const CUserVarNames& names);
// Takes over every name and label whose 16 bytes the data holds (the mark is not checked), so a
// short file changes only what it holds.
void DecodeUdv(std::span<const uint8_t> bytes, CUserVarNames& names);

// Reads a names file into names; false (names untouched) when it cannot be read.
bool ReadUdvFile(const std::string& strPath, CUserVarNames& names);

using EUdvWrite = EFileWrite;
// Writes a names file unless the target exists and is read-only. The old file is replaced only
// once the new one is complete. bMakeReadOnly gives the new file the read-only attribute.
EUdvWrite WriteUdvFile(const std::string& strPath, const CUserVarNames& names, bool bMakeReadOnly);

// New documents: every name and label "_____", then the names and labels of "set1.udv" in the
// start directory when it can be read; all values 0.
void LoadDefaultUserVarNames(CVavDoc& doc);

// Filling the dialog from a document, and OK: the document is marked modified and everything is
// copied back (cut to the dialog's limits).
CUserVarData FillUserVarData(const CVavDoc& doc);
void ApplyUserVarData(CVavDoc& doc, const CUserVarData& data);
// The "&User Variables" command: the dialog over the document's values, applied on OK. False
// on Cancel.
bool EditUserVariables(CVavDoc& doc, CUserInterface& ui);

// The dialog's "Read" button: confirms that all values will be cleared, asks for a names file
// and loads its names and labels, setting every value to 0. False when nothing was read.
bool ReadUserVarNames(CUserVarData& data, CUserInterface& ui);
// The dialog's "Save" button: asks for a file and writes the names and labels to it.
bool SaveUserVarNames(const CUserVarData& data, CUserInterface& ui);
