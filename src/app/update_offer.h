#pragma once

#include <string>

namespace orvanta {

// A newer version of the application that the service offers.
struct UpdateOffer {
    std::string version;
    std::string url;
    bool operator==(const UpdateOffer&) const = default;
};

} // namespace orvanta
