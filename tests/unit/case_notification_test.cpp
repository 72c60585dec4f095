/*
 * Checks, field by field, the notification built from one badge item, a language and a priority. A
 * table runs through summary, lane, missing sender and missing subject, and compares whole
 * notifications, so a change to a single field shows up.
 */
#include "bridges/case_notification.h"

#include <gtest/gtest.h>

namespace orvanta {

// GoogleTest finds this printer by argument-dependent lookup, so it must stand in the namespace of
// Notification and not in the unnamed one below. Without it a failed comparison would not print
// the fields readably.
void PrintTo(const Notification& n, std::ostream* out)
{
    *out << "{" << n.id << " | " << n.title << " | " << n.body << " | open " << n.openPath << " as " << n.openTitle
         << " | " << (n.priority == NotificationPriority::Low ? "low" : "normal") << (n.sound ? ", sound" : "") << " | "
         << n.group << "}";
}

namespace {

using L = Language;
using P = NotificationPriority;

TEST(CaseNotificationTest, FieldsInBothLanguages)
{
    struct Case {
        const char* name;
        BadgeInfo::Item item;
        Language language;
        NotificationPriority priority;
        Notification expected;
    };
    // Id 42 appears both here and in "case-42", so one item keeps one identifier and one target in
    // each row.
    const std::string path = "/arbeitsplatz?v=42&von=mitteilung";
    // The body is the subject, a line break, then the summary; an empty summary is replaced by a
    // phrase chosen by lane. The lane is matched exactly: "Decide" gets the reply text, not the
    // decision text. An empty subject also drops the line break, and the sender, or "Orvanta"
    // without one, then names the opened page. Low priority turns the sound off.
    const Case cases[] = {
        {"summary given",
         {42, "decide", "Anna Berg", "Angebot", "Bitte bis Freitag"},
         L::German,
         P::Normal,
         {"case-42", "Anna Berg", "Angebot\nBitte bis Freitag", path, "Angebot", P::Normal, true, "cases"}},
        {"decision, German",
         {42, "decide", "Anna Berg", "Angebot", ""},
         L::German,
         P::Normal,
         {"case-42", "Anna Berg", "Angebot\nBraucht deine Entscheidung", path, "Angebot", P::Normal, true, "cases"}},
        {"decision, English",
         {42, "decide", "Anna Berg", "Angebot", ""},
         L::English,
         P::Normal,
         {"case-42", "Anna Berg", "Angebot\nNeeds your decision", path, "Angebot", P::Normal, true, "cases"}},
        {"other lane, German",
         {42, "reply", "Anna Berg", "Angebot", ""},
         L::German,
         P::Normal,
         {"case-42", "Anna Berg", "Angebot\nAntwort liegt bereit", path, "Angebot", P::Normal, true, "cases"}},
        {"other lane, English",
         {42, "Decide", "Anna Berg", "Angebot", ""},
         L::English,
         P::Normal,
         {"case-42", "Anna Berg", "Angebot\nReply is ready", path, "Angebot", P::Normal, true, "cases"}},
        {"no sender",
         {42, "decide", "", "Angebot", ""},
         L::English,
         P::Normal,
         {"case-42", "Orvanta", "Angebot\nNeeds your decision", path, "Angebot", P::Normal, true, "cases"}},
        {"no subject: opened with the sender",
         {42, "reply", "Anna Berg", "", "Kurz"},
         L::German,
         P::Normal,
         {"case-42", "Anna Berg", "Kurz", path, "Anna Berg", P::Normal, true, "cases"}},
        {"neither sender nor subject",
         {42, "reply", "", "", ""},
         L::German,
         P::Normal,
         {"case-42", "Orvanta", "Antwort liegt bereit", path, "Orvanta", P::Normal, true, "cases"}},
        {"while the user looks at the workspace",
         {42, "decide", "Anna Berg", "Angebot", ""},
         L::German,
         P::Low,
         {"case-42", "Anna Berg", "Angebot\nBraucht deine Entscheidung", path, "Angebot", P::Low, false, "cases"}},
    };
    for (const auto& c : cases) EXPECT_EQ(caseNotification(c.item, c.language, c.priority), c.expected) << c.name;
}

} // namespace
} // namespace orvanta
