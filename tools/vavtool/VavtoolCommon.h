#pragma once

#include "DocJson.h"
#include "VavDoc.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

// The bytes of an input file ("-" is standard input), at most nMaxBytes; throws CVavtoolError
// "cannot read FILE: it is ..." naming why (missing, not a regular file, too large).
std::vector<uint8_t> ReadInputFile(const std::string& strPath, size_t nMaxBytes);

// Reads a measurement file of any version (read once, so a pipe works; its version in
// *pVersion); throws CVavtoolError with a one-line reason.
std::unique_ptr<CVavDoc> LoadDocument(const std::string& strPath, int* pVersion = nullptr);
// The same for bytes already read from strPath.
std::unique_ptr<CVavDoc> DocumentFromBytes(std::span<const uint8_t> bytes,
                                           const std::string& strPath, int* pVersion = nullptr);
// Writes a version-3 file; throws CVavtoolError when it cannot.
void SaveDocument(CVavDoc& doc, const std::string& strPath);
