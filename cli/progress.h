#pragma once

// Progress of a long batch on standard error: lines read, pages written, pages
// a second and the time left. Only a person at a terminal sees it; into a
// file or a pipe nothing is written.

#include <chrono>
#include <string>

namespace pagarel::cli
{

class Progress
{
public:
    // totalLines: the input's line count, or 0 when it cannot be known (a pipe).
    // fd: where the progress goes, shown only when it is a terminal.
    explicit Progress(long totalLines, int fd = 2);

    bool shown() const { return terminal_; }
    // Called for every line; redraws a few times a second.
    void update(long lines, long pages);
    // The last count and how long it all took, on a line of its own.
    void finish(long lines, long pages);

    // The text of one progress line, without the terminal's control codes.
    static std::string line(long lines, long totalLines, long pages, double seconds);
    static std::string summary(long lines, long pages, double seconds);

private:
    void draw(const std::string &text, bool last);

    using Clock = std::chrono::steady_clock;
    long total_;
    int fd_;
    bool terminal_;
    Clock::time_point start_;
    Clock::time_point drawn_;
    bool anything_ = false;
    bool estimated_ = false; // a line with the time left has been shown
};

} // namespace pagarel::cli
