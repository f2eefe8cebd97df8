/*
 * Splits a tooltip text at its first line break; any later breaks stay in the second line.
 */
#include "TipText.h"

CTipLines CTipLines::Split(const std::string& s) {
    CTipLines t;
    size_t pos = s.find_first_of("\r\n");
    if (pos == std::string::npos) {
        t.strFirst = s;
        return t;
    }
    t.bTwoLines = true;
    t.strFirst = s.substr(0, pos);
    size_t next = pos + 1;
    // Only CR followed by LF counts as one break; LF followed by CR leaves the CR at the start of
    // the second line.
    if (s[pos] == '\r' && next < s.size() && s[next] == '\n')
        ++next;
    t.strSecond = s.substr(next);
    return t;
}
