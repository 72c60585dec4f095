#pragma once

#include <optional>
#include <string>

namespace orvanta {

// Which frame a navigation is for. Some engines do not say for every navigation, such as one a
// script starts: then the decision is completed once the response shows whether it is the main
// frame's document.
enum class FrameTarget { MainFrame, SubFrame, NewWindow, Unknown };

// A navigation the page or the user started, as the engine asks about it.
struct NavigationAction {
    std::optional<std::string> url;
    FrameTarget target = FrameTarget::MainFrame;
    // A link with a download attribute.
    bool download = false;
    std::string method = "GET";
};

// The head of a response, before its content is shown.
struct NavigationResponse {
    std::string url;
    bool http = false;
    std::optional<std::string> contentDisposition;
    bool canShowMimeType = true;
    bool mainFrameMainResource = false;
};

// The engine's three answers to a navigation or a response.
enum class PolicyAnswer { Allow, Cancel, Download };

} // namespace orvanta
