/*
 * Keeps a copy of each logged line, in order, for tests to read back.
 */
#pragma once

#include "ports/log.h"

#include <string>
#include <vector>

namespace orvanta::testing {

class RecordingLog final : public Log {
public:
    std::vector<std::string> lines;
    void line(std::string_view text) override { lines.emplace_back(text); }
};

} // namespace orvanta::testing
