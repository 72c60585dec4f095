#pragma once

#include "bridges/contacts_readings.h"
#include "config/language.h"
#include "ports/contact_store.h"
#include "ports/contacts_access.h"
#include "ports/dialogs.h"
#include "ports/log.h"
#include "ports/scheduler.h"
#include "ports/web_view.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

class Config;

using ContactRecords = std::vector<nlohmann::json>;

// The upload body of the batch of records that starts at `start`: {"contacts": [...]} holding at
// most one batch's records, compact, in UTF-8. Nothing when a record cannot be written as JSON
// (a text that is not UTF-8).
std::optional<std::string> contactsUploadBody(const ContactRecords& records, std::size_t start);
// The script the page runs for each batch, with the body as its argument "body": it posts it with
// the page's session and CSRF token and returns the number the service imported.
std::string contactsUploadScript();
// What one batch counts: the page's answer when it is an integer, 0 for anything else (a
// fraction, a text, an array) and for a call that failed.
std::int64_t importedCount(const ScriptResult& result);

// The payloads the page's hook gets at the end of an import.
nlohmann::json contactsDeniedPayload();
nlohmann::json contactsImportedPayload(std::int64_t total);
// The statement that hands a payload to the page's hook, when the page has one.
std::optional<std::string> contactsDoneScript(const nlohmann::json& payload);

// The question that asks the user once whether the address book may go to the service at
// `serviceHost`, saying what is sent. Declining is the first button, the default and the cancel
// button; allowing is the second.
Choice contactsAccessQuestion(std::string_view serviceHost, Language language);
inline constexpr std::size_t contactsAllowButton = 1;

// The desktop objects the import works with. All outlive it.
struct ContactsSyncParts {
    // Which service and which language.
    const Config& config;
    ContactStore& store;
    ContactsAccessStore& access;
    Dialogs& dialogs;
    Scheduler& scheduler;
    Log& log;
};

// How many readings of the address book are under way at once, and how many more imports may
// wait for their turn; a request beyond them is dropped. Two, so that a second import that comes
// close after the first is under way beside it rather than dropped or kept back.
inline constexpr std::size_t contactsReadingsAtOnce = 2;
inline constexpr std::size_t contactsReadingsWaiting = 4;
// The line a dropped request leaves in the log.
std::string contactsDroppedLine();

// The import of the desktop's address book into the workspace, asked for by the page. Each run
// is independent of any other: it asks for access (the user once, then the remembered decision),
// reads the contacts with an e-mail address off the main thread, uploads them through the page in
// batches of 400, one after the other, and tells the page's hook the sum the service imported,
// or that access was denied. Only a few readings run at once and a few more wait; a run that
// finds them all taken is dropped with a line in the log, and the page hears nothing of it.
class ContactsSync final : public std::enable_shared_from_this<ContactsSync> {
public:
    static std::shared_ptr<ContactsSync> create(ContactsSyncParts parts);

    // Starts one import for the page shown in `webView` and returns at once. Every later step
    // holds the web view weakly and ends without a word once it is gone.
    void run(std::weak_ptr<WebView> webView);

    // One batch step: sends the batch that starts at `start`, or tells the page the total once
    // every record has been sent.
    static void upload(const Config& config, std::weak_ptr<WebView> webView,
                       std::shared_ptr<const ContactRecords> records, std::size_t start, std::int64_t total);
    // Hands a payload to the page's hook.
    static void done(WebView& webView, const nlohmann::json& payload);

private:
    explicit ContactsSync(ContactsSyncParts parts);
    // Answers whether access is granted: at once from the remembered decision, or after the
    // user's answer, which is remembered. Imports that come while the question is open wait for
    // the same answer.
    void requestAccess(std::function<void(bool)> answer);
    void userAnswered(std::size_t chosen);
    // Takes the reading's turn, or drops the run when too many wait.
    void read(std::weak_ptr<WebView> webView);
    void startReading(std::weak_ptr<WebView> webView);

    ContactsSyncParts parts_;
    std::vector<std::function<void(bool)>> waiting_;
    ContactsReadings readings_ {contactsReadingsAtOnce, contactsReadingsWaiting};
};

} // namespace orvanta
