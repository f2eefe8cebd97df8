#pragma once

#include <string>

// Folder tests and creation used by the save routines. Folder names use '/'.

// The folder exists and can be entered ("made current").
bool IsUsableFolder(const std::string& strFolder);
// The folder exists and is accessible for reading and writing.
bool IsAccessibleFolder(const std::string& strFolder);
bool FileExists(const std::string& strPath);
// Creates every missing folder along strPath (up to its last separator). False when one of
// them could not be created.
bool CreateFoldersAlong(const std::string& strPath);
// File name without the folder.
std::string FileNameOfPath(const std::string& strPath);
