#pragma once

#include "ports/contacts_access.h"
#include "posix/json_file_settings.h"

#include <filesystem>

namespace orvanta::posix {

// The user's decision about the address book, kept in a file of the application's state folder
// rather than with the user settings: {"contacts": "granted"} or {"contacts": "denied"}. Without
// the file, or with anything else in it, nothing is decided, and removing it has the user asked
// again.
class ContactsAccessFile final : public ContactsAccessStore {
public:
    explicit ContactsAccessFile(std::filesystem::path file);

    ContactsAccess read() override;
    void write(ContactsAccess decision) override;

private:
    JsonFileSettings file_;
};

} // namespace orvanta::posix
