/*
 * Keeps the decision as one text value in a JSON settings file, turned into a word on writing and
 * matched back on reading.
 */
#include "posix/contacts_access_file.h"

namespace orvanta::posix {
namespace {

constexpr const char* key = "contacts";
constexpr const char* granted = "granted";
constexpr const char* denied = "denied";

} // namespace

ContactsAccessFile::ContactsAccessFile(std::filesystem::path file)
    : file_(std::move(file))
{
}

ContactsAccess ContactsAccessFile::read()
{
    const auto value = file_.read(key);
    if (!value || !value->is_string()) return ContactsAccess::Undecided;
    if (*value == granted) return ContactsAccess::Granted;
    if (*value == denied) return ContactsAccess::Denied;
    // The match is exact, so {"contacts": "Granted"} ends here as undecided.
    return ContactsAccess::Undecided;
}

void ContactsAccessFile::write(ContactsAccess decision)
{
    switch (decision) {
    case ContactsAccess::Granted: file_.write(key, granted); break;
    case ContactsAccess::Denied: file_.write(key, denied); break;
    // Undecided has no word of its own: with the member gone, read() finds no value and returns
    // Undecided.
    case ContactsAccess::Undecided: file_.remove(key); break;
    }
}

} // namespace orvanta::posix
