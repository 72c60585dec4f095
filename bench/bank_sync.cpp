// The bank reconciliation's own work on a large export: 100,000 payments read from the property
// list, filtered into records and written as upload bodies of 500, next to the floor of the
// libraries alone on the same data (libplist reading the export, nlohmann-json writing the same
// records), measured alternately in one run so that a busy moment of the machine hits both. Run
// it through scripts/bench; its argument is the number of payments (100,000 by default). Then the
// longest the main loop waits while a whole run goes through the application's own scheduler.
#include "bank_export.h"
#include "bridges/bank_records.h"
#include "bridges/bank_upload_body.h"
#include "main_loop_stall.h"
#include "measure.h"
#include "posix/libplist_reader.h"
#include "posix/posix_local_time.h"

#include <malloc.h>
#include <plist/plist.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t batchSize = 500;

double processorSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The time a piece of work takes on the clock, and the processor time it used: on a machine
// busy with other work the first grows with the waiting, the second much less.
struct Seconds {
    std::vector<double> wall;
    std::vector<double> processor;
    void add(const std::function<void()>& work)
    {
        const auto started = Clock::now();
        const double startedProcessor = processorSeconds();
        work();
        // glibc puts off part of freeing millions of small blocks until a later allocation, which
        // would be the next measurement's. Each piece of work pays for its own here.
        malloc_trim(0);
        processor.push_back(processorSeconds() - startedProcessor);
        wall.push_back(std::chrono::duration<double>(Clock::now() - started).count());
    }
};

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
        const auto document = reader.read(exported);
        const auto records = Bank::records(Bank::transactionsOf(document->root()), zone);
        uploaded = records.size();
        for (const auto& record : records) recordJson.push_back(Bank::recordJson(record));
    }

    Seconds ours;
    Seconds parseFloor;
    Seconds dumpFloor;
    size_t bytesOut = 0;
    for (int round = 0; round < rounds; ++round) {
        ours.add([&] {
            const auto document = reader.read(exported);
            const auto records = Bank::records(Bank::transactionsOf(document->root()), zone);
            bytesOut = 0;
            for (size_t start = 0; start < records.size(); start += batchSize) {
                bytesOut += Bank::uploadBody(records, start, std::min(batchSize, records.size() - start))->size();
            }
        });
        parseFloor.add([&] {
            plist_t root = nullptr;
            plist_from_memory(exported.data(), static_cast<std::uint32_t>(exported.size()), &root);
            plist_free(root);
        });
        dumpFloor.add([&] {
            for (size_t start = 0; start < recordJson.size(); start += batchSize) {
                nlohmann::json batch = nlohmann::json::array();
                for (size_t i = start; i < std::min(start + batchSize, recordJson.size()); ++i)
                    batch.push_back(recordJson[i]);
                const std::string body = nlohmann::json {{"transactions", std::move(batch)}}.dump();
                if (body.empty()) std::abort();
            }
        });
    }

    const double oursMedian = bench::median(ours.wall);
    const double floorMedian = bench::median(parseFloor.wall) + bench::median(dumpFloor.wall);
    const double floorProcessor = bench::median(parseFloor.processor) + bench::median(dumpFloor.processor);
    std::printf("\nbank reconciliation: %d payments exported (%.1f MB of XML), %zu uploaded in %zu bodies "
                "(%.1f MB), median of %d rounds\n\n",
                payments, static_cast<double>(exported.size()) / 1e6, uploaded, (uploaded + batchSize - 1) / batchSize,
                static_cast<double>(bytesOut) / 1e6, rounds);
    std::printf("%-44s %10s %10s\n", "", "time", "processor");
    const auto line = [](const char* what, double wall, double processor) {
        std::printf("%-44s %8.3f s %8.3f s\n", what, wall, processor);
    };
    line("read, filtered and written (ours)", oursMedian, bench::median(ours.processor));
    line("  libplist reading the export alone", bench::median(parseFloor.wall), bench::median(parseFloor.processor));
    line("  nlohmann-json writing the records alone", bench::median(dumpFloor.wall),
         bench::median(dumpFloor.processor));
    line("floor of the libraries", floorMedian, floorProcessor);
    std::printf("%-44s %8.2f   %8.2f\n", "ours / floor", oursMedian / floorMedian,
                bench::median(ours.processor) / floorProcessor);
    // The verdict is told, not enforced: on a machine busy with other work the libraries alone
    // may take that long.
    std::printf("\n%s 1 s for %d payments\n", oursMedian < 1.0 ? "under" : "OVER", payments);

    // The reading and filtering go to a worker; what stays on the main loop is one batch at a
    // time. The window must never wait longer than a frame.
    std::vector<double> stalls;
    for (int round = 0; round < rounds; ++round) stalls.push_back(bench::longestStallDuringBankSync(exported));
    const double longest = *std::max_element(stalls.begin(), stalls.end());
    std::printf("\nthe main loop's longest stall during a whole run: median %.1f ms, worst %.1f ms of %d runs: %s\n",
                bench::median(stalls) * 1e3, longest * 1e3, rounds,
                longest <= 0.016 ? "within a frame" : "OVER a frame");
    std::printf("each run's longest stall, in order (ms):");
    for (const double stall : stalls) std::printf(" %.1f", stall * 1e3);
    std::printf("\n");
    return 0;
}
