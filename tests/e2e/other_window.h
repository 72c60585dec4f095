#pragma once

#include <string>

namespace e2e {

// A window of another application: a plain X11 window of the test's own, mapped and given the
// keyboard focus, so the application under test is not the one the user is typing into.
class OtherApplicationWindow {
public:
    explicit OtherApplicationWindow(const std::string& title);
    ~OtherApplicationWindow();
    OtherApplicationWindow(const OtherApplicationWindow&) = delete;
    OtherApplicationWindow& operator=(const OtherApplicationWindow&) = delete;

    unsigned long id() const { return window_; }
    // Gives it the keyboard focus; returns whether the X server says it has it.
    bool focus();

private:
    void* display_;
    unsigned long window_ = 0;
};

} // namespace e2e
