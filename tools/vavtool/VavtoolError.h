#pragma once

#include <stdexcept>

// A failure to report: printed as one line on stderr, exit status 1.
class CVavtoolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
