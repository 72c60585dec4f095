#pragma once

// The banking stand-in (demo/banking_stand_in.cpp) in a test's own folder: a link named
// "osascript" to it, first on the PATH that the test hands to the program under test, an
// application bundle in the test home's "Applications", and the files it reads and writes.
#include "harness.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace e2e {

class BankingStandIn {
public:
    static constexpr const char* bundleId = "com.moneymoney-app.retail";

    // Sets itself up under `root`, which is the home folder of the program under test.
    explicit BankingStandIn(const fs::path& root);

    // The variables that lead the program under test to the stand-in.
    std::map<std::string, std::string> environment() const;
    // The folder that holds the "osascript" link.
    const fs::path& commandFolder() const { return bin_; }
    // What the next calls do (see demo/banking_stand_in.cpp): {"mode": "locked"}, {"count": 1234}.
    void configure(const nlohmann::json& config) const;
    // Every call so far: {"arguments": [...], "answer": mode}.
    std::vector<nlohmann::json> calls() const;

    // The banking application running: a process that owns its id on the session bus until it
    // ends. Returns once the name is owned.
    Process run(const fs::path& output) const;

private:
    fs::path bin_;
    fs::path config_;
    fs::path log_;
};

} // namespace e2e
