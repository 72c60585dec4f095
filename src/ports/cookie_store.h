#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orvanta {

// A cookie as the web view's store keeps it. `domain` is as stored: a domain cookie's usually
// starts with ".", a host cookie's is the bare host.
struct Cookie {
    std::string name;
    std::string value;
    std::string domain;
    std::string path;
    bool secure = false;
    bool operator==(const Cookie&) const = default;
};

// The web view's own persistent cookie store: the cookies the workspace pages signed in with.
class CookieStore {
public:
    virtual ~CookieStore() = default;
    // Every cookie of the store, in the store's own order. The answer comes exactly once, later,
    // on the main thread (never from inside the call); an empty list when the store cannot be read.
    virtual void allCookies(std::function<void(std::vector<Cookie>)> answer) = 0;
};

} // namespace orvanta
