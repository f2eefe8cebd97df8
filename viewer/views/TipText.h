#pragma once

#include <string>

// A tooltip text with a line break is shown as two centred lines in two colours: the part
// before the first CR or LF, and the part after the break (a CR LF pair counts as one).
struct CTipLines {
    bool bTwoLines = false;
    std::string strFirst; // or the whole text
    std::string strSecond;
    static CTipLines Split(const std::string& strText);
};
