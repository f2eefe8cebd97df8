/*
 * Supplies the English texts built into the program for each string id, and the single-argument
 * substitution applied to them and to translated texts.
 */
#include "StringTable.h"

// Ids not listed here give an empty string, which is the only sign of an unknown id that callers
// receive.
std::string BuiltInText(int nId) {
    switch (nId) {
    case IDS_NOT_ENOUGH_MEMORY:
        return "Not enough memory";
    case IDS_FILE_NOT_FOUND:
        return "File not found";
    case IDS_ACCESS_DENIED:
        return "Windows denied access to the file you specified";
    case IDS_BAD_ASSOCIATION:
        return "File name extension association is invalid";
    case IDS_NO_ASSOCIATION:
        return "There is no application associated with the given file name extension";
    case IDS_SET_DEFAULT_PRINTER:
        return "%s printer will be set as the default printer. Do you want to continue?";
    case IDS_SELECT_FILE:
        return "Please select a file to convert to PDF";
    case IDS_HOW_TO:
        return "You can create PDF files from any application that supports printing. Just open "
               "the file you want to convert, go to File - Print, select %s as the printer and "
               "hit Print to have your PDF generated and saved.";
    case IDS_SET_DEFAULT_FAILED:
        return "%s printer could not be set as the default printer. Please check that it is "
               "installed.";
    case IDS_PRINT_FAILED:
        return "The file could not be printed: %s";
    default:
        return {};
    }
}

// Only the first "%s" is replaced, and the inserted argument is not scanned again, so a "%s"
// inside strArg stays literal. A text without "%s" comes back unchanged. Example: ("%s printer
// will be set...", "X") gives "X printer will be set...".
std::string FormatText(const std::string& strFormat, const std::string& strArg) {
    std::string str = strFormat;
    const auto nAt = str.find("%s");
    if (nAt != std::string::npos)
        str.replace(nAt, 2, strArg);
    return str;
}
