/*
 * Feeds decodePageMessage with pairs of a frame's host and a JSON body, and checks which page
 * action comes out, with Ignore for anything refused. Each refused row is wrong either in its host
 * or in its body, never in both, so a failure points to one of the two checks.
 */
#include "window/message_bridge.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace orvanta {
namespace {

using Json = nlohmann::json;

TEST(MessageBridgeTest, OnlyWellFormedMessagesFromTheServiceHostAskForSomething)
{
    using namespace PageAction;
    struct Case {
        const char* name;
        std::string host;
        Json body;
        PageActionKind expected;
    };
    // The host has to match exactly: neither a subdomain nor "W.example" will do. The action's
    // name is just as strict about case. Extra fields do no harm, and "ok" counts only as a real
    // boolean true, so the text "true" and a missing field both give Opened {false}.
    const Case cases[] = {
        {"bank", "w.example", {{"action", "syncBank"}}, SyncBank {}},
        {"contacts", "w.example", {{"action", "syncContacts"}, {"extra", 1}}, SyncContacts {}},
        {"opened ok", "w.example", {{"action", "opened"}, {"ok", true}}, Opened {true}},
        {"opened not ok", "w.example", {{"action", "opened"}, {"ok", false}}, Opened {false}},
        {"opened without ok", "w.example", {{"action", "opened"}}, Opened {false}},
        {"opened with ok as text", "w.example", {{"action", "opened"}, {"ok", "true"}}, Opened {false}},
        {"frame of another host", "other.example", {{"action", "syncBank"}}, Ignore {}},
        {"subdomain", "sub.w.example", {{"action", "syncBank"}}, Ignore {}},
        {"blank frame", "", {{"action", "syncBank"}}, Ignore {}},
        {"host in other case", "W.example", {{"action", "syncBank"}}, Ignore {}},
        {"string body", "w.example", "syncBank", Ignore {}},
        {"array body", "w.example", Json::array({"syncBank"}), Ignore {}},
        {"no action", "w.example", {{"ok", true}}, Ignore {}},
        {"numeric action", "w.example", {{"action", 1}}, Ignore {}},
        {"action in capitals", "w.example", {{"action", "SYNCBANK"}}, Ignore {}},
        {"unknown action", "w.example", {{"action", "deleteAll"}}, Ignore {}},
    };
    for (const auto& c : cases) {
        const auto got = decodePageMessage({c.host, c.body}, "w.example");
        // The kinds have to agree before the contents are compared: std::get below throws if the
        // expected value is of another kind, so a mismatch ends the test here.
        ASSERT_EQ(got.index(), c.expected.index()) << c.name;
        if (const auto* opened = std::get_if<Opened>(&got)) {
            EXPECT_EQ(opened->ok, std::get<Opened>(c.expected).ok) << c.name;
        }
    }
}

} // namespace
} // namespace orvanta
