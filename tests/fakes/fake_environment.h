#pragma once

#include "platform/environment.h"

#include <map>

namespace orvanta::testing {

class FakeEnvironment final : public Environment {
public:
    std::map<std::string, std::string, std::less<>> variables;
    std::vector<std::string> languages{"de_DE"};
    std::filesystem::path home = "/home/test";
    std::optional<std::filesystem::path> downloads;

    std::optional<std::string> variable(std::string_view name) const override
    {
        const auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    }
    std::vector<std::string> preferredLanguages() const override { return languages; }
    std::filesystem::path homeFolder() const override { return home; }
    std::optional<std::filesystem::path> downloadsFolder() const override { return downloads; }
};

} // namespace orvanta::testing
