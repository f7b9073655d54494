#pragma once

// Runs a program as a shell does, with what QProcess cannot give a test:
// arguments that are not UTF-8, a standard stream that is a given file, a
// folder, /dev/full or closed, a limit on memory, signals sent at chosen
// moments, and how it ended — its status or the signal that killed it, and
// its peak memory.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace testsupport
{

struct Ended {
    bool exited = false;   // with a status (else killed by a signal, or still running at the timeout)
    int status = -1;       // the exit status
    int signal = 0;        // the signal that killed it
    long maxRssKiB = 0;    // its peak resident memory, including the test's own at the fork (see peakMemoryKiB)
    std::string out;       // standard output, when it was a pipe
    std::string err;       // standard error, when it was a pipe
    bool timedOut = false; // killed by the test after waiting too long
};

class Child
{
public:
    // How a standard stream of the child is connected.
    struct Stream {
        enum Kind { Pipe, Closed, Fd } kind = Pipe;
        int fd = -1; // for Fd: the test's descriptor, given to the child as it is

        static Stream pipe() { return {}; }
        static Stream closed() { return {Closed, -1}; }
        static Stream of(int fd) { return {Fd, fd}; }
    };

    struct Options {
        std::vector<std::string> argv;                        // argv[0] is the program's path
        std::vector<std::pair<std::string, std::string>> env; // set on top of this process's environment
        std::string input;                                    // written to a piped standard input, then closed
        bool keepInputOpen = false;                           // leave the pipe open after input, for write()
        Stream in, out, err;
        rlim_t addressSpace = 0; // a limit on the child's virtual memory, as "ulimit -v" sets it (bytes)
        std::string workDir;
    };

    explicit Child(Options options) : options_(std::move(options))
    {
        // A child that stops reading must not take the test down with it.
        std::signal(SIGPIPE, SIG_IGN);
        start();
    }
    ~Child()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {in_, out_, err_})
            if (fd >= 0)
                ::close(fd);
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const std::string &out() const { return ended_.out; }
    const std::string &err() const { return ended_.err; }

    // More input, when keepInputOpen was set.
    void write(std::string_view bytes)
    {
        pending_.erase(0, written_);
        written_ = 0;
        pending_.append(bytes);
    }
    void closeInput() { closeAfterPending_ = true; }

    void signal(int s)
    {
        if (pid_ > 0)
            ::kill(pid_, s);
    }

    // The peak resident memory of the running program (VmHWM), in KiB; 0 if
    // it has ended. Unlike the peak that wait() reports, it counts nothing of
    // the test's own memory that the child had before it started the program.
    long peakMemoryKiB() const
    {
        if (pid_ <= 0)
            return 0;
        FILE *status = std::fopen(("/proc/" + std::to_string(pid_) + "/status").c_str(), "r");
        if (!status)
            return 0;
        long kib = 0;
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
                break;
        std::fclose(status);
        return kib;
    }

    // Pumps input and output until done(standard output so far) holds, or
    // the time is up, or the child ends. Whether done() held.
    bool waitFor(const std::function<bool(const std::string &)> &done, std::chrono::milliseconds within)
    {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (!done(ended_.out)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !pump(static_cast<int>(std::min<long long>(left.count(), 100))))
                return done(ended_.out);
        }
        return true;
    }

    // Waits for the end, killing the child after within.
    Ended wait(std::chrono::milliseconds within = std::chrono::seconds(60))
    {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (pid_ > 0) {
            while (pump(50)) {
                if (std::chrono::steady_clock::now() > deadline)
                    break;
            }
            if (reap(false))
                break;
            if (std::chrono::steady_clock::now() > deadline) {
                ended_.timedOut = true;
                ::kill(pid_, SIGKILL);
                reap(true);
                break;
            }
        }
        // What the pipes still hold.
        while (pump(0)) {
        }
        return ended_;
    }

