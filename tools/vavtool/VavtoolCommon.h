#pragma once

#include "DocJson.h"
#include "VavDoc.h"

#include <memory>
#include <string>

// Reads a measurement file of any version; throws CVavtoolError with a one-line reason.
std::unique_ptr<CVavDoc> LoadDocument(const std::string& strPath);
// Writes a version-3 file; throws CVavtoolError when it cannot.
void SaveDocument(CVavDoc& doc, const std::string& strPath);
