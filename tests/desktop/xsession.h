#pragma once

// A private desktop for tests of what only a real X server with a window
// manager shows: title bars and borders, placement, focus, real pointer and
// key events. Xvfb runs on a free display (it names it through -displayfd)
// and openbox manages its windows. Start the session before QApplication
// exists: it sets DISPLAY and QT_QPA_PLATFORM=xcb for this process. It stops
// what it started when it is destroyed, and if the test process dies, the
// two servers are told to end with it.

#include <string>
#include <sys/types.h>

namespace pagarel::test
{

class XSession
{
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // Starts Xvfb, with a screen of width x height pixels, and openbox with
    // the given configuration file. False, with the reason in `why`, where no
    // X server or window manager can start.
    bool start(const std::string &openboxConfig, std::string *why, int width = 1280, int height = 1024);
    void stop();

    // ":N", once started.
    const std::string &display() const { return display_; }

private:
    pid_t xvfb_ = -1;
    pid_t openbox_ = -1;
    std::string display_;
    std::string home_; // openbox's own folders, and the mark it leaves when ready
};

} // namespace pagarel::test
