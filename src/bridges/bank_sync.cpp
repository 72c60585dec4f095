#include "bridges/bank_sync.h"

#include "bridges/bank_dates.h"
#include "bridges/bank_page.h"
#include "bridges/bank_script.h"
#include "bridges/bank_upload_body.h"
#include "bridges/service_page.h"
#include "config/config.h"
#include "config/contract.h"
#include "config/settings_keys.h"

#include <algorithm>

namespace orvanta {
namespace {

constexpr size_t batchSize = Contract::bankBatchSize;

// Frees `large` (an export's text, its records) on a worker: freeing tens of megabytes takes
// longer than a frame.
template <typename Large> void letGo(Scheduler& scheduler, Large large)
{
    scheduler.background([large = std::move(large)] {});
}

} // namespace

std::shared_ptr<BankSync> BankSync::create(BankSyncParts parts)
{
    return std::shared_ptr<BankSync>(new BankSync(parts));
}

BankSync::BankSync(BankSyncParts parts)
    : parts_(parts)
{
}

std::optional<std::string> BankSync::bundleId() const
{
    for (const auto id : Bank::knownIds) {
        if (parts_.applications.isRegistered(id)) return std::string(id);
    }
    const std::filesystem::path candidates[] = {
        std::filesystem::path(Bank::systemBundle),
        parts_.environment.homeFolder() / Bank::homeBundle,
        std::filesystem::path(Bank::setappBundle),
    };
    for (const auto& candidate : candidates) {
        // What a bundle on disk calls itself goes into the script, so it must be a name and
        // nothing more; any other counts as unreadable.
        const auto id = parts_.applications.bundleIdentifier(candidate);
        if (id && Bank::isBundleIdentifier(*id)) return id;
    }
    return std::nullopt;
}

void BankSync::run(std::weak_ptr<WebView> page, bool manual)
{
    if (running()) return;
    const auto id = bundleId();
    if (!id) {
        if (manual) done(page, Bank::failurePayload(Bank::Failure::NotInstalled));
        return;
    }
    // Automatic runs never start the banking application; they work only while it runs.
    if (!manual && !parts_.applications.isRunning(*id)) return;

    run_ = Run {};
    run_->number = ++runs_;
    run_->page = std::move(page);
    run_->manual = manual;
    const auto number = run_->number;
    const std::string script = Bank::exportScript(*id, Bank::startDate(parts_.scheduler.wallNow(), parts_.localTime));
    // The export runs away from the main loop, so the window stays alive while the banking
    // application works; one that never answers ends the run as a failed export.
    run_->timeout = parts_.scheduler.after(exportTimeout, [weak = weak_from_this(), number] {
        if (auto self = weak.lock()) self->exportTimedOut(number);
    });
    auto handle = parts_.scripts.run(
        script, [weak = weak_from_this(), number, &scheduler = parts_.scheduler](ScriptOutcomeKind outcome) {
            if (auto self = weak.lock()) return self->exported(number, std::move(outcome));
            // Nobody is left to read the export.
            if (auto* result = std::get_if<ScriptOutcome::Result>(&outcome)) letGo(scheduler, std::move(result->text));
        });
    if (isCurrent(number)) run_->script = std::move(handle);
}

void BankSync::exported(std::uint64_t number, ScriptOutcomeKind outcome)
{
    if (!isCurrent(number)) {
        // A late export.
        if (auto* result = std::get_if<ScriptOutcome::Result>(&outcome))
            letGo(parts_.scheduler, std::move(result->text));
        return;
    }
    run_->timeout->cancel();
    if (auto* result = std::get_if<ScriptOutcome::Result>(&outcome)) {
        startUpload(std::move(result->text));
    } else if (const auto* error = std::get_if<ScriptOutcome::Error>(&outcome)) {
        scriptFailed(*error);
    } else {
        exportFailed();
    }
}

void BankSync::exportTimedOut(std::uint64_t number)
{
    if (!isCurrent(number)) return;
    if (run_->script) run_->script->cancel();
    // Told like the banking application's own failures, in the words its system gives an event
    // that found no answer in time.
    scriptFailed(ScriptOutcome::Error {exportTimedOutNumber, "AppleEvent timed out."});
}

void BankSync::scriptFailed(const ScriptOutcome::Error& error)
{
    const std::int64_t number = error.number.value_or(0);
    const std::string message = Bank::lowerCased(error.message.value_or(""));
    // The banking application's message is text to show, never a pattern to format.
    parts_.log.line(Bank::errorLine(number, message));
    if (run_->manual) {
        finish(Bank::failurePayload(Bank::failureOf(Bank::classify(number, message))));
    } else {
        finish(std::nullopt);
    }
}

void BankSync::exportFailed()
{
    finish(run_->manual ? std::optional(Bank::failurePayload(Bank::Failure::Failed)) : std::nullopt);
}

void BankSync::startUpload(std::string text)
{
    // A long export takes a good second to read and filter; that happens away from the main
    // loop, so the window goes on drawing meanwhile, and so does the first batch's writing. The
    // text is only moved on the main loop, never read or copied there, and it is freed on the
    // worker. The worker gets only what it reads with, all of which lives as long as the process.
    const auto number = run_->number;
    parts_.scheduler.background([weak = weak_from_this(), number, text = std::move(text),
                                 &reader = parts_.propertyLists, &zone = parts_.localTime,
                                 &scheduler = parts_.scheduler]() mutable {
        ExportRead read {Bank::readExport(reader, text, zone), std::nullopt};
        std::string().swap(text);
        if (read.records && !read.records->empty())
            read.firstBody = Bank::uploadBody(*read.records, 0, std::min(batchSize, read.records->size()));
        scheduler.post([weak, number, read = std::move(read), &scheduler]() mutable {
            if (auto self = weak.lock()) return self->exportRead(number, std::move(read));
            // Nobody is left to upload them.
            letGo(scheduler, std::move(read));
        });
    });
}

void BankSync::exportRead(std::uint64_t number, ExportRead read)
{
    if (!isCurrent(number)) return letGo(parts_.scheduler, std::move(read));
    if (!read.records) return exportFailed();
    // Told to the page for automatic runs too: they found nothing, which is no failure.
    if (read.records->empty()) return finish(Bank::countsPayload({}, !run_->manual));
    if (!read.firstBody) {
        release(std::move(*read.records));
        return finish(Bank::failurePayload(Bank::Failure::Failed));
    }
    run_->records = std::move(*read.records);
    upload(0, *read.firstBody);
}

void BankSync::release(std::vector<Bank::Record> records)
{
    // Freeing a hundred thousand records takes longer than a frame; a worker does it.
    if (records.size() > batchSize) letGo(parts_.scheduler, std::move(records));
}

void BankSync::upload(size_t start, const std::string& body)
{
    const auto page = run_->page.lock();
    if (!page) return finish(std::nullopt);
    const auto number = run_->number;
    if (!showsService(parts_.config.serviceHost(), *page)) {
        // Counted as a page that failed to answer, as the next batch may find the service again.
        parts_.scheduler.post([weak = weak_from_this(), number, start] {
            if (auto self = weak.lock())
                self->uploaded(number, start, ScriptResult {false, nullptr, "not the service"});
        });
        return;
    }
    page->callAsync(BankPage::uploadScript(), {{BankPage::bodyArgument, body}},
                    [weak = weak_from_this(), number, start](const ScriptResult& answer) {
                        if (auto self = weak.lock()) self->uploaded(number, start, answer);
                    });
}

void BankSync::uploaded(std::uint64_t number, size_t start, const ScriptResult& answer)
{
    if (!isCurrent(number)) return;
    run_->totals = run_->totals + Bank::batchCounts(answer);
    const size_t next = start + batchSize;
    const size_t total = run_->records.size();
    if (next < total) {
        const auto body = Bank::uploadBody(run_->records, next, std::min(batchSize, total - next));
        if (!body) return finish(Bank::failurePayload(Bank::Failure::Failed));
        return upload(next, *body);
    }
    // The first manual run that uploaded switches the automatic runs on; nothing switches them off.
    if (run_->manual && !run_->records.empty()) parts_.settings.write(SettingsKey::bankSync, true);
    finish(Bank::countsPayload(run_->totals, !run_->manual));
}

void BankSync::finish(const std::optional<nlohmann::json>& payload)
{
    const auto page = run_->page;
    if (run_->timeout) run_->timeout->cancel();
    release(std::move(run_->records));
    run_.reset();
    if (payload) done(page, *payload);
}

void BankSync::done(const std::weak_ptr<WebView>& page, const nlohmann::json& payload)
{
    if (const auto view = page.lock()) view->evaluate(BankPage::doneScript(payload), [](const ScriptResult&) {});
}

} // namespace orvanta
