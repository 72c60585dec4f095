#include "bridges/contacts_sync.h"

#include "bridges/contact_record.h"
#include "bridges/service_page.h"
#include "bridges/texts.h"
#include "config/config.h"
#include "config/contract.h"
#include "config/json_integer.h"
#include "config/script_template.h"
#include "embedded_scripts.h"

#include <algorithm>

namespace orvanta {

Choice contactsAccessQuestion(std::string_view serviceHost, Language language)
{
    // A page can raise the question at any moment, so declining is the default: a Return typed
    // for the page never sends the address book away.
    return Choice {BridgeTexts::contactsAccessTitle.in(language),
                   BridgeTexts::contactsAccessMessage(serviceHost).in(language),
                   {BridgeTexts::contactsDeny.in(language), BridgeTexts::contactsAllow.in(language)},
                   0};
}

std::optional<std::string> contactsUploadBody(const ContactRecords& records, std::size_t start)
{
    const std::size_t end = std::min(records.size(), start + static_cast<std::size_t>(Contract::contactsBatchSize));
    // Each record is written straight into the body, so a batch is never copied first.
    std::string body = R"({"contacts":[)";
    try {
        for (std::size_t i = start; i < end; ++i) {
            if (i != start) body += ',';
            body += records[i].dump();
        }
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    body += "]}";
    return body;
}

std::string contactsUploadScript()
{
    return fillScript(
        Scripts::contactsUpload,
        {{"meta", Contract::csrfMeta}, {"header", Contract::csrfHeader}, {"endpoint", Contract::contactsEndpoint}});
}

std::int64_t importedCount(const ScriptResult& result)
{
    if (!result.ok) return 0;
    return jsonInteger(result.value).value_or(0);
}

nlohmann::json contactsDeniedPayload()
{
    return {{"denied", true}};
}

nlohmann::json contactsImportedPayload(std::int64_t total)
{
    return {{"imported", total}};
}

std::optional<std::string> contactsDoneScript(const nlohmann::json& payload)
{
    std::string json;
    try {
        json = payload.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    // Whatever the hook returns stays in the page.
    const std::string hook = "window." + std::string(Contract::contactsDoneHook);
    return "void (" + hook + " && " + hook + "(" + json + "))";
}

std::string contactsDroppedLine()
{
    return "Orvanta Kontakte: Import verworfen (" + std::to_string(contactsReadingsAtOnce) + " laufen, " +
        std::to_string(contactsReadingsWaiting) + " warten)";
}

std::shared_ptr<ContactsSync> ContactsSync::create(ContactsSyncParts parts)
{
    return std::shared_ptr<ContactsSync>(new ContactsSync(parts));
}

ContactsSync::ContactsSync(ContactsSyncParts parts)
    : parts_(parts)
{
}

void ContactsSync::run(std::weak_ptr<WebView> webView)
{
    requestAccess([weak = weak_from_this(), webView](bool granted) {
        if (granted) {
            if (auto self = weak.lock()) self->read(webView);
            return;
        }
        if (auto view = webView.lock()) done(*view, contactsDeniedPayload());
    });
}

void ContactsSync::requestAccess(std::function<void(bool)> answer)
{
    // The decision is read anew for every import, so that one removed while the application runs
    // is asked for again.
    const ContactsAccess decision = parts_.access.read();
    if (decision != ContactsAccess::Undecided) {
        // Like the system's answer, the remembered one comes after the request has returned.
        parts_.scheduler.post(
            [answer = std::move(answer), granted = decision == ContactsAccess::Granted] { answer(granted); });
        return;
    }
    waiting_.push_back(std::move(answer));
    if (waiting_.size() > 1) return;
    parts_.dialogs.askChoice(contactsAccessQuestion(parts_.config.serviceHost(), parts_.config.language()),
                             [weak = weak_from_this()](std::size_t chosen) {
                                 if (auto self = weak.lock()) self->userAnswered(chosen);
                             });
}

void ContactsSync::userAnswered(std::size_t chosen)
{
    const bool granted = chosen == contactsAllowButton;
    parts_.access.write(granted ? ContactsAccess::Granted : ContactsAccess::Denied);
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& answer : waiting) answer(granted);
}

void ContactsSync::read(std::weak_ptr<WebView> webView)
{
    // The turn is kept by the readings, which this object owns, so it is started only while this
    // object lives.
    const bool taken = readings_.take([this, webView] { startReading(webView); });
    if (!taken) parts_.log.line(contactsDroppedLine());
}

void ContactsSync::startReading(std::weak_ptr<WebView> webView)
{
    // The records are built on the reading thread as the contacts come, and reach the main
    // thread only once the reading has ended; until then nothing else touches them.
    auto records = std::make_shared<ContactRecords>();
    Scheduler& scheduler = parts_.scheduler;
    const Config& config = parts_.config;
    parts_.store.readContacts(
        [records](const Contact& contact) {
            if (auto record = contactRecord(contact)) records->push_back(std::move(*record));
        },
        // A reading that stopped early uploads what it found, like one that ended.
        [records, webView, weak = weak_from_this(), &scheduler, &config](ContactsReadEnd) {
            scheduler.post([records, webView, weak, &config] {
                // The next import waiting reads while this one uploads.
                if (auto self = weak.lock()) self->readings_.ended();
                upload(config, webView, records, 0, 0);
            });
        });
}

void ContactsSync::upload(const Config& config, std::weak_ptr<WebView> webView,
                          std::shared_ptr<const ContactRecords> records, std::size_t start, std::int64_t total)
{
    auto view = webView.lock();
    if (!view) return;
    if (start >= records->size()) return done(*view, contactsImportedPayload(total));
    const std::size_t next = start + static_cast<std::size_t>(Contract::contactsBatchSize);
    // The window may have gone to another site while the books were read or the question was
    // open: a batch goes only to the service's own page, and one that cannot counts nothing.
    if (!showsService(config.serviceHost(), *view)) return upload(config, webView, records, next, total);
    const auto body = contactsUploadBody(*records, start);
    if (!body) return done(*view, contactsImportedPayload(total));

    view->callAsync(contactsUploadScript(), {{"body", *body}},
                    [&config, webView, records, next, total](const ScriptResult& result) {
                        upload(config, webView, records, next, total + importedCount(result));
                    });
}

void ContactsSync::done(WebView& webView, const nlohmann::json& payload)
{
    const auto script = contactsDoneScript(payload);
    if (!script) return;
    // Nobody waits for the hook's answer.
    webView.evaluate(*script, [](const ScriptResult&) {});
}

} // namespace orvanta
