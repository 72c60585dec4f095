#pragma once

#include "ports/log.h"

namespace orvanta::posix {

// Writes each line to standard error with the time and the process, in one write so that lines
// of several processes never interleave.
class StderrLog final : public Log {
public:
    void line(std::string_view text) override;
};

} // namespace orvanta::posix
