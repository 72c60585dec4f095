#pragma once

#include "request_log.h"

#include <httplib.h>

namespace workspace {

// Test pages for what a page asks of the application: a script dialog, the microphone or the
// camera, files for an upload field, and a question before leaving. Each acts on the user's click
// anywhere on it and reports what it got back as a note "answer" with the detail
// "<kind>=<value as JSON>" (`/__answer`); with the beacon on, each also reports its load event.
//
//   /test/dialog?kind=alert|confirm|prompt&text=<message>[&default=<text>][&repeat=<n>][&loop=1]
//                                          "repeat": the message is n copies of the text;
//                                          "loop": alert after alert, numbered, never ending
//   /test/popups?to=<address>&count=<n>    the click opens n windows of the address followed by
//                                          0 to n-1; the value is "opened"
//   /test/media?want=audio|video|both[&at=once]   the value is "granted" or the error's name;
//                                          "at=once" asks on load, without a click
//   /test/media-frames                     two frames of the other host ask for the microphone at
//                                          once (kinds "media-fremd" and "media-erlaubt"), one of
//                                          them delegated it by the page
//   /test/upload[?multiple=1]              the value is a list of "<name>:<content>"
//   /test/unload                           asks before the page is left; the value is "armed"
void addPageRequestRoutes(httplib::Server& server, RequestLog& log, bool beacon);

} // namespace workspace
