#pragma once

// Scripts the window runs in the workspace's pages.
namespace orvanta::PageScripts {

// Asks the page's own router to show path p with title t; true when it did so without a reload.
inline constexpr const char* router = "return window.orvantaOpen ? !!window.orvantaOpen(p, { title: t }) : false";
// Opens the page's instruction prompt; true when the page has one.
inline constexpr const char* prompt = "window.OrvantaOmni ? (OrvantaOmni.open({}), true) : false";
inline constexpr const char* readyState = "document.readyState";
// True when the page shows an opening indicator of its own; it then gets the opening text t.
inline constexpr const char* openingIndicator =
    "const el = document.querySelector('[data-vd-opening]'); if (!el) return false;\n"
    "const s = el.querySelector('[data-vd-opening-t]'); if (s && t) s.textContent = t;\n"
    "return true;";

} // namespace orvanta::PageScripts
