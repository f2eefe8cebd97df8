#pragma once

#include "ConverterHandle.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The USB serial converter driver as the port sees it: a list of attached converters by their
// USB description and an open by description. The termios backend drives real converters and
// pseudo-terminals; tests may put a fake behind it.
class CSerialConverter {
public:
    virtual ~CSerialConverter() = default;

    // Descriptions of the attached converters in a stable order; nullopt when the list cannot
    // be read at all.
    virtual std::optional<std::vector<std::string>> ListDescriptions() = 0;
    // Opens the nOccurrence-th converter (from 0) whose description is strDescription;
    // nullptr when there is none or it cannot be opened.
    virtual std::unique_ptr<CConverterHandle> OpenByDescription(const std::string& strDescription,
                                                                int nOccurrence = 0) = 0;
};
