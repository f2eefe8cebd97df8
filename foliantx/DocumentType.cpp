#include "DocumentType.h"

namespace {

bool StartsWith(std::string_view str, std::string_view prefix) {
    return str.substr(0, prefix.size()) == prefix;
}

// Text as the print system's text filter takes it: no control characters but the usual
// layout ones. Bytes from 0x80 up are left to the text's own encoding.
bool IsPrintable(std::string_view str) {
    for (unsigned char c : str) {
        if (c >= 0x20 && c != 0x7F)
            continue;
        if (c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\b' || c == 0x1B)
            continue;
        return false;
    }
    return true;
}

} // namespace

std::string DetectDocumentType(std::string_view head) {
    if (head.substr(0, 1024).find("%PDF") != std::string_view::npos)
        return "application/pdf";
    if (StartsWith(head, "%!") || StartsWith(head, "\x04%!"))
        return "application/postscript";
    if (StartsWith(head, "\x89PNG\r\n\x1A\n"))
        return "image/png";
    if (StartsWith(head, "\xFF\xD8\xFF"))
        return "image/jpeg";
    if (StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a"))
        return "image/gif";
    if (StartsWith(head, std::string_view("II*\0", 4)) ||
        StartsWith(head, std::string_view("MM\0*", 4)))
        return "image/tiff";
    if (head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6' &&
        (head[2] == '\n' || head[2] == ' ' || head[2] == '\r' || head[2] == '\t'))
        return "image/x-portable-anymap";
    if (IsPrintable(head.substr(0, 1024)))
        return "text/plain";
    return {};
}
