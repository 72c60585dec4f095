/*
 * Follows one decision on contact access through its JSON file: absent, written, read by a second
 * instance, removed, damaged and replaced. Whatever is not a recognised answer reads as undecided.
 */
#include "posix/contacts_access_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace orvanta {
namespace {

namespace fs = std::filesystem;

TEST(ContactsAccessFileTest, TheDecisionIsKeptInItsFileAndAnythingElseIsUndecided)
{
    const fs::path state = fs::temp_directory_path() / ("orvanta-contacts-access-" + std::to_string(::getpid()));
    // Clears leftovers of an earlier process with the same id. The folders are then missing too,
    // so the first write has to create them.
    fs::remove_all(state);
    const fs::path file = state / "orvanta" / "contacts-access.json";
    posix::ContactsAccessFile access(file);
    EXPECT_EQ(access.read(), ContactsAccess::Undecided) << "no file yet";

    access.write(ContactsAccess::Granted);
    EXPECT_EQ(access.read(), ContactsAccess::Granted);
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(file)), (nlohmann::json {{"contacts", "granted"}}));
    // Another instance reads what the first one wrote, as the next start of the application does.
    EXPECT_EQ(posix::ContactsAccessFile(file).read(), ContactsAccess::Granted);

    access.write(ContactsAccess::Denied);
    EXPECT_EQ(access.read(), ContactsAccess::Denied);

    fs::remove(file);
    EXPECT_EQ(access.read(), ContactsAccess::Undecided) << "a removed decision is asked for again";

    for (const char* stored : {R"({"contacts": "maybe"})", R"({"contacts": true})", "not json", "[]"}) {
        // The temporary stream is closed at the end of this statement, so the next read sees the
        // full text.
        std::ofstream(file, std::ios::trunc) << stored;
        EXPECT_EQ(access.read(), ContactsAccess::Undecided) << stored;
    }
    access.write(ContactsAccess::Denied);
    EXPECT_EQ(access.read(), ContactsAccess::Denied) << "a damaged file is replaced by the next answer";
    // Undecided can be written as well, which takes back an earlier answer.
    access.write(ContactsAccess::Undecided);
    EXPECT_EQ(access.read(), ContactsAccess::Undecided);
    fs::remove_all(state);
}

} // namespace
} // namespace orvanta
