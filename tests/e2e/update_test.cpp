// The update check on the desktop: the tray's update entry follows the service's version record,
// and the updater's dialog, reached from that entry, tells what it found and hands the download
// page to the browser.
#include "accessibility.h"
#include "desktop_fixture.h"
#include "needs_x11.h"
#include "tray_menu.h"
#include "version_record.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>

namespace e2e {
namespace {

class UpdateKeysTest : public DesktopFixture {
protected:
    // The stand-in names a newer version from the start, so the launch's own check finds it.
    void SetUp() override
    {
        ORVANTA_NEEDS_KEYS("answers the updater's dialogs with keys");
        ASSERT_TRUE(setRecord("newer"));
        DesktopFixture::SetUp();
    }

    bool setRecord(const std::string& mode)
    {
        httplib::Client client("127.0.0.1", standIn.port());
        const auto answer = client.Post("/__version?mode=" + mode);
        return answer && answer->status == 204;
    }

    // The tray's entry is the way a user makes the application look again: it asks the updater,
    // which reads the record anew. Returns the dialog's window.
    std::optional<unsigned long> chooseUpdateEntry(const std::string& entry, const std::string& dialogTitle)
    {
        const auto row = tray.row(entry);
        if (!row) return std::nullopt;
        tray.click(row->id);
        return app.waitForWindowTitled(dialogTitle);
    }
    // Whether a screen reader finds something of this name in the application: a text or a
    // button of the dialog.
    bool saysSomewhere(const std::string& name)
    {
        const auto tree = accessibleTree(app.pid(), 8);
        return std::any_of(tree.begin(), tree.end(), [&](const AccessibleNode& node) { return node.name == name; });
    }
    bool pressIn(unsigned long dialog, const std::string& key, const std::string& title)
    {
        focusWindow(dialog);
        pressKey(key);
        return waitUntil([&] { return !app.windowTitled(title); });
    }

    const std::string running = ORVANTA_TEST_VERSION;
    const std::string newer = workspace::newerVersion(running);
    const std::string offerEntry = "Update auf " + newer + " installieren \u2026";
    const std::string newerTitle = "Orvanta " + newer + " ist verfügbar";
    TrayMenu tray;
};

TEST_F(UpdateKeysTest, TheTrayOffersANewerVersionTheDialogShowsItAndTheSameVersionWithdrawsTheOffer)
{
    ASSERT_TRUE(tray.waitForRow(offerEntry)) << "no update entry after the launch's check";
    ASSERT_FALSE(standIn.requestsFor("/download/mac.json").empty());

    auto dialog = chooseUpdateEntry(offerEntry, newerTitle);
    ASSERT_TRUE(dialog) << "no dialog for the newer version";
    EXPECT_TRUE(waitUntil([&] { return saysSomewhere("Download-Seite öffnen") && saysSomewhere("Später"); }))
        << "the dialog's buttons are not on the accessibility bus";
    EXPECT_TRUE(saysSomewhere("Du hast Version " + running +
                              ". Die Download-Seite sagt, wie du die neue Version installierst."));
    // Escape dismisses it and opens nothing.
    ASSERT_TRUE(pressIn(*dialog, "Escape", newerTitle)) << "Escape did not dismiss the dialog";
    EXPECT_TRUE(nothingWithin(1s, [&] { return !handedOverAddresses().empty(); })) << handedOverAddresses().front();

    // Its default button hands the download page, on the service's host, to the browser.
    dialog = chooseUpdateEntry(offerEntry, newerTitle);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(pressIn(*dialog, "Return", newerTitle));
    const std::string page = standIn.base() + "/download/orvanta-" + newer + ".tar.gz";
    EXPECT_TRUE(waitUntil([&] { return wasHandedOver(page); })) << "not handed over: " << page;

    // The service names the running version: the updater says so, and the tray's entry goes.
    ASSERT_TRUE(setRecord("equal"));
    dialog = chooseUpdateEntry(offerEntry, "Orvanta ist aktuell");
    ASSERT_TRUE(dialog) << "no dialog for the current version";
    EXPECT_TRUE(waitUntil([&] { return !tray.row(offerEntry); })) << "the update entry stayed";
    EXPECT_TRUE(pressIn(*dialog, "Escape", "Orvanta ist aktuell"));
}

TEST_F(UpdateKeysTest, AFailedCheckIsToldAndTheOfferStays)
{
    ASSERT_TRUE(tray.waitForRow(offerEntry));
    ASSERT_TRUE(setRecord("not-found"));
    const auto dialog = chooseUpdateEntry(offerEntry, "Suche nach Updates fehlgeschlagen");
    ASSERT_TRUE(dialog) << "no dialog for the failed check";
    EXPECT_TRUE(waitUntil([&] {
        return saysSomewhere(
            "Die Antwort des Dienstes (HTTP 404) enthielt keine Versionsangabe. Versuche es später noch einmal.");
    }));
    ASSERT_TRUE(pressIn(*dialog, "Escape", "Suche nach Updates fehlgeschlagen"));
    EXPECT_TRUE(tray.row(offerEntry).has_value()) << "a failed check took the offer away";
}

// The record's address comes from outside: one that names a file on this computer is never
// handed to the desktop, and the dialog offers no button for it.
TEST_F(UpdateKeysTest, AnAddressOffTheWebIsNotOffered)
{
    ASSERT_TRUE(tray.waitForRow(offerEntry));
    ASSERT_TRUE(setRecord("local"));
    const auto dialog = chooseUpdateEntry(offerEntry, newerTitle);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(waitUntil([&] { return saysSomewhere("OK"); }));
    EXPECT_FALSE(saysSomewhere("Download-Seite öffnen"));
    ASSERT_TRUE(pressIn(*dialog, "Return", newerTitle));
    EXPECT_TRUE(nothingWithin(1s, [&] { return !handedOverAddresses().empty(); })) << handedOverAddresses().front();
}

} // namespace
} // namespace e2e
