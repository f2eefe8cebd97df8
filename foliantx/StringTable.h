#pragma once

#include <string>

// Ids of the program's own texts.
enum : int {
    IDS_NOT_ENOUGH_MEMORY = 6501,
    IDS_FILE_NOT_FOUND = 6502,
    IDS_ACCESS_DENIED = 6503,
    IDS_BAD_ASSOCIATION = 6504,
    IDS_NO_ASSOCIATION = 6505,
    IDS_SET_DEFAULT_PRINTER = 6506,
    IDS_SELECT_FILE = 6507,
    IDS_HOW_TO = 6509,
    // Texts of this platform's own failures, which the shell call never had.
    IDS_SET_DEFAULT_FAILED = 6510,
    IDS_PRINT_FAILED = 6511,
};

// The built-in English text of a string id; empty for an unknown id.
std::string BuiltInText(int nId);

// Replaces the first "%s" of a text with an argument. Language files are data, so their
// texts are never used as printf formats.
std::string FormatText(const std::string& strFormat, const std::string& strArg);
