#pragma once

#include "ports/desktop.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace orvanta::testing {

// One journal for all fakes of a desktop, so tests can assert the order of calls across them.
using Journal = std::vector<std::string>;

// A script the page was asked to run, waiting for the test to answer it.
struct PendingScript {
    std::string script;
    nlohmann::json arguments; // null for a plain evaluation
    ScriptCompletion completion;
};

// One download as the engine runs it.
struct FakeDownload {
    bool answered = false;
    std::optional<std::filesystem::path> file;
    bool replace = false;
    bool created = false;
    bool ended = false;
    std::uint64_t received = 0;
    std::optional<std::uint64_t> announced;
};

class FakeWebView final : public WebView {
public:
    FakeWebView(WebViewConfig config, Journal& journal)
        : config(std::move(config))
        , journal_(journal)
    {
    }

    WebViewConfig config;
    std::vector<LoadRequest> loads;
    std::vector<std::string> htmlLoads;
    int reloads = 0;
    int backs = 0;
    int forwards = 0;
    double zoom = 1.0;
    std::string url;
    bool loading = false;
    std::vector<PendingScript> scripts;
    std::weak_ptr<WebViewDelegate> delegate;

    void setDelegate(std::weak_ptr<WebViewDelegate> d) override { delegate = std::move(d); }
    void load(const LoadRequest& request) override
    {
        loads.push_back(request);
        journal_.push_back("load " + request.url);
    }
    void loadHtml(const std::string& html) override { htmlLoads.push_back(html); }
    void reload() override { ++reloads; }
    // Like the engine, ending the content process on request reports nothing.
    int contentProcessEnds = 0;
    void endContentProcess() override { ++contentProcessEnds; }
    void setBackForwardGestures(bool on) override { config.backForwardGestures = on; }
    // Unset until the controller first asks for dictionaries.
    std::optional<std::vector<std::string>> spellCheckingLanguages;
    void setSpellCheckingLanguages(const std::vector<std::string>& languages) override
    {
        spellCheckingLanguages = languages;
        journal_.push_back("spelling");
    }
    void goBack() override { ++backs; }
    void goForward() override { ++forwards; }
    double zoomLevel() const override { return zoom; }
    void setZoomLevel(double level) override { zoom = level; }
    std::vector<std::string> downloads;
    DownloadId download(const std::string& address) override
    {
        downloads.push_back(address);
        return 1000 + downloads.size();
    }
    void evaluate(const std::string& script, ScriptCompletion completion) override
    {
        scripts.push_back({script, nullptr, std::move(completion)});
    }
    void callAsync(const std::string& body, const nlohmann::json& arguments, ScriptCompletion completion) override
    {
        scripts.push_back({body, arguments, std::move(completion)});
    }
    std::string currentUrl() const override { return url; }
    bool isLoading() const override { return loading; }

    // Answers the oldest waiting script.
    PendingScript answer(ScriptResult result)
    {
        if (scripts.empty()) throw std::logic_error("no script is waiting for an answer");
        PendingScript pending = std::move(scripts.front());
        scripts.erase(scripts.begin());
        pending.completion(result);
        return pending;
    }
    PendingScript answerValue(nlohmann::json value) { return answer({true, std::move(value), {}}); }
    PendingScript answerError(const std::string& error = "ReferenceError") { return answer({false, nullptr, error}); }

    // The engine's navigation steps for a load of `address`.
    template <typename Step> void report(Step step)
    {
        if (auto d = delegate.lock()) step(*d);
    }
    void commit(const std::string& address)
    {
        url = address;
        loading = true;
        report([](WebViewDelegate& d) { d.didCommitNavigation(); });
    }
    void finish()
    {
        loading = false;
        report([](WebViewDelegate& d) { d.didFinishNavigation(); });
    }
    // A load fails. Like WebKitGTK, the engine then reports that same load finished.
    void fail(bool provisional, NavigationError error)
    {
        report([&](WebViewDelegate& d) { d.didFailNavigation(provisional, error); });
        finish();
    }
    // A load under way is replaced by another before it committed: it fails as cancelled (and
    // then finishes), and only then does the new one start.
    void replaceLoad(const std::string& failedAddress)
    {
        fail(true,
             {NavigationError::Kind::Cancelled, "WebKitNetworkError", 302, "Load request cancelled", failedAddress});
        loading = true;
        report([](WebViewDelegate& d) { d.didStartNavigation(); });
    }

