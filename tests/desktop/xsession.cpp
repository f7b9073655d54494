/*
 * Starts a private X desktop for the tests: an Xvfb server, then openbox on it, and points this
 * process's DISPLAY at it so a QApplication made later connects there. start runs Xvfb with a pipe
 * as descriptor 3 and reads the display number Xvfb writes there. It then makes a temporary home
 * folder and runs openbox with a startup command that touches a file, waiting until that file
 * appears. stop ends openbox, then Xvfb, removes the folder and clears the display; the destructor
 * calls it, and every failure in start sets why and calls it too.
 */
#include "xsession.h"

#include "state_wait.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pagarel::test
{

namespace
{

using pagarel::test::kStateWait;

using Clock = std::chrono::steady_clock;

// Runs a program in a child that ends with this process. `keepFd`, when not
// -1, is passed on as descriptor 3. Returns the child's id, or -1 when the
// program could not be run (errno from the child is not seen here; the
// caller notices the child's early exit instead).
pid_t spawn(const std::vector<std::string> &args, const std::vector<std::string> &env, int keepFd, int *execError)
{
    int report[2]; // the child writes errno here when exec fails
    if (pipe2(report, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(report[0]);
        close(report[1]);
        return -1;
    }
    if (pid == 0) {
        // The child gets SIGTERM when its parent dies, so a crashed test leaves no server behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        setpgid(0, 0);
        // The child's standard input, output and error all go to /dev/null.
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (keepFd >= 0)
            dup2(keepFd, 3); // dup2 clears close-on-exec on the copy
        // putenv after fork changes only the child's environment, and the strings outlive it
        // because exec or _exit follows.
        for (const std::string &e : env)
            putenv(const_cast<char *>(e.c_str()));
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        const int err = errno;
        (void)!write(report[1], &err, sizeof err);
        _exit(127);
    }
    // The parent must drop its write end, or the read below would never see end of file.
    close(report[1]);
    int err = 0;
    // The read waits until the write end closes: a successful exec closes it (close-on-exec), so n
    // is 0; a failed exec writes errno first, so n is sizeof err and the dead child is reaped
    // here.
    const ssize_t n = read(report[0], &err, sizeof err);
    close(report[0]);
    if (n == sizeof err) {
        waitpid(pid, nullptr, 0);
        *execError = err;
        return -1;
    }
    return pid;
}

bool exited(pid_t pid)
{
    return waitpid(pid, nullptr, WNOHANG) == pid;
}

void end(pid_t &pid)
{
    // Zero or -1 means no child, so a second call does nothing.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // SIGTERM, then a check every 20 ms for up to 5 seconds, then SIGKILL and a blocking wait.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!exited(pid)) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid = -1;
}

} // namespace

XSession::~XSession()
{
    stop();
}

bool XSession::start(const std::string &openboxConfig, std::string *why, int width, int height)
{
    // A second start first ends whatever the last one started.
    stop();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *why = "no pipe for Xvfb";
        return false;
    }
    int err = 0;
    // For example, 1280 by 1024 gives "1280x1024x24".
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    xvfb_ =
        spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {}, fds[1], &err);
    // With only Xvfb holding the write end, Xvfb's exit makes read return 0 and ends the loop.
    close(fds[1]);
    if (xvfb_ < 0) {
        close(fds[0]);
        *why = std::string("Xvfb cannot run: ") + std::strerror(err) + " (install xvfb)";
        return false;
    }
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = Clock::now() + std::chrono::milliseconds(kStateWait);
    // Polls every 200 ms until a newline arrives or kStateWait passes; "5\n" gives the display
    // ":5".
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        if (poll(&p, 1, 200) > 0) {
            char buf[32];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            number.append(buf, std::size_t(n));
        }
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        *why = "Xvfb did not start";
        stop();
        return false;
    }
    display_ = ":" + number.substr(0, number.find('\n'));

    char dir[] = "/tmp/pagarel-desktop-XXXXXX";
    if (!mkdtemp(dir)) {
        *why = "no folder for openbox";
        stop();
        return false;
    }
    home_ = dir;
    const std::string ready = home_ + "/ready";
    // The startup command runs once openbox is managing the display, so the touched file marks it
    // ready; the folder stands in for the home and XDG folders.
    openbox_ = spawn({"openbox", "--sm-disable", "--config-file", openboxConfig, "--startup", "touch " + ready},
                     {"DISPLAY=" + display_, "HOME=" + home_, "XDG_CONFIG_HOME=" + home_, "XDG_CACHE_HOME=" + home_,
                      "XDG_DATA_HOME=" + home_},
                     -1, &err);
    if (openbox_ < 0) {
        *why = std::string("openbox cannot run: ") + std::strerror(err) + " (install openbox)";
        stop();
        return false;
    }
    const auto wmDeadline = Clock::now() + std::chrono::milliseconds(kStateWait);
    struct stat st {
    };
    while (stat(ready.c_str(), &st) != 0) {
        if (exited(openbox_) || Clock::now() > wmDeadline) {
            openbox_ = -1;
            *why = "openbox did not start";
            stop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Set only on success; main switches to offscreen otherwise.
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    return true;
}

void XSession::stop()
{
    end(openbox_);
    end(xvfb_);
    if (!home_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
        home_.clear();
    }
    display_.clear();
}

} // namespace pagarel::test
