// The soak: the application on the stand-in for half an hour (the first argument, in seconds),
// polling the badge every second while the stand-in's answers go round good, 401, 500, slow past
// the poll's time-out, malformed JSON and a dropped connection; an opening over the session bus
// every five seconds, a download of two files every minute and a new waiting case every ten
// seconds. It fails when the application ends, when its memory grows beyond noise, when a good
// answer's count does not show in the tray within a few polls, when a failure after a good answer
// does not clear it, when the settings file is ever unreadable or its writer leaves a temporary
// behind, when a download is not whole or leaves anything else in the folder, or when quitting
// does not end the application with status 0. Run it through bench/soak.
#include "measure.h"
#include "running_app.h"
#include "soak_checks.h"
#include "tray_label_watch.h"
#include "tray_menu.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

using namespace e2e;
using namespace soak;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto pollInterval = 1000ms;
constexpr const char* answerCycle = "good,401,500,slow,malformed,drop";
constexpr auto openingEvery = 5s;
constexpr auto downloadEvery = 60s;
constexpr auto caseEvery = 10s;
// The poll's time-out, and some time to spare: no poll reaching the stand-in for longer means the
// polling stopped.
constexpr double longestSilence = 20.0 + 10.0;
// How long an opening or a download may take before it counts as lost.
constexpr auto givenUpAfter = 30s;

struct Page {
    const char* path;
    const char* title;
};
// Full loads, an opening through the overview's router and a section page, in turn.
constexpr Page pages[] = {
    {"/vorgaenge", "Vorgänge"}, {"/arbeitsplatz?v=1042", "Angebot Dachsanierung"},
    {"/inbox", "Posteingang"},  {"/arbeitsplatz?v=1033", "Nebenkostenabrechnung 2025"},
    {"/kontakte", "Kontakte"},  {"/vorzimmer", "Vorzimmer"},
};
// The folder's page starts two downloads of one report together.
constexpr Page downloadPage {"/ablage?click=doppelt", "Ablage"};
const std::set<std::string> downloadNames {"Gutachten.pdf", "Gutachten 2.pdf"};

double wallSeconds()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string joined(const std::set<std::string>& names)
{
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : ", ") + ("'" + name + "'");
    return out.empty() ? "nothing" : out;
}

std::string headline(std::int64_t count)
{
    if (count == 0) return "Vorzimmer ist leer";
    return count == 1 ? "1 Vorgang wartet" : std::to_string(count) + " Vorgänge warten";
}

class Soak {
public:
    explicit Soak(int seconds)
        : seconds_(seconds)
        , sampleEvery_(std::chrono::seconds(std::clamp(seconds / 60, 2, 30)))
        , folder_(app_.profile().root() / "Ablage")
        , labels_(app_.profile().root() / "labels.log")
        , notifications_({"/usr/bin/python3", "-m", "dbusmock", "--template", "notification_daemon"}, {},
                         app_.profile().root() / "notification-daemon.log")
        , knobs_("127.0.0.1", app_.standIn().port())
    {
        fs::create_directories(folder_);
        // Folders shown after a download and anything else handed over go to a recorder, not to a
        // program of the machine's.
        app_.profile().installRecordingDefaultApplication(handedOverFile());
    }