    // Downloads as WebKitGTK runs them; the adapter tests hold the engine to this. The engine
    // asks where the file goes. Some time after the answer it creates the file, empty, and
    // writes the data beside it, moving it onto the file when all has arrived; then the download
    // finishes or fails. A cancelled download fails without a file, and so does one refused
    // because a file stands at its destination that may not be replaced, which the engine then
    // removes all the same.
    std::map<DownloadId, FakeDownload> engineDownloads;

    // A download of the page reaches the engine, which asks for its destination.
    DownloadId startDownload(const std::string& suggestedName, std::optional<std::uint64_t> announced = std::nullopt)
    {
        const DownloadId id = nextDownloadId_++;
        engineDownloads[id].announced = announced;
        report([&](WebViewDelegate& d) {
            d.downloadNeedsDestination(id, suggestedName,
                                       [this, id](std::optional<std::filesystem::path> file, bool replace) {
                                           FakeDownload& download = engineDownloads.at(id);
                                           if (download.answered)
                                               throw std::logic_error("a destination question was answered twice");
                                           download.answered = true;
                                           download.file = std::move(file);
                                           download.replace = replace;
                                       });
        });
        return id;
    }
    // The engine acts on the answer: it creates the file, or fails the download when it was
    // cancelled or its destination is refused. Returns whether the file was created.
    bool takeDestination(DownloadId id)
    {
        FakeDownload& download = running(id);
        if (!download.answered) throw std::logic_error("the destination question is still open");
        if (!download.file) {
            end(id, "User cancelled the download");
            return false;
        }
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(*download.file, error)) && !download.replace) {
            std::filesystem::remove(*download.file, error);
            end(id, "Error opening file \u201c" + download.file->string() + "\u201d: File exists");
            return false;
        }
        std::ofstream(*download.file, std::ios::trunc);
        std::ofstream(beside(*download.file), std::ios::trunc);
        download.created = true;
        report([id](WebViewDelegate& d) { d.downloadCreatedDestination(id); });
        return true;
    }
    void receive(DownloadId id, const std::string& data)
    {
        std::ofstream(beside(*writing(id).file), std::ios::binary | std::ios::app) << data;
        writing(id).received += data.size();
    }
    // All data has arrived.
    void completeDownload(DownloadId id)
    {
        const auto file = *writing(id).file;
        std::filesystem::rename(beside(file), file);
        end(id, std::nullopt);
    }
    // The connection broke; the engine removes what it wrote.
    void breakDownload(DownloadId id)
    {
        const auto file = *writing(id).file;
        std::error_code error;
        std::filesystem::remove(beside(file), error);
        std::filesystem::remove(file, error);
        end(id, "Connection terminated unexpectedly");
    }
    // The engine calls the download complete although less than the announced length arrived;
    // the short file stays where the engine put it.
    void cutOffDownload(DownloadId id)
    {
        FakeDownload& download = writing(id);
        if (!download.announced) download.announced = download.received + 1;
        std::filesystem::rename(beside(*download.file), *download.file);
        end(id, std::nullopt);
    }

    // A page posts a message; it reaches whatever the web view was configured with. As the
    // engine's adapter does, the body of one longer than the limit is not handed over.
    void postMessage(const std::string& frameHost, nlohmann::json body)
    {
        const std::size_t size = body.dump().size();
        if (config.messageLimit > 0 && size > config.messageLimit) body = nullptr;
        if (config.messageHandler) config.messageHandler->didReceiveScriptMessage({frameHost, std::move(body), size});
    }

private:
    static std::filesystem::path beside(const std::filesystem::path& file) { return file.string() + ".wkdownload"; }
    FakeDownload& running(DownloadId id)
    {
        FakeDownload& download = engineDownloads.at(id);
        if (download.ended) throw std::logic_error("the download has ended");
        return download;
    }
    FakeDownload& writing(DownloadId id)
    {
        FakeDownload& download = running(id);
        if (!download.created) throw std::logic_error("the download has no file yet");
        return download;
    }
    // Finished without a failure, or failed with its message.
    void end(DownloadId id, const std::optional<std::string>& failure)
    {
        engineDownloads.at(id).ended = true;
        report([&](WebViewDelegate& d) {
            if (failure) {
                d.downloadFailed(id, *failure);
            } else {
                const FakeDownload& download = engineDownloads.at(id);
                d.downloadFinished(id, {download.received, download.announced});
            }
        });
    }

    Journal& journal_;
    DownloadId nextDownloadId_ = 1;
};

