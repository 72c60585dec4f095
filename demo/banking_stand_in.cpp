// A stand-in for the banking application and the command that drives it, for the demo and the
// tests: called as `osascript -e <script>` (through a link of that name that a test or the demo
// puts first on PATH in its own environment, never system-wide), it answers exactly the
// reconciliation's export script with a property list of transactions, as the banking
// application would, or fails as told. With --own-bus-name ID it stands for the application
// running: it owns ID on the session bus until it is ended.
//
// What it does is read anew at every call from the JSON file named by ORVANTA_BANKING_CONFIG:
//   "mode": "export" (the default), "denied" (-1743), "locked" (a lock message), "error" (another
//           error), "garbage" (a result that is no property list), "empty" (no result at all),
//           "hang" (never answers)
//   "count": how many payments to upload (42 by default); "file": a property list to answer instead
//   "shape": "array" for the transactions at the top level; "format": "binary"
//   "message", "number": the error's own words and number
// Every call is appended as a JSON line to the file named by ORVANTA_BANKING_LOG.
#include "bank_export.h"

#include <gio/gio.h>
#include <glib-unix.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

nlohmann::json readConfig()
{
    const char* file = std::getenv("ORVANTA_BANKING_CONFIG");
    if (file == nullptr) return nlohmann::json::object();
    std::ifstream in(file);
    auto config = nlohmann::json::parse(in, nullptr, false);
    return config.is_object() ? config : nlohmann::json::object();
}

void logCall(const std::vector<std::string>& arguments, const std::string& answer)
{
    const char* file = std::getenv("ORVANTA_BANKING_LOG");
    if (file == nullptr) return;
    std::ofstream(file, std::ios::app) << nlohmann::json {{"arguments", arguments}, {"answer", answer}}.dump() << "\n";
}

// What osascript prints for a script that failed: the place in the script, then the error.
int fail(const std::string& message, long number)
{
    std::fprintf(stderr, "0:83: execution error: %s (%ld)\n", message.c_str(), number);
    return 1;
}

int ownBusName(const std::string& name)
{
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    const guint owner = g_bus_own_name(
        G_BUS_TYPE_SESSION, name.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE, nullptr,
        [](GDBusConnection*, const gchar* acquired, gpointer) {
            std::printf("owning %s\n", acquired);
            std::fflush(stdout);
        },
        [](GDBusConnection*, const gchar* lost, gpointer data) {
            std::fprintf(stderr, "not owning %s\n", lost);
            g_main_loop_quit(static_cast<GMainLoop*>(data));
        },
        loop, nullptr);
    for (const int signal : {SIGTERM, SIGINT}) {
        g_unix_signal_add(
            signal,
            [](gpointer data) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(data));
                return G_SOURCE_REMOVE;
            },
            loop);
    }
    g_main_loop_run(loop);
    g_bus_unown_name(owner);
    g_main_loop_unref(loop);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 2 && arguments[0] == "--own-bus-name") return ownBusName(arguments[1]);

    const auto config = readConfig();
    const std::string mode = config.value("mode", "export");
    logCall(arguments, mode);

    // The banking application understands this one script, and nothing else.
    static const std::regex exportScript(
        R"re(tell application id "([A-Za-z0-9.-]+)" to export transactions from date "(\d{4}-\d{2}-\d{2})" as "plist")re");
    if (arguments.size() != 2 || arguments[0] != "-e") {
        std::fprintf(stderr, "usage: osascript -e <script>\n");
        return 1;
    }
    if (!std::regex_match(arguments[1], exportScript)) {
        return fail("MoneyMoney got an error: Can’t understand the script.", -1708);
    }

    const std::string message = config.value("message", "");
    const long number = config.value("number", 0L);
    if (mode == "denied") {
        return fail(message.empty() ? "Not authorized to send Apple events to MoneyMoney." : message,
                    number != 0 ? number : -1743);
    }
    if (mode == "locked") {
        return fail(message.empty() ? "MoneyMoney got an error: MoneyMoney ist gesperrt." : message,
                    number != 0 ? number : -2700);
    }
    if (mode == "error") {
        return fail(message.empty() ? "MoneyMoney got an error: Can’t make some data into the expected type." : message,
                    number != 0 ? number : -1700);
    }
    if (mode == "hang") {
        for (;;) ::pause();
    }
    if (mode == "empty") return 0;
    if (mode == "garbage") {
        std::printf("Kontoauszug bereit.\n");
        return 0;
    }

    std::string exported;
    if (config.contains("file") && config["file"].is_string()) {
        std::ifstream in(config["file"].get<std::string>(), std::ios::binary);
        exported.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        workspace::bank::ExportShape shape;
        shape.kept = config.value("count", 42);
        shape.topLevelArray = config.value("shape", "") == "array";
        shape.binary = config.value("format", "") == "binary";
        exported = workspace::bank::exportPlist(shape, std::chrono::system_clock::now());
    }
    // osascript ends its result with a line end of its own.
    std::fwrite(exported.data(), 1, exported.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
