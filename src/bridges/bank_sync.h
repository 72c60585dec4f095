#pragma once

#include "bridges/bank_payloads.h"
#include "bridges/bank_records.h"
#include "ports/applications.h"
#include "ports/environment.h"
#include "ports/local_time.h"
#include "ports/log.h"
#include "ports/property_list.h"
#include "ports/scheduler.h"
#include "ports/script_runner.h"
#include "ports/settings.h"
#include "ports/web_view.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvanta {

class Config;

// What the desktop offers for bank reconciliation alone. All outlive it.
struct BankDesktop {
    Applications& applications;
    ScriptRunner& scripts;
    PropertyListReader& propertyLists;
    LocalTime& localTime;
};

// The desktop objects bank reconciliation works with. All outlive it.
struct BankSyncParts {
    // Which service the records go to.
    const Config& config;
    // Switches the automatic runs on ("BankSync") once a manual run has found records.
    Settings& settings;
    // The user's home folder, where the banking application keeps its data.
    const Environment& environment;
    Applications& applications;
    ScriptRunner& scripts;
    PropertyListReader& propertyLists;
    LocalTime& localTime;
    Scheduler& scheduler;
    Log& log;
};

// Brings the last 60 days of booked outgoing payments from the user's banking application into
// the workspace: it has the application export them, keeps the payments, uploads them through
// the page in batches of 500, and tells the page the service's counts or why it failed. One run
// at a time, for the whole process: a request while one runs is dropped without a word.
class BankSync final : public std::enable_shared_from_this<BankSync> {
public:
    static std::shared_ptr<BankSync> create(BankSyncParts parts);

    // How long the banking application may take to export before the run counts as failed.
    static constexpr Duration exportTimeout = std::chrono::seconds(120);
    // The error number a run that timed out is logged with: the one the banking application's
    // system gives an event that got no answer in time.
    static constexpr std::int64_t exportTimedOutNumber = -1712;

    // Starts one run in `page`, asked for by the user (`manual`) or by the timers. Returns once
    // the export is under way; everything after it comes asynchronously.
    void run(std::weak_ptr<WebView> page, bool manual);
    // The identifier of the installed banking application, or nothing.
    std::optional<std::string> bundleId() const;
    bool running() const { return run_.has_value(); }

private:
    struct Run {
        std::uint64_t number = 0;
        std::weak_ptr<WebView> page;
        bool manual = false;
        std::shared_ptr<Cancellable> script;
        std::shared_ptr<Cancellable> timeout;
        std::vector<Bank::Record> records;
        Bank::Counts totals;
    };

    // What the worker made of an export: its records (nothing when it could not be read) and the
    // body of the first batch (nothing when it could not be written, or there are no records).
    struct ExportRead {
        std::optional<std::vector<Bank::Record>> records;
        std::optional<std::string> firstBody;
    };

    explicit BankSync(BankSyncParts parts);
    void exported(std::uint64_t number, ScriptOutcomeKind outcome);
    void exportTimedOut(std::uint64_t number);
    void scriptFailed(const ScriptOutcome::Error& error);
    void exportFailed();
    void startUpload(std::string text);
    void exportRead(std::uint64_t number, ExportRead read);
    // Lets go of records in a way that never holds up the window.
    void release(std::vector<Bank::Record> records);
    // Sends the batch from `start` with its body already written.
    void upload(size_t start, const std::string& body);
    void uploaded(std::uint64_t number, size_t start, const ScriptResult& answer);
    // Ends the run; the page hears `payload` when there is one.
    void finish(const std::optional<nlohmann::json>& payload);
    void done(const std::weak_ptr<WebView>& page, const nlohmann::json& payload);
    bool isCurrent(std::uint64_t number) const { return run_ && run_->number == number; }

    BankSyncParts parts_;
    std::optional<Run> run_;
    std::uint64_t runs_ = 0;
};

} // namespace orvanta
