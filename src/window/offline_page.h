#pragma once

#include "config/language.h"
#include "ports/web_view.h"

#include <string>

namespace orvanta {

// The page shown when the service cannot be reached: the title, the engine's message as text and
// a link that tries the start page again.
std::string offlinePage(Language language, const std::string& message, const std::string& retryAddress);

// What a load that failed before anything of the new page was shown calls for.
enum class ProvisionalFailure {
    Ignore, // stopped or replaced on purpose; the current page stays
    ShowOffline, // the service could not be reached
};
ProvisionalFailure decideProvisionalFailure(const NavigationError& error);

} // namespace orvanta
