/*
 * Keeps the waiting cases in memory for the life of the process, with the latest added at the
 * front. Every access goes through one mutex, and readers receive copies, so they can go through
 * the cases without holding the lock.
 */
#include "case_store.h"

#include <mutex>

namespace workspace {
namespace {

std::mutex casesLock;

// Filled on the first call. The reference leads to the shared list itself, so callers must hold
// casesLock while using it.
std::vector<Case>& cases()
{
    static std::vector<Case> cases = {
        {1042, "decide", "Müller Bau GmbH", "Angebot Dachsanierung", "Angebot über 18.400 € zur Freigabe"},
        {1041, "reply", "Steuerkanzlei Brandt", "Rückfrage Umsatzsteuer Q3", "Zwei Belege fehlen noch"},
        {1039, "decide", "Stadtwerke", "Abschlag ab Januar", "Neuer Abschlag 212 € statt 188 €"},
        {1037, "reply", "Anna Schreiber", "Termin Jahresgespräch", "Vorschlag: 14. Januar, 10 Uhr"},
        {1033, "decide", "Hausverwaltung Ost", "Nebenkostenabrechnung 2025", "Nachzahlung 146,20 €"},
        {1030, "reply", "", "Kündigung Zeitschriftenabo", "Bestätigung steht aus"},
    };
    return cases;
}

} // namespace

std::vector<Case> waitingCases()
{
    std::lock_guard lock(casesLock);
    return cases();
}

std::optional<Case> findCase(std::int64_t id)
{
    std::lock_guard lock(casesLock);
    for (const auto& item : cases()) {
        if (item.id == id) return item;
    }
    return std::nullopt;
}

void addCase(const Case& item)
{
    std::lock_guard lock(casesLock);
    // Removing a case with the same id first keeps ids unique; adding a known case again replaces
    // it and moves it to the front.
    std::erase_if(cases(), [&](const Case& known) { return known.id == item.id; });
    cases().insert(cases().begin(), item);
}

bool removeCase(std::int64_t id)
{
    std::lock_guard lock(casesLock);
    // False when no case had this id.
    return std::erase_if(cases(), [&](const Case& known) { return known.id == id; }) != 0;
}

} // namespace workspace
