#include "bridges/contacts_readings.h"

#include <utility>

namespace orvanta {

ContactsReadings::ContactsReadings(std::size_t atOnce, std::size_t waiting)
    : atOnce_(atOnce)
    , waitingBound_(waiting)
{
}

bool ContactsReadings::take(std::function<void()> start)
{
    if (running_ < atOnce_) {
        ++running_;
        start();
        return true;
    }
    if (waiting_.size() >= waitingBound_) return false;
    waiting_.push_back(std::move(start));
    return true;
}

void ContactsReadings::ended()
{
    if (running_ > 0) --running_;
    if (waiting_.empty() || running_ >= atOnce_) return;
    // The count is settled before the reading starts, so that a start which ends at once finds
    // it right.
    auto start = std::move(waiting_.front());
    waiting_.pop_front();
    ++running_;
    start();
}

} // namespace orvanta