    int run()
    {
        if (!prepare()) return finish();
        std::printf("\nSoak of %d s: a poll every %lld ms answered in turn %s; an opening every %lld s, "
                    "a download of two files every %lld s, a new case every %lld s\n\n",
                    seconds_, static_cast<long long>(pollInterval.count()), answerCycle,
                    static_cast<long long>(openingEvery.count()), static_cast<long long>(downloadEvery.count()),
                    static_cast<long long>(caseEvery.count()));
        if (failures_.empty()) warmUp();
        if (failures_.empty()) soak();
        if (failures_.empty()) drain();
        if (failures_.empty()) quit();
        afterwards();
        return finish();
    }

private:
    // Signs the window in, fetches the report the downloads must equal and starts the answers'
    // round.
    bool prepare()
    {
        // Asked before it owns its name, the bus would start the desktop's own notification server
        // (dunst's service file names it) in the stand-in's place: the name is waited for first.
        const bool notificationsUp = waitUntil([] {
            return busCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                           {"org.freedesktop.DBus.NameHasOwner", "org.freedesktop.Notifications"}) == "(true,)\n" &&
                busCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                        {"org.freedesktop.DBus.Mock.GetCalls"})
                    .find("a(tsav)") != std::string::npos;
        });
        if (!notificationsUp) return fail("the stand-in notification service did not come up");
        const auto reference = knobs_.Get("/dokumente/Gutachten.pdf");
        if (!reference || reference->status != 200) return fail("the stand-in did not send the report");
        report_ = reference->body;
        const StartOptions options {
            .settings = {{"DownloadAsk", false}, {"DownloadDir", folder_.string()}},
            .environment = {{"ORVANTA_BADGE_INTERVAL_MS", std::to_string(pollInterval.count())}},
        };
        if (!app_.start(options)) return fail("the application did not start:\n" + app_.output());
        const size_t records = app_.standIn().recordCount();
        if (!app_.open("/test/sign-in")) return fail("no opening over the session bus");
        const bool signedIn = waitUntil([&] {
            const auto& all = app_.standIn().records();
            for (size_t i = records; i < all.size(); ++i) {
                if (all[i].value("target", "") == "/vorzimmer" && all[i].value("signedIn", false)) return true;
            }
            return false;
        });
        if (!signedIn) return fail("could not sign in");
        // The first good answer on a machine only learns what waits; every case added from here
        // on is new and announced.
        const bool primed = waitUntil([&] {
            const auto settings = nlohmann::json::parse(contentOf(app_.profile().settingsFile()), nullptr, false);
            return settings.is_object() && settings.value("SeenPrimed", false);
        });
        if (!primed) return fail("no good answer after signing in");
        if (!setAnswers("cycle", answerCycle)) return fail("the stand-in took no round of answers");
        answersFrom_ = app_.standIn().recordCount();
        return true;
    }

    bool setAnswers(const std::string& knob, const std::string& value)
    {
        const auto answer = knobs_.Post("/__badge?" + knob + "=" + value, "", "text/plain");
        return answer && answer->status == 204;
    }

    // One round of every page and one download, so that the memory curve starts with the
    // engine's caches and the pages' first loads behind it.
    void warmUp()
    {
        const auto started = Clock::now();
        phase_ = Phase::WarmUp;
        downloadDue_ = true;
        while (failures_.empty() && (openingsDone_ < std::size(pages) + 1 || downloadsDone_ == 0 || openingPending())) {
            if (Clock::now() - started > 3min) {
                fail("the warm-up round did not end in three minutes");
                return;
            }
            tick();
        }
    }

    void soak()
    {
        start_ = Clock::now();
        phase_ = Phase::Soak;
        nextSample_ = start_;
        const auto end = start_ + std::chrono::seconds(seconds_);
        std::printf("Memory (PSS, MB) of the application's process tree: in all; its anonymous and shared memory\n"
                    "(owned) and its pages of mapped files (files); by process: the application's own, the\n"
                    "engine's page processes (how many) and its network process. Processor time (s) in all.\n\n");
        std::printf("%6s %8s %8s %8s %8s %12s %8s %8s %7s %8s %9s\n", "s", "PSS", "owned", "files", "app", "pages",
                    "network", "CPU", "polls", "openings", "downloads");
        while (failures_.empty() && Clock::now() < end) {
            tick();
            if (Clock::now() >= nextSample_) sample();
        }
        if (failures_.empty()) sample();
    }

    // Lets the last opening and download end, without starting new ones.
    void drain()
    {
        const auto started = Clock::now();
        phase_ = Phase::Drain;
        while (failures_.empty() && (openingPending() || downloadStarted_)) {
            if (Clock::now() - started > givenUpAfter + 5s) {
                fail("the last opening or download did not end");
                return;
            }
            tick();
        }
    }

    // Good answers only, until the tray's label and its menu's headline show the count; then
    // "Orvanta beenden" from the tray's menu, as the user quits.
    void quit()
    {
        if (!setAnswers("mode", "good")) {
            fail("the stand-in did not switch to good answers");
            return;
        }
        stopChecksAt_ = wallSeconds();
        const size_t from = app_.standIn().recordCount();
        std::optional<std::int64_t> count;
        waitUntil([&] {
            size_t goods = 0;
            const auto& all = app_.standIn().records();
            for (size_t i = from; i < all.size(); ++i) {
                if (all[i].value("event", "") == "badge" && all[i].value("detail", "") == "good") {
                    ++goods;
                    count = static_cast<std::int64_t>(all[i].value("value", 0.0));
                }
            }
            return goods >= 2;
        });
        if (!count) {
            fail("no good answer after the switch");
            return;
        }
        const auto property = [] {
            const std::string text =
                busCall("app.orvanta.Desktop", TrayMenu::itemPath,
                        {"org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", "XAyatanaLabel"});
            std::smatch match;
            return std::regex_search(text, match, std::regex("<'([^']*)'>")) ? std::string(match[1]) : text;
        };
        std::string shown;
        if (!waitUntil([&] { return (shown = property()) == trayLabel(*count); }, 10s)) {
            fail("the tray's label is '" + shown + "', not '" + trayLabel(*count) + "'");
        }
        const TrayMenu tray;
        if (!tray.waitForRow(headline(*count))) fail("the tray's menu has no headline '" + headline(*count) + "'");
        const auto quitRow = tray.row("Orvanta beenden");
        if (!quitRow) {
            fail("the tray's menu has no row to quit");
            return;
        }
        tray.click(quitRow->id);
        if (!waitUntil([&] { return !app_.running(); }, 20s)) {
            fail("the application did not end after quitting from the tray");
            return;
        }
        const auto status = app_.terminate();
        if (status != 0) fail("the application ended with status " + (status ? std::to_string(*status) : "none"));
        quitted_ = true;
    }

    void tick()
    {
        std::this_thread::sleep_for(100ms);
        if (!quitted_ && !app_.running()) {
            fail("the application ended during the run:\n" + tail(app_.output()));
            return;
        }
        record(settings_.check(app_.profile().settingsFile()));
        if (phase_ == Phase::Drain) {
            followOpening();
            followDownload();
            return;
        }
        const auto now = Clock::now();
        if (now - lastCase_ >= caseEvery) addCase();
        if (phase_ == Phase::Soak && now - lastDownload_ >= downloadEvery && !downloadStarted_) downloadDue_ = true;
        followOpening();
        followDownload();
        if (!openingPending() && now - lastOpening_ >= openingEvery) openNext();
    }

    bool openingPending() const { return openingStarted_.has_value(); }

    void openNext()
    {
        const Page page = downloadDue_ ? downloadPage : pages[nextPage_++ % std::size(pages)];
        openingsBefore_ = app_.openingsLogged();
        lastOpening_ = Clock::now();
        if (!app_.open(page.path, page.title)) {
            fail(std::string("the session bus did not take the opening of ") + page.path);
            return;
        }
        openingStarted_ = lastOpening_;
        openingPath_ = page.path;
        if (downloadDue_) {
            downloadDue_ = false;
            downloadStarted_ = lastOpening_;
            lastDownload_ = lastOpening_;
            handedOverBefore_ = handedOver();
        }
    }

    void followOpening()
    {
        if (!openingStarted_) return;
        if (app_.openingsLogged() > openingsBefore_) {
            ++outcomes_[app_.openings()[openingsBefore_].text()];
            ++openingsDone_;
            openingStarted_.reset();
        } else if (Clock::now() - *openingStarted_ > givenUpAfter) {
            fail("the opening of " + openingPath_ + " did not end in 30 s");
        }
    }

    // Both files whole, byte for byte the report, nothing else in the folder, and both reported
    // finished (the application shows each finished file's folder, here to the recorder); then
    // cleared for the next round, so that every round lands under the same two names.
    void followDownload()
    {
        if (!downloadStarted_) return;
        const auto names = namesIn(folder_);
        bool whole = names == downloadNames && handedOver() >= handedOverBefore_ + downloadNames.size();
        for (const auto& name : downloadNames) whole = whole && contentOf(folder_ / name) == report_;
        if (whole && app_.windowTitled("Download fehlgeschlagen")) fail("a download was reported as failed");
        if (whole) {
            for (const auto& name : downloadNames) fs::remove(folder_ / name);
            ++downloadsDone_;
            downloadStarted_.reset();
        } else if (Clock::now() - *downloadStarted_ > givenUpAfter) {
            std::string sizes;
            for (const auto& name : names) {
                std::error_code error;
                sizes += " " + name + ": " + std::to_string(fs::file_size(folder_ / name, error)) + " bytes;";
            }
            fail("the downloads did not land whole in 30 s (the report has " + std::to_string(report_.size()) +
                 " bytes); in the folder:" + sizes + " " + joined(names) + "; folders shown " +
                 std::to_string(handedOver() - handedOverBefore_));
        }
    }

    size_t handedOver() const
    {
        std::ifstream in(handedOverFile());
        size_t lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        return lines;
    }
    fs::path handedOverFile() const { return app_.profile().root() / "handed-over.txt"; }

    void addCase()
    {
        lastCase_ = Clock::now();
        const std::int64_t id = 7001 + static_cast<std::int64_t>(casesAdded_.size());
        const nlohmann::json item {{"id", id},
                                   {"lane", id % 2 == 0 ? "decide" : "reply"},
                                   {"from", "Dauerlauf"},
                                   {"subject", "Vorgang " + std::to_string(id)},
                                   {"summary", ""}};
        const auto added = knobs_.Post("/__cases", item.dump(), "application/json");
        if (!added || added->status != 204) {
            fail("the stand-in took no new case");
            return;
        }
        casesAdded_.push_back(id);
        // Three cases of the run wait at a time: the count stays put, the seen list grows.
        if (casesAdded_.size() > 3) {
            knobs_.Post("/__cases/remove?id=" + std::to_string(casesAdded_[casesAdded_.size() - 4]), "", "text/plain");
        }
    }

    void sample()
    {
        nextSample_ += sampleEvery_;
        MemorySample row;
        row.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        // Where the memory is: the application's own process, the engine's page processes (a
        // count that changes as the engine keeps one ready for the next page) and its network
        // process.
        const auto programs = bench::memoryByProgram(app_.pid());
        // Program names are cut to 15 characters: "WebKitWebProces", "WebKitNetworkPr".
        const auto of = [&](const std::string& prefix) {
            bench::ProgramMemory sum;
            for (const auto& [name, program] : programs) {
                if (name.rfind(prefix, 0) != 0) continue;
                sum.megabytes += program.megabytes;
                sum.processes += program.processes;
            }
            return sum;
        };
        for (const auto& [name, program] : programs) {
            row.pss += program.megabytes;
            row.owned += program.anonymous + program.shared;
            row.files += program.files;
        }
        row.cpu = bench::cpuSeconds(app_.pid());
        row.polls = answers().size();
        row.openings = openingsDone_;
        row.downloads = downloadsDone_;
        samples_.push_back(row);
        const auto web = of("WebKitWebProc");
        std::printf("%6.0f %8.1f %8.1f %8.1f %8.1f %8.1f (%d) %8.1f %8.1f %7zu %8zu %9zu\n", row.seconds, row.pss,
                    row.owned, row.files, of("orvanta").megabytes, web.megabytes, web.processes,
                    of("WebKitNetwork").megabytes, row.cpu, row.polls, row.openings, row.downloads);
        std::fflush(stdout);
    }

    // The answers the stand-in gave since the round began.
    const std::vector<Answer>& answers()
    {
        const auto& all = app_.standIn().records();
        for (; answersRead_ < all.size(); ++answersRead_) {
            if (answersRead_ < answersFrom_ || all[answersRead_].value("event", "") != "badge") continue;
            const auto& note = all[answersRead_];
            answers_.push_back({note.value("time", 0.0) / 1000.0, note.value("detail", ""),
                                static_cast<std::int64_t>(note.value("value", 0.0))});
        }
        return answers_;
    }

    // After the end: the settings file whole and without temporaries, the cases of the run all
    // recorded as seen and announced once, the download folder empty.
    void afterwards()
    {
        if (!quitted_) return;
        record(settings_.check(app_.profile().settingsFile()));
        for (const auto& name : namesIn(app_.profile().settingsFile().parent_path())) {
            if (name.find(".tmp-") != std::string::npos)
                fail("after the end, the settings writer's " + name + " is left");
        }
        const auto settings = nlohmann::json::parse(contentOf(app_.profile().settingsFile()), nullptr, false);
        std::set<std::int64_t> seenIds;
        if (settings.is_object() && settings.contains("SeenCases") && settings["SeenCases"].is_array()) {
            for (const auto& id : settings["SeenCases"]) {
                if (id.is_number_integer()) seenIds.insert(id.get<std::int64_t>());
            }
        }
        size_t unseen = 0;
        for (std::int64_t id : casesAdded_) unseen += seenIds.count(id) == 0 ? 1 : 0;
        if (unseen > 0) fail(std::to_string(unseen) + " cases of the run are missing from \"SeenCases\"");
        const std::string calls = busCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                          {"org.freedesktop.DBus.Mock.GetCalls"});
        size_t announced = 0;
        for (size_t at = calls.find("'Notify'"); at != std::string::npos; at = calls.find("'Notify'", at + 1))
            ++announced;
        if (announced != casesAdded_.size()) {
            fail(std::to_string(casesAdded_.size()) + " cases added, " + std::to_string(announced) + " announced");
        }
        const auto left = namesIn(folder_);
        if (!left.empty()) fail("the download folder holds " + joined(left));

        std::map<std::string, size_t> kinds;
        double silence = 0;
        const auto& given = answers();
        for (size_t i = 0; i < given.size(); ++i) {
            ++kinds[given[i].kind];
            if (i > 0) silence = std::max(silence, given[i].time - given[i - 1].time);
        }
        std::printf("\nAnswers given:");
        for (const auto& [kind, count] : kinds) std::printf(" %s %zu;", kind.c_str(), count);
        std::printf(" longest time without a poll reaching the stand-in: %.1f s", silence);
        // Polls wait for a connection behind slow answers, but each only as long as its own
        // time-out; a longer silence is a poll that stopped.
        if (silence > longestSilence) fail("no poll reached the stand-in for " + std::to_string(silence) + " s");
        std::printf("\nOpenings ended (%zu):", openingsDone_);
        for (const auto& [outcome, count] : outcomes_) std::printf(" %s %zu;", outcome.c_str(), count);
        std::printf("\nDownloads: %zu rounds of two files, each byte for byte the report (%zu bytes)\n", downloadsDone_,
                    report_.size());
        std::printf("Cases added: %zu, all recorded as seen: %s, notifications: %zu\n", casesAdded_.size(),
                    unseen == 0 ? "yes" : "no", announced);
        std::printf("Settings file read %zu times, always a JSON object\n", settings_.checks());
        const double lastLook = stopChecksAt_ > 0 ? stopChecksAt_ : wallSeconds();
        record(checkTray(answers(), labels_, lastLook));
        record(judgeMemory(samples_));
    }

    bool fail(const std::string& why)
    {
        failures_.push_back(why);
        return false;
    }
    void record(const std::vector<std::string>& failures)
    {
        failures_.insert(failures_.end(), failures.begin(), failures.end());
    }

    static std::string tail(const std::string& text)
    {
        return text.size() > 4000 ? "..." + text.substr(text.size() - 4000) : text;
    }

    // What the run left, for a person to read after it: the stand-in's records, the label
    // changes, the application's output and the settings file.
    void keepRecords()
    {
        const fs::path kept = buildDir() / "soak";
        std::error_code error;
        fs::remove_all(kept, error);
        fs::create_directories(kept, error);
        const auto keep = [&](const fs::path& file) {
            fs::copy_file(file, kept / file.filename(), fs::copy_options::overwrite_existing, error);
        };
        keep(app_.standIn().recordFile());
        keep(app_.profile().settingsFile());
        for (const auto& entry : fs::directory_iterator(app_.profile().root(), error)) {
            if (entry.path().extension() == ".log") keep(entry.path());
        }
        std::printf("\nRecords of the run in %s\n", kept.c_str());
    }

    int finish()
    {
        keepRecords();
        if (failures_.empty()) {
            std::printf("\nSoak passed\n");
            return 0;
        }
        std::fprintf(stderr, "\nSoak FAILED:\n");
        for (const auto& failure : failures_) std::fprintf(stderr, "  %s\n", failure.c_str());
        return 1;
    }

    const int seconds_;
    const Clock::duration sampleEvery_;
    RunningApp app_;
    const fs::path folder_;
    bench::TrayLabelWatch labels_;
    Process notifications_;
    httplib::Client knobs_;
    std::string report_;

    std::vector<std::string> failures_;
    Clock::time_point start_ {};
    Clock::time_point nextSample_ {};
    std::vector<MemorySample> samples_;
    enum class Phase { Prepare, WarmUp, Soak, Drain };
    Phase phase_ = Phase::Prepare;
    bool quitted_ = false;
    double stopChecksAt_ = 0;

    size_t answersFrom_ = 0;
    size_t answersRead_ = 0;
    std::vector<Answer> answers_;

    size_t nextPage_ = 0;
    Clock::time_point lastOpening_ {};
    std::optional<Clock::time_point> openingStarted_;
    std::string openingPath_;
    size_t openingsBefore_ = 0;
    size_t openingsDone_ = 0;
    std::map<std::string, size_t> outcomes_;

    bool downloadDue_ = false;
    Clock::time_point lastDownload_ {};
    std::optional<Clock::time_point> downloadStarted_;
    size_t downloadsDone_ = 0;
    size_t handedOverBefore_ = 0;

    Clock::time_point lastCase_ {};
    std::vector<std::int64_t> casesAdded_;

    SettingsWatch settings_;
};

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(40, std::atoi(argv[1])) : 1800;
    Soak soak(seconds);
    return soak.run();
}
