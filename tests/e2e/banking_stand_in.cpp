/*
 * Lays out a fake banking application under one root folder and talks to it through two files:
 * configure writes the answer that the next calls read, and the calls append lines to a log that
 * calls() reads back. The program under test reaches it through the variables from environment(),
 * while run starts the same executable as the owner of the bus name.
 */
#include "banking_stand_in.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace e2e {

BankingStandIn::BankingStandIn(const fs::path& root)
    : bin_(root / "bin")
    , config_(root / "banking.json")
    , log_(root / "banking-calls.jsonl")
{
    fs::create_directories(bin_);
    fs::create_symlink(buildDir() / "orvanta-banking-stand-in", bin_ / "osascript");
    const fs::path contents = root / "Applications" / "MoneyMoney.app" / "Contents";
    fs::create_directories(contents);
    std::ofstream(contents / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>"
        << bundleId << "</string><key>CFBundleName</key><string>MoneyMoney</string></dict></plist>\n";
    // An empty object, so that a configuration exists before a test sets one.
    configure(nlohmann::json::object());
}

std::map<std::string, std::string> BankingStandIn::environment() const
{
    const char* path = std::getenv("PATH");
    return {
        {"PATH", bin_.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")},
        {"ORVANTA_BANKING_CONFIG", config_.string()},
        {"ORVANTA_BANKING_LOG", log_.string()},
    };
}

void BankingStandIn::configure(const nlohmann::json& config) const
{
    // Replaces the whole file: keys from an earlier configure do not carry over.
    std::ofstream(config_) << config.dump();
}

std::vector<nlohmann::json> BankingStandIn::calls() const
{
    std::vector<nlohmann::json> out;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) {
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        // A line that does not parse is skipped, and a log not yet there gives an empty list, so
        // tests can poll this while a command runs.
        if (!parsed.is_discarded()) out.push_back(std::move(parsed));
    }
    return out;
}

Process BankingStandIn::run(const fs::path& output) const
{
    Process owner({(buildDir() / "orvanta-banking-stand-in").string(), "--own-bus-name", bundleId}, {}, output);
    if (!waitUntil([&] { return owner.output().find("owning") != std::string::npos; })) {
        throw std::runtime_error("the banking stand-in did not take its name: " + owner.output());
    }
    return owner;
}

} // namespace e2e
