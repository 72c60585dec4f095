// The start self-test: a case opened a few seconds after launch the way a click on a new-case
// notification opens it, and a picture of the window taken while it loads, for automated checks
// of how a case opens.
#include "app/start_self_test.h"

#include "bridges/badge_info.h"

namespace orvanta {
namespace {

constexpr Duration openAfter = std::chrono::milliseconds(5000);
// Long enough for the loading overlay to be drawn, short enough for the page not to be there.
constexpr Duration pictureAfter = std::chrono::milliseconds(300);
constexpr std::int64_t caseId = 1;
constexpr std::string_view caseTitle = "Deine Antwort ist da: Angebot Frontend-Projekt";
constexpr std::string_view pictureLogLine = "Orvanta Starttest: Lade-Ebene als Bild ";

} // namespace

void startSelfTest(const StartSelfTestParts& parts, const std::shared_ptr<MainWindow>& window)
{
    const auto& value = parts.picture;
    if (!value) return;
    Scheduler& scheduler = parts.scheduler;
    Log& log = parts.log;
    const Environment& session = parts.environment;
    scheduler.after(openAfter, [weak = std::weak_ptr<MainWindow>(window), &scheduler, &log, &session, value = *value] {
        auto self = weak.lock();
        if (!self) return;
        self->open(casePath(caseId), std::string(caseTitle));
        // Once the case is opening, the picture is taken whatever happens meanwhile: the test
        // waits for it.
        scheduler.after(pictureAfter, [self, &log, &session, value] {
            const auto file = session.pathFromText(value);
            if (self->window().saveContentSnapshot(file) == ContentSnapshot::Unavailable) return;
            // Written also when no file could be: whoever checks looks for the file.
            log.line(std::string(pictureLogLine) + value);
        });
    });
}

} // namespace orvanta