private:
    void start()
    {
        int inPipe[2] = {-1, -1};
        int outPipe[2] = {-1, -1};
        int errPipe[2] = {-1, -1};
        if ((options_.in.kind == Stream::Pipe && ::pipe2(inPipe, O_CLOEXEC) != 0) ||
            (options_.out.kind == Stream::Pipe && ::pipe2(outPipe, O_CLOEXEC) != 0) ||
            (options_.err.kind == Stream::Pipe && ::pipe2(errPipe, O_CLOEXEC) != 0))
            return;
        std::vector<std::string> envText;
        for (char **e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const auto &[n, v] : options_.env)
                replaced = replaced || n == name;
            if (!replaced)
                envText.push_back(entry);
        }
        for (const auto &[n, v] : options_.env)
            envText.push_back(n + "=" + v);
        std::vector<char *> envp;
        for (std::string &e : envText)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<char *> argv;
        for (std::string &a : options_.argv)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        pid_ = ::fork();
        if (pid_ == 0) {
            const auto connect = [](const Stream &s, int pipeEnd, int target) {
                if (s.kind == Stream::Closed)
                    ::close(target);
                else
                    ::dup2(s.kind == Stream::Pipe ? pipeEnd : s.fd, target);
            };
            connect(options_.in, inPipe[0], STDIN_FILENO);
            connect(options_.out, outPipe[1], STDOUT_FILENO);
            connect(options_.err, errPipe[1], STDERR_FILENO);
            // A test framework's handlers and ignored signals are not the program's.
            for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT})
                std::signal(s, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            if (options_.addressSpace) {
                const rlimit limit{options_.addressSpace, options_.addressSpace};
                ::setrlimit(RLIMIT_AS, &limit);
            }
            if (!options_.workDir.empty() && ::chdir(options_.workDir.c_str()) != 0)
                ::_exit(126);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        const auto keep = [](int &mine, int theirs, int keepEnd) {
            if (theirs >= 0)
                ::close(theirs);
            mine = keepEnd;
            if (mine >= 0)
                ::fcntl(mine, F_SETFL, ::fcntl(mine, F_GETFL) | O_NONBLOCK);
        };
        keep(in_, inPipe[0], inPipe[1]);
        keep(out_, outPipe[1], outPipe[0]);
        keep(err_, errPipe[1], errPipe[0]);
        pending_ = options_.input;
        closeAfterPending_ = !options_.keepInputOpen;
    }

    // One round of writing and reading; false when nothing is left to pump.
    bool pump(int timeoutMs)
    {
        if (in_ >= 0 && written_ == pending_.size() && closeAfterPending_) {
            ::close(in_);
            in_ = -1;
        }
        pollfd fds[3];
        int n = 0;
        if (in_ >= 0 && written_ < pending_.size())
            fds[n++] = {in_, POLLOUT, 0};
        if (out_ >= 0)
            fds[n++] = {out_, POLLIN, 0};
        if (err_ >= 0)
            fds[n++] = {err_, POLLIN, 0};
        if (n == 0) {
            if (timeoutMs > 0)
                ::poll(nullptr, 0, timeoutMs);
            return false;
        }
        if (::poll(fds, static_cast<nfds_t>(n), timeoutMs) <= 0)
            return n > 0 && timeoutMs > 0;
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents)
                continue;
            if (fds[i].fd == in_) {
                const ssize_t w = ::write(in_, pending_.data() + written_,
                                          std::min<std::size_t>(pending_.size() - written_, 1 << 16));
                if (w > 0) {
                    written_ += static_cast<std::size_t>(w);
                } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
                    ::close(in_); // the child stopped reading
                    in_ = -1;
                    written_ = pending_.size();
                }
                continue;
            }
            int &fd = fds[i].fd == out_ ? out_ : err_;
            std::string &text = fds[i].fd == out_ ? ended_.out : ended_.err;
            char buffer[1 << 16];
            const ssize_t r = ::read(fd, buffer, sizeof buffer);
            if (r > 0) {
                text.append(buffer, static_cast<std::size_t>(r));
            } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
                ::close(fd);
                fd = -1;
            }
        }
        return true;
    }

    bool reap(bool block)
    {
        int status = 0;
        rusage usage{};
        const pid_t r = ::wait4(pid_, &status, block ? 0 : WNOHANG, &usage);
        if (r != pid_)
            return false;
        pid_ = -1;
        ended_.exited = WIFEXITED(status);
        ended_.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ended_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        ended_.maxRssKiB = usage.ru_maxrss;
        return true;
    }

    Options options_;
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string pending_;
    std::size_t written_ = 0; // of pending_
    bool closeAfterPending_ = true;
    Ended ended_;
};

// Runs to the end.
inline Ended run(Child::Options options, std::chrono::milliseconds within = std::chrono::seconds(60))
{
    Child child(std::move(options));
    return child.wait(within);
}

} // namespace testsupport
