// Page messages: any frame of any site can post to the message channel, with any body.
//
// Input: the sending frame's host, a line end, the body as JSON (a text that is not JSON is
// posted as a string).
#include "config/contract.h"
#include "fuzz_support.h"
#include "window/message_bridge.h"

namespace {

using namespace orvanta;
using Json = nlohmann::json;

constexpr std::string_view serviceHost = "w.example";

// The action a body names, as the service writes it.
std::optional<std::string> actionOf(const Json& body)
{
    if (!body.is_object()) return std::nullopt;
    const auto action = body.find("action");
    if (action == body.end() || !action->is_string()) return std::nullopt;
    return action->get<std::string>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::fields(data, size, 2);
    ScriptMessage message;
    message.frameHost = input[0];
    message.body = Json::parse(input[1], nullptr, /*allow_exceptions=*/false);
    if (message.body.is_discarded()) message.body = input[1];

    const PageActionKind request = decodePageMessage(message, serviceHost);
    const bool heard = message.frameHost == serviceHost;
    const auto action = actionOf(message.body);

    // Only the service's own frames are heard, and only for the action they name.
    if (!heard || !action) FUZZ_CHECK(std::holds_alternative<PageAction::Ignore>(request));
    if (std::holds_alternative<PageAction::SyncBank>(request)) FUZZ_CHECK(action == Contract::actionSyncBank);
    if (std::holds_alternative<PageAction::SyncContacts>(request)) FUZZ_CHECK(action == Contract::actionSyncContacts);
    if (const auto* opened = std::get_if<PageAction::Opened>(&request)) {
        FUZZ_CHECK(action == Contract::actionOpened);
        const auto ok = message.body.find("ok");
        FUZZ_CHECK(opened->ok == (ok != message.body.end() && *ok == true));
    }
    // And every known action from the service's frames is heard.
    if (heard && action == Contract::actionSyncBank) FUZZ_CHECK(std::holds_alternative<PageAction::SyncBank>(request));
    if (heard && action == Contract::actionSyncContacts) {
        FUZZ_CHECK(std::holds_alternative<PageAction::SyncContacts>(request));
    }
    if (heard && action == Contract::actionOpened) FUZZ_CHECK(std::holds_alternative<PageAction::Opened>(request));
    return 0;
}