class FakeOverlayView final : public LoadingOverlayView {
public:
    std::string text;
    bool spinning = false;
    bool hidden = false;
    double alpha = 1.0;
    bool takesClicks = false;
    int fades = 0;
    std::function<void()> fadeDone;

    void setText(const std::string& t) override { text = t; }
    void setSpinning(bool s) override { spinning = s; }
    void setHidden(bool h) override { hidden = h; }
    void setAlpha(double a) override { alpha = a; }
    void fadeOut(Duration, std::function<void()> done) override
    {
        ++fades;
        alpha = 0.0;
        fadeDone = std::move(done);
    }
    void setTakesClicks(bool t) override { takesClicks = t; }
    // The fade's animation ends.
    void endFade()
    {
        if (auto done = std::exchange(fadeDone, nullptr)) done();
    }
};

class FakePillView final : public HintPillView {
public:
    std::string text;
    bool hidden = false;
    std::vector<std::string> announcements;

    void setText(const std::string& t) override { text = t; }
    void setHidden(bool h) override { hidden = h; }
    void announce(const std::string& t) override { announcements.push_back(t); }
};

class FakeWindow final : public Window {
public:
    FakeWindow(WindowStyle style, Journal& journal)
        : style(std::move(style))
        , journal_(journal)
    {
        currentFrame = {0, 0, this->style.contentSize.width, this->style.contentSize.height};
    }

    WindowStyle style;
    FakeOverlayView overlay;
    FakePillView pill;
    Rect currentFrame;
    Size screen {1920, 1080};
    bool visible = false;
    bool key = false;
    std::weak_ptr<WindowDelegate> delegate;

    void setDelegate(std::weak_ptr<WindowDelegate> d) override { delegate = std::move(d); }
    void present() override
    {
        visible = key = true;
        journal_.push_back("present");
    }
    void hide() override
    {
        visible = key = false;
        journal_.push_back("hide");
    }
    bool isKey() const override { return key; }
    Rect frame() const override { return currentFrame; }
    void setFrame(const Rect& frame) override
    {
        currentFrame = frame;
        journal_.push_back("setFrame");
    }
    void centre() override
    {
        currentFrame.x = (screen.width - currentFrame.width) / 2;
        currentFrame.y = (screen.height - currentFrame.height) / 2;
        journal_.push_back("centre");
    }
    LoadingOverlayView& loadingOverlay() override { return overlay; }
    HintPillView& hintPill() override { return pill; }
    // What the next picture of the content comes to.
    ContentSnapshot snapshotOutcome = ContentSnapshot::Saved;
    ContentSnapshot saveContentSnapshot(const std::filesystem::path& file) override
    {
        journal_.push_back("snapshot " + file.string() + " with overlay \"" + (overlay.hidden ? "" : overlay.text) +
                           "\"");
        return snapshotOutcome;
    }

    // What the desktop does when the user clicks the close button: it closes unless told not to.
    void userClicksClose()
    {
        auto d = delegate.lock();
        if (!d || d->windowShouldClose()) visible = key = false;
    }
    // The user moves or resizes the window.
    void userMovesTo(const Rect& frame)
    {
        currentFrame = frame;
        if (auto d = delegate.lock()) d->windowDidChangeFrame(frame);
    }

private:
    Journal& journal_;
};

class FakeDesktop final : public Desktop {
public:
    Journal journal;
    FakeWebView* webView = nullptr;
    FakeWindow* window = nullptr;

    std::unique_ptr<WebView> makeWebView(const WebViewConfig& config) override
    {
        journal.push_back("makeWebView");
        auto view = std::make_unique<FakeWebView>(config, journal);
        webView = view.get();
        return view;
    }
    std::unique_ptr<Window> makeWindow(const WindowStyle& style, WebView&) override
    {
        journal.push_back("makeWindow");
        auto made = std::make_unique<FakeWindow>(style, journal);
        window = made.get();
        return made;
    }
    // How often the application asked the desktop to end it.
    int quits = 0;
    void quit() override
    {
        ++quits;
        journal.push_back("quit");
    }
};

} // namespace orvanta::testing
