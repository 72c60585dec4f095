#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// What a screen reader sees of a process's windows, read over the accessibility bus (AT-SPI)
// from outside the process. It tells what pixels cannot: whether a widget that has faded to
// nothing is still there.
namespace e2e {

struct AccessibleNode {
    std::string role; // as AT-SPI names it: "panel", "animation", "document web"
    std::string name;
    bool showing = false;
    // Whether it can be used: false for a greyed menu entry.
    bool sensitive = false;
    int depth = 0;
    // Where it is in its window, for what has a place on the screen; all 0 otherwise.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The accessible tree of the application of process `pid`, down to `depth` levels below the
// application, in document order. The web content's own tree is left out: it is the page's,
// and large.
std::vector<AccessibleNode> accessibleTree(pid_t pid, int depth = 6);

} // namespace e2e
