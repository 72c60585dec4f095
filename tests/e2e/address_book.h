#pragma once

// A private session bus for one test, started with a profile's XDG folders, on which the
// desktop's address-book service (Evolution Data Server) starts by D-Bus activation and keeps its
// books in that profile: the test's own address books, apart from every other test's.
#include "harness.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class PrivateAddressBook {
public:
    // The enabled test book, and one that is switched off and must never be read.
    static constexpr const char* book = "orvanta-test";
    static constexpr const char* disabledBook = "orvanta-test-off";

    // `withService`: false gives a bus on which no address-book service can start.
    PrivateAddressBook(const Profile& profile, bool withService = true);
    // Ends the bus and every process started on it, waiting until they are gone.
    ~PrivateAddressBook();
    PrivateAddressBook(const PrivateAddressBook&) = delete;
    PrivateAddressBook& operator=(const PrivateAddressBook&) = delete;

    // The bus's address, for the application's DBUS_SESSION_BUS_ADDRESS.
    const std::string& address() const { return address_; }
    bool ready() const { return ready_; }
    // Adds the vCards to a book; returns whether the service took them.
    bool add(const std::string& source, const std::vector<std::string>& vcards);
    // Activates an action of the application running on this bus, as the desktop does.
    bool activateAction(const std::string& name, const std::string& parameter = "");
    // Processes still running that were started on this bus.
    std::vector<pid_t> processesOnBus() const;

private:
    std::map<std::string, std::string> environment_;
    TempDir dir_;
    std::string address_;
    std::optional<Process> daemon_;
    bool ready_ = false;
};

} // namespace e2e
