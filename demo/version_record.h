#pragma once

#include <optional>
#include <string>

namespace workspace {

// The answer to "/download/mac.json", the newest version of the desktop application, as a test
// asked for it through "/__version?mode=":
//   "equal"        the version the application was built as (the default), a path on this host
//   "newer"        a newer version, a path on this host
//   "tenth"        a newer version whose last number has two digits (0.1.10 for 0.1.0), which
//                  only counts as newer when numbers are compared by value
//   "older"        an older version
//   "absolute"     a newer version at an absolute address of another host
//   "local"        a newer version whose address is a file on this computer
//   "missing-url"  a newer version without "url"
//   "not-json"     a line of text
//   "not-found"    the service's 404 page
struct VersionAnswer {
    int status = 200;
    std::string contentType;
    // Empty for the 404 page, which the service renders as its own.
    std::string body;
};

// Nothing for a mode not listed. `appVersion` is the version the application was built as,
// `otherOrigin` this service under its other name.
std::optional<VersionAnswer> versionAnswer(const std::string& mode, const std::string& appVersion,
                                           const std::string& otherOrigin);

// The version a mode names, for tests that expect it: "newer" and "absolute" name the same one.
std::string newerVersion(const std::string& appVersion);
std::string tenthVersion(const std::string& appVersion);
std::string olderVersion(const std::string& appVersion);

} // namespace workspace
