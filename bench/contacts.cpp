// The contacts import's own work on a big address book: 50,000 contacts turned into records and
// upload bodies of 400, as the import does between reading the book and the first upload, next
// to the floor of the JSON library alone (writing the same records with nlohmann-json), in one
// run. Run it through scripts/bench.
//   contacts-bench [CONTACTS] [ROUNDS]
#include "bridges/contact_record.h"
#include "bridges/contacts_sync.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace orvanta;

namespace {

using Clock = std::chrono::steady_clock;

// Contacts as a full address book holds them: names, a company for some, two addresses, three
// phone numbers of several kinds, a birthday (without a year for some), a web address for some,
// and every tenth without an e-mail address.
std::vector<Contact> addressBook(int count)
{
    std::vector<Contact> book;
    book.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        Contact c;
        c.id = "pas-id-" + std::string(32 - std::min<size_t>(32, n.size()), '0') + n;
        c.givenName = "Vorname" + n;
        c.familyName = i % 7 == 0 ? "" : "Nachname" + n;
        c.organisation = i % 3 == 0 ? "Firma " + n + " GmbH" : "";
        c.jobTitle = i % 5 == 0 ? "Geschäftsführung" : "";
        if (i % 10 != 9) c.emails = {"person" + n + "@example.org", "p" + n + "@privat.example"};
        c.phones = {{"+49 170 " + n, {"CELL"}}, {"030 " + n, {"WORK", "VOICE"}}, {"040 " + n, {}}};
        c.birthday = i % 4 == 0 ? std::string("--0704") : std::string("1980-07-04");
        if (i % 2 == 0) c.urls = {"https://www.example.org/" + n};
        book.push_back(std::move(c));
    }
    return book;
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const auto book = addressBook(count);

    std::vector<double> ours;
    std::vector<double> floor;
    size_t bytes = 0;
    size_t batches = 0;
    for (int round = 0; round < rounds; ++round) {
        // The import: records, then every batch's body.
        const auto started = Clock::now();
        ContactRecords records;
        for (const auto& contact : book) {
            if (auto record = contactRecord(contact)) records.push_back(std::move(*record));
        }
        bytes = 0;
        batches = 0;
        for (size_t start = 0; start < records.size(); start += 400) {
            const auto body = contactsUploadBody(records, start);
            if (!body) return 1;
            bytes += body->size();
            ++batches;
        }
        ours.push_back(seconds(Clock::now() - started));

        // The library alone: the same records written at once.
        const nlohmann::json array(std::move(records));
        const auto libraryStarted = Clock::now();
        const std::string all = array.dump();
        floor.push_back(seconds(Clock::now() - libraryStarted));
        if (all.size() + 1 < bytes / batches) return 1;
    }
    std::sort(ours.begin(), ours.end());
    std::sort(floor.begin(), floor.end());
    const double median = ours[ours.size() / 2];
    const double floorMedian = floor[floor.size() / 2];
    std::printf("contacts: %d contacts, %zu batches, %.1f MB of upload bodies\n", count, batches, bytes / 1e6);
    std::printf("contacts: records and batches  %.3f s (median of %d, best %.3f s)\n", median, rounds, ours.front());
    std::printf("contacts: nlohmann-json dump   %.3f s (median of %d)\n", floorMedian, rounds);
    std::printf("contacts: ratio to the library floor %.1f\n", median / floorMedian);
    const bool inBudget = median < 1.0;
    std::printf("contacts: %s (budget 1 s)\n", inBudget ? "within budget" : "OVER BUDGET");
    return inBudget ? 0 : 1;
}
