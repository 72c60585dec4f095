#pragma once

#include "fakes/property_lists.h"
#include "ports/applications.h"
#include "ports/local_time.h"
#include "ports/property_list.h"
#include "ports/script_runner.h"

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvanta::testing {

// The desktop's other applications: registered ids, bundles on disk and running ids.
class FakeApplications final : public Applications {
public:
    std::set<std::string, std::less<>> registered;
    std::map<std::filesystem::path, std::string> bundles;
    std::set<std::string, std::less<>> runningIds;
    // Every question, in order ("registered <id>", "bundle <path>", "running <id>").
    mutable std::vector<std::string> asked;

    bool isRegistered(std::string_view id) const override
    {
        asked.push_back("registered " + std::string(id));
        return registered.count(id) != 0;
    }
    std::optional<std::string> bundleIdentifier(const std::filesystem::path& bundle) const override
    {
        asked.push_back("bundle " + bundle.string());
        const auto found = bundles.find(bundle);
        if (found == bundles.end()) return std::nullopt;
        return found->second;
    }
    bool isRunning(std::string_view id) const override
    {
        asked.push_back("running " + std::string(id));
        return runningIds.count(id) != 0;
    }
};

// A script runner whose runs wait for the test to end them. Like the real one, an outcome comes
// only after `run` returned, and never after the run was cancelled.
class FakeScriptRunner final : public ScriptRunner {
public:
    struct Run final : Cancellable {
        std::string script;
        std::function<void(ScriptOutcomeKind)> done;
        bool cancelled = false;
        bool ended = false;
        void cancel() override { cancelled = true; }
    };
    std::vector<std::shared_ptr<Run>> runs;

    std::shared_ptr<Cancellable> run(const std::string& script, std::function<void(ScriptOutcomeKind)> done) override
    {
        auto made = std::make_shared<Run>();
        made->script = script;
        made->done = std::move(done);
        runs.push_back(made);
        return made;
    }

    // The latest run ends with `outcome`.
    void end(ScriptOutcomeKind outcome)
    {
        if (runs.empty()) throw std::logic_error("no script runs");
        auto& run = *runs.back();
        if (run.ended) throw std::logic_error("the run has ended");
        run.ended = true;
        if (!run.cancelled) run.done(std::move(outcome));
    }
    void answer(const std::string& text) { end(ScriptOutcome::Result {text}); }
};

// Property lists known by their text: the test says which text reads as which list. Each read
// is a document of its own, as each parse is.
class FakePropertyListReader final : public PropertyListReader {
public:
    std::map<std::string, PropertyList, std::less<>> documents;
    std::unique_ptr<PropertyDocument> read(std::string_view bytes) const override
    {
        const auto found = documents.find(bytes);
        if (found == documents.end()) return nullptr;
        return std::make_unique<PlainPropertyDocument>(found->second);
    }
};

// A time zone with a fixed offset, or one that changes at a moment (summer time).
class FakeLocalTime final : public LocalTime {
public:
    std::chrono::seconds offset {0};
    std::optional<std::chrono::system_clock::time_point> changesAt;
    std::chrono::seconds offsetAfter {0};
    std::chrono::seconds utcOffset(std::chrono::system_clock::time_point instant) const override
    {
        return changesAt && instant >= *changesAt ? offsetAfter : offset;
    }
};

} // namespace orvanta::testing
