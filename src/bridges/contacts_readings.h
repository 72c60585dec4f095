#pragma once

#include <cstddef>
#include <deque>
#include <functional>

namespace orvanta {

// Which readings of the address book run: at most a few at a time, the next few waiting their
// turn in the order they came, and none beyond. A reading holds a thread and the address book's
// connections while it runs, and its records until it has been uploaded, so a page that asks
// again and again must not start one reading for every request.
class ContactsReadings {
public:
    ContactsReadings(std::size_t atOnce, std::size_t waiting);

    // Starts the reading now when fewer than `atOnce` run, or keeps it until one of them ends
    // while fewer than `waiting` wait. False, with nothing kept, when as many wait already.
    bool take(std::function<void()> start);
    // A running reading has ended: the oldest waiting one starts in its place.
    void ended();

    std::size_t running() const { return running_; }
    std::size_t waiting() const { return waiting_.size(); }

private:
    std::size_t atOnce_;
    std::size_t waitingBound_;
    std::size_t running_ = 0;
    std::deque<std::function<void()>> waiting_;
};

} // namespace orvanta
