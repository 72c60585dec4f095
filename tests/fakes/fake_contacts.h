#pragma once

#include "ports/contact_store.h"
#include "ports/contacts_access.h"

#include <functional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace orvanta::testing {

// The desktop's address books: a reading waits until the test lets it run, and then, like the
// real store, delivers every contact and its end on a thread of its own, never the test's.
class FakeContactStore final : public ContactStore {
public:
    std::vector<Contact> contacts;
    // How the next reading ends: a store that stops early has delivered only `deliveredBeforeEnd`
    // of the contacts (all of them when negative).
    ContactsReadEnd end = ContactsReadEnd::Complete;
    int deliveredBeforeEnd = -1;
    int readings = 0;

    void readContacts(std::function<void(const Contact&)> each, std::function<void(ContactsReadEnd)> finished) override
    {
        ++readings;
        pending_.push_back({std::move(each), std::move(finished)});
    }
    size_t waiting() const { return pending_.size(); }
    // The oldest reading runs to its end on another thread; returns once it has.
    void read()
    {
        if (pending_.empty()) throw std::logic_error("no reading is waiting");
        auto reading = std::move(pending_.front());
        pending_.erase(pending_.begin());
        std::thread([&] {
            const size_t count = deliveredBeforeEnd < 0 ? contacts.size() : static_cast<size_t>(deliveredBeforeEnd);
            for (size_t i = 0; i < count && i < contacts.size(); ++i) reading.first(contacts[i]);
            reading.second(end);
        }).join();
    }

private:
    std::vector<std::pair<std::function<void(const Contact&)>, std::function<void(ContactsReadEnd)>>> pending_;
};

// The remembered decision, in memory.
class MemoryContactsAccess final : public ContactsAccessStore {
public:
    ContactsAccess decision = ContactsAccess::Undecided;
    std::vector<ContactsAccess> writes;
    ContactsAccess read() override { return decision; }
    void write(ContactsAccess d) override
    {
        decision = d;
        writes.push_back(d);
    }
};

} // namespace orvanta::testing
