// The bank reconciliation's own work on a large export: 100,000 payments read from the property
// list, filtered into records and written as upload bodies of 500, next to the floor of the
// libraries alone on the same data (libplist reading the export, nlohmann-json writing the same
// records), measured alternately in one run so that a busy moment of the machine hits both. Run
// it through scripts/bench; its argument is the number of payments (100,000 by default).
#include "bank_export.h"
#include "bridges/bank_records.h"
#include "measure.h"
#include "posix/libplist_reader.h"
#include "posix/posix_local_time.h"

#include <plist/plist.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t batchSize = 500;

double secondsOf(const std::function<void()>& work)
{
    const auto started = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - started).count();
}

} // namespace

int main(int argc, char** argv)
{
    using namespace orvanta;
    const int payments = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
    constexpr int rounds = 7;

    workspace::bank::ExportShape shape;
    shape.kept = payments;
    const std::string exported = workspace::bank::exportPlist(shape, std::chrono::system_clock::now());
    const posix::LibplistReader reader;
    const posix::PosixLocalTime zone;

    // The same records as JSON objects, ready for the floor's writing.
    std::vector<nlohmann::json> recordJson;
    size_t uploaded = 0;
    {
        const auto root = reader.read(exported);
        const auto records = Bank::records(*Bank::transactionsOf(*root), zone);
        uploaded = records.size();
        for (const auto& record : records) recordJson.push_back(Bank::recordJson(record));
    }

    std::vector<double> ours;
    std::vector<double> parseFloor;
    std::vector<double> dumpFloor;
    size_t bytesOut = 0;
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(secondsOf([&] {
            const auto root = reader.read(exported);
            const auto records = Bank::records(*Bank::transactionsOf(*root), zone);
            bytesOut = 0;
            for (size_t start = 0; start < records.size(); start += batchSize) {
                bytesOut += Bank::uploadBody(records, start, std::min(batchSize, records.size() - start))->size();
            }
        }));
        parseFloor.push_back(secondsOf([&] {
            plist_t root = nullptr;
            plist_from_memory(exported.data(), static_cast<std::uint32_t>(exported.size()), &root);
            plist_free(root);
        }));
        dumpFloor.push_back(secondsOf([&] {
            for (size_t start = 0; start < recordJson.size(); start += batchSize) {
                nlohmann::json batch = nlohmann::json::array();
                for (size_t i = start; i < std::min(start + batchSize, recordJson.size()); ++i)
                    batch.push_back(recordJson[i]);
                const std::string body = nlohmann::json {{"transactions", std::move(batch)}}.dump();
                if (body.empty()) std::abort();
            }
        }));
    }

    const double oursMedian = bench::median(ours);
    const double floorMedian = bench::median(parseFloor) + bench::median(dumpFloor);
    std::printf("\nbank reconciliation: %d payments exported (%.1f MB of XML), %zu uploaded in %zu bodies "
                "(%.1f MB), median of %d rounds\n\n",
                payments, static_cast<double>(exported.size()) / 1e6, uploaded, (uploaded + batchSize - 1) / batchSize,
                static_cast<double>(bytesOut) / 1e6, rounds);
    std::printf("%-44s %8.3f s\n", "read, filtered and written (ours)", oursMedian);
    std::printf("%-44s %8.3f s\n", "  libplist reading the export alone", bench::median(parseFloor));
    std::printf("%-44s %8.3f s\n", "  nlohmann-json writing the records alone", bench::median(dumpFloor));
    std::printf("%-44s %8.3f s\n", "floor of the libraries", floorMedian);
    std::printf("%-44s %8.2f\n", "ours / floor", oursMedian / floorMedian);
    // The verdict is told, not enforced: on a machine busy with other work the libraries alone
    // may take that long.
    std::printf("\n%s 1 s for %d payments\n", oursMedian < 1.0 ? "under" : "OVER", payments);
    return 0;
}
