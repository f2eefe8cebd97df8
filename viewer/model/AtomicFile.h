#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Replaces (or creates) a file only once its new contents are completely on disk: the bytes go
// to a temporary file in the same folder, which is flushed and renamed over the target. On any
// failure the old file is untouched and no temporary file is left behind.
bool WriteFileAtomically(const std::string& strPath, std::span<const uint8_t> bytes);

// The whole file, or nullopt when it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& strPath);

// Folder part of a path (up to, not including, the last separator); empty when there is none.
std::string FolderOfPath(const std::string& strPath);
