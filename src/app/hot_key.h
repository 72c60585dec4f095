#pragma once

namespace orvanta {

// The global hot key registration. Until the key is grabbed there is nothing to release.
class HotKey {
public:
    void release() { }
};

} // namespace orvanta
