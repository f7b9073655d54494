/*
 * Draws PDF pages in forked worker processes, so that several pages are written at once. start
 * forks the workers, each with a pipe for pages and a pipe for results. submit encodes a receipt
 * and its position panel, frames it with its length, sends it to the least loaded worker and
 * returns the page's number. Each worker reads batches, has the PDF module write them, and answers
 * every page with an error number and a reason. readResults matches those answers, in order, to
 * the oldest page numbers the worker holds. collect and finish hand back the finished pages; the
 * pages of a worker that dies or can't be written to come back as EIO.
 */
#include "page_workers.h"

#include "writeall.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace pagarel::cli
{

namespace
{

// Pages sent to one worker before the command waits for one to come back:
// enough that a worker never waits for its next page and finds several to
// draw as one batch (its fonts prepared once), few enough that memory and
// the pages finished after a stop stay small.
constexpr std::size_t kPagesPerWorker = 32;

const char *const kWorkerGone = "el proceso que dibujaba la página terminó antes de tiempo";

// Writer and Reader copy these byte for byte.
static_assert(std::is_trivially_copyable_v<Figures> && std::is_trivially_copyable_v<Money>);

// A page travels as the file system's bytes of its name, the receipt and the
// six boxes of the position panel, each text with its length first.
class Writer
{
public:
    // Writes the bytes v has in memory. The worker is a fork of the same program, so it reads them
    // back with the same layout.
    template <typename T> void plain(const T &v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        out.append(reinterpret_cast<const char *>(&v), sizeof v);
    }
    // The length goes first as 32 bits, then the bytes: "ab" takes 4 bytes holding 2, then 'a' and
    // 'b'.
    void text(std::string_view s)
    {
        plain(std::uint32_t(s.size()));
        out.append(s);
    }
    std::string out;
};

class Reader
{
public:
    explicit Reader(std::string_view in) : in_(in) {}
    // memcpy is used because the message's bytes have no alignment. Values are read back in the
    // order Writer wrote them.
    template <typename T> T plain()
    {
        T v;
        std::memcpy(&v, in_.data(), sizeof v);
        in_.remove_prefix(sizeof v);
        return v;
    }
    // The view points into the message, so nothing is copied; the message must outlive whatever
    // keeps the view.
    std::string_view text()
    {
        const auto n = plain<std::uint32_t>();
        const std::string_view s = in_.substr(0, n);
        in_.remove_prefix(n);
        return s;
    }

private:
    std::string_view in_;
};

// The order of the fields here must match decode exactly, or every later field is read from the
// wrong bytes.
std::string encode(const Receipt &r, const SelectedCargo &cargo, const std::string &path)
{
    Writer w;
    w.text(path);
    w.plain(r.rowIndex);
    // rowIndex is sent as it stands, and decode applies the same cap to it, so both loops stop
    // after the same number of rows.
    for (int i = 0; i < r.rowIndex && i < Receipt::kMaxRows; ++i) {
        const ReceiptRow &row = r.rows[std::size_t(i)];
        w.text(row.code);
        w.text(row.detail.view());
        w.text(row.conceptText);
        w.plain(row.column);
        w.plain(row.amount);
        w.text(row.amountText.view());
        w.plain(row.item);
        w.plain(row.showsDetail);
        w.plain(row.exact);
    }
    w.plain(r.category);
    w.text(r.Label11);
    w.text(r.numcargo.view());
    w.text(r.punbasicos.view());
    w.text(r.carsel.view());
    w.plain(r.panelShown);
    w.text(r.docente.view());
    w.text(r.Text10);
    w.plain(r.totalEarnings);
    w.plain(r.totalDeductions);
    w.plain(r.netPay);
    w.text(r.thaberes.view());
    w.text(r.tdescuentos.view());
    w.text(r.liquido.view());
    w.plain(r.figures);
    w.text(r.decimalSeparator());
    for (const std::string *s : {&cargo.codeText, &cargo.basicText, &cargo.extendedDayText, &cargo.fullDayText,
                                 &cargo.tardifText, &cargo.complementText})
        w.text(*s);
    return std::move(w.out);
}

// The page as sent. The receipt's views point into the message, which
// outlives the page's drawing.
struct Page {
    std::string path;
    Receipt receipt;
    SelectedCargo cargo;
};

// Most of the receipt's texts become views into the message. The path, Text10 and the panel's
// texts are copied into their own strings.
void decode(std::string_view message, Page &page)
{
    Reader in(message);
    page.path = std::string(in.text());
    Receipt &r = page.receipt;
    // This clears what an earlier page left in the same slot.
    r = Receipt();
    r.rowIndex = in.plain<int>();
    for (int i = 0; i < r.rowIndex && i < Receipt::kMaxRows; ++i) {
        ReceiptRow &row = r.rows.forWriting(std::size_t(i));
        row.code = in.text();
        row.detail = in.text();
        row.conceptText = in.text();
        row.column = in.plain<Column>();
        row.amount = in.plain<Money>();
        row.amountText = in.text();
        row.item = in.plain<Item>();
        row.showsDetail = in.plain<bool>();
        row.exact = in.plain<double>();
    }
    r.category = in.plain<Category>();
    r.Label11 = in.text();
    r.numcargo = in.text();
    r.punbasicos = in.text();
    r.carsel = in.text();
    r.panelShown = in.plain<bool>();
    r.docente = in.text();
    r.Text10 = std::string(in.text());
    r.totalEarnings = in.plain<Money>();
    r.totalDeductions = in.plain<Money>();
    r.netPay = in.plain<Money>();
    r.thaberes = in.text();
    r.tdescuentos = in.text();
    r.liquido = in.text();
    r.figures = in.plain<Figures>();
    r.setDecimalSeparator(in.text());
    for (std::string *s : {&page.cargo.codeText, &page.cargo.basicText, &page.cargo.extendedDayText,
                           &page.cargo.fullDayText, &page.cargo.tardifText, &page.cargo.complementText})
        *s = std::string(in.text());
}

// Pipes may return less than was asked for, hence the loop. The result is false at end of file or
// on an error, partial data included.
bool readExactly(int fd, char *p, std::size_t n)
{
    while (n > 0) {
        const ssize_t got = ::read(fd, p, n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        p += got;
        n -= std::size_t(got);
    }
    return true;
}

// The length comes first, in the machine's own byte order, so a 300-byte payload goes out as 304
// bytes.
std::string framed(std::string_view payload)
{
    std::string out;
    const auto n = std::uint32_t(payload.size());
    out.append(reinterpret_cast<const char *>(&n), sizeof n);
    out.append(payload);
    return out;
}

[[noreturn]] void work(int jobs, int results, PdfModule &module, bool replace)
{
    // The command alone decides when to stop; a page in hand is always finished.
    for (const int s : {SIGINT, SIGTERM, SIGHUP})
        std::signal(s, SIG_IGN);
    // A page's receipt points into its message: one message per page of the batch.
    std::vector<std::string> messages(kPagesPerWorker);
    // pages has a fixed size and is never resized, so the pointers a PageJob holds into it stay
    // valid through the batch.
    std::vector<Page> pages(kPagesPerWorker);
    std::vector<PageJob> batch;
    for (bool more = true; more;) {
        // The pages waiting in the pipe make one batch; the first is waited
        // for, the others only taken when they are there already, so that no
        // page waits for a later one.
        batch.clear();
        while (batch.size() < pages.size()) {
            pollfd p{jobs, POLLIN, 0};
            // The poll has a zero timeout, so pages after the first are taken only when they can
            // already be read.
            if (!batch.empty() && ::poll(&p, 1, 0) != 1)
                break;
            std::uint32_t size = 0;
            // End of file means the command closed the pipe. Whatever is already in the batch is
            // still drawn before the worker stops.
            if (!readExactly(jobs, reinterpret_cast<char *>(&size), sizeof size)) {
                more = false;
                break;
            }
            std::string &message = messages[batch.size()];
            message.resize(size);
            if (!readExactly(jobs, message.data(), size)) {
                more = false;
                break;
            }
            Page &page = pages[batch.size()];
            decode(message, page);
            batch.push_back({&page.receipt, &page.cargo, page.path});
        }
        if (batch.empty())
            break;
        std::string answers;
        // The command gives each answer to the oldest page it sent this worker, so the answers
        // must come back in the batch's order.
        for (const PageWrite &written : module.writePages(batch, replace)) {
            Writer w;
            w.plain(std::int32_t(written.error));
            w.text(written.reason);
            answers += framed(w.out);
        }
        // When the command no longer reads the results, there is no one to answer, so the worker
        // ends.
        if (files::writeAll(results, answers) != 0)
            ::_exit(0);
    }
    ::_exit(0);
}

// Counts the entries of /proc/self/task, skipping "." and "..". The result is -1 when that
// directory can't be opened, which start treats as not one thread.
int threadsOfThisProcess()
{
    DIR *tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return -1;
    int n = 0;
    while (const dirent *e = ::readdir(tasks))
        n += e->d_name[0] != '.';
    ::closedir(tasks);
    return n;
}

} // namespace

// Counts the CPUs this process may run on, falling back to the number online, and never returns
// less than 1.
int availableCores()
{
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? int(n) : 1;
}

bool PageWorkers::start(int count, PdfModule &module, bool replace)
{
    // fork copies only the calling thread. A lock held by another thread would stay locked forever
    // in the child.
    if (threadsOfThisProcess() != 1)
        return false;
    for (int i = 0; i < count; ++i) {
        int jobs[2], results[2];
        if (::pipe2(jobs, O_CLOEXEC) != 0)
            break;
        if (::pipe2(results, O_CLOEXEC) != 0) {
            ::close(jobs[0]);
            ::close(jobs[1]);
            break;
        }
        const pid_t pid = ::fork();
        // Each worker closes the ends of the workers made before it.
        if (pid == 0) {
            // Only this worker's own ends: a worker must see the end of its
            // pages when the command closes them, whatever the others hold.
            for (const Worker &w : workers_) {
                ::close(w.jobs);
                ::close(w.results);
            }
            ::close(jobs[1]);
            ::close(results[0]);
            // work never returns: the child ends with _exit, which skips the parent's destructors
            // and exit handlers.
            work(jobs[0], results[1], module, replace);
        }
        ::close(jobs[0]);
        ::close(results[1]);
        // The parent closes the child's ends whether or not fork succeeded.
        if (pid < 0) {
            ::close(jobs[1]);
            ::close(results[0]);
            break;
        }
        Worker w;
        w.pid = pid;
        w.jobs = jobs[1];
        w.results = results[0];
        workers_.push_back(std::move(w));
    }
    // All or nothing: if any worker could not be started, the ones that were are finished, and the
    // caller draws without workers.
    if (int(workers_.size()) == count)
        return true;
    finish();
    return false;
}

PageWorkers::~PageWorkers()
{
    finish();
}

long PageWorkers::submit(const Receipt &receipt, const SelectedCargo &cargo, const std::string &path)
{
    const std::string message = framed(encode(receipt, cargo, path));
    for (;;) {
        // The worker with the fewest pages in hand, taking turns among equals.
        Worker *best = nullptr;
        bool anyAlive = false;
        for (std::size_t k = 0; k < workers_.size(); ++k) {
            // The search starts at nextWorker_, and only a strictly smaller load replaces the
            // choice. Three idle workers therefore take successive pages in turn: 0, 1, 2.
            Worker &w = workers_[(nextWorker_ + k) % workers_.size()];
            anyAlive = anyAlive || w.alive;
            if (w.alive && w.sent.size() < kPagesPerWorker && (!best || w.sent.size() < best->sent.size()))
                best = &w;
        }
        // With no worker left, the page fails at once: its number is returned and its failure
        // waits in ready_.
        if (!anyAlive) {
            ready_.push_back({next_, {EIO, kWorkerGone}});
            return next_++;
        }
        // Every live worker already holds kPagesPerWorker pages, so the command waits for some to
        // come back and tries again.
        if (!best) {
            if (!waitForAny())
                lose(workers_.front()); // cannot happen: a full worker has pages in hand
            continue;
        }
        nextWorker_ = (nextWorker_ + 1) % workers_.size();
        // A failed write counts the worker as gone; its pages fail and another worker is tried.
        if (files::writeAll(best->jobs, message) != 0) {
            lose(*best);
            continue;
        }
        best->sent.push_back(next_);
        ++inHand_;
        return next_++;
    }
}

// Every page the worker held comes back as EIO. Its descriptors are set to -1 so that finish does
// not close them again.
void PageWorkers::lose(Worker &w)
{
    for (const long job : w.sent)
        ready_.push_back({job, {EIO, kWorkerGone}});
    inHand_ -= long(w.sent.size());
    w.sent.clear();
    w.alive = false;
    for (int *fd : {&w.jobs, &w.results}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

// Reads whole results; with `block`, waits until at least one came. False
// when the worker is gone.
bool PageWorkers::readResults(Worker &w, bool block)
{
    // Only the first read may block. Once a whole result has been taken, block turns false and
    // later reads happen only when poll finds data.
    char buf[4096];
    for (;;) {
        if (!block) {
            pollfd p{w.results, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0)
                return true;
        }
        const ssize_t n = ::read(w.results, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file or an error means the worker is gone.
        if (n <= 0)
            return false;
        w.partial.append(buf, std::size_t(n));
        // partial keeps a result split across reads: a size of 10 waits until 14 bytes are there.
        for (;;) {
            std::uint32_t size = 0;
            if (w.partial.size() < sizeof size)
                break;
            std::memcpy(&size, w.partial.data(), sizeof size);
            if (w.partial.size() < sizeof size + size)
                break;
            Reader in(std::string_view(w.partial).substr(sizeof size, size));
            PageWrite written;
            written.error = in.plain<std::int32_t>();
            written.reason = std::string(in.text());
            // An answer for which no page is in hand is dropped.
            if (!w.sent.empty()) {
                ready_.push_back({w.sent.front(), std::move(written)});
                w.sent.pop_front();
                --inHand_;
            }
            w.partial.erase(0, sizeof size + size);
            block = false;
        }
    }
}

// Waits without a time limit on the workers that hold pages. The result is false when none do.
bool PageWorkers::waitForAny()
{
    std::vector<pollfd> fds;
    std::vector<Worker *> whose;
    for (Worker &w : workers_) {
        if (w.alive && !w.sent.empty()) {
            fds.push_back({w.results, POLLIN, 0});
            whose.push_back(&w);
        }
    }
    if (fds.empty())
        return false;
    while (::poll(fds.data(), fds.size(), -1) < 0 && errno == EINTR) {
    }
    // A worker that exited makes poll return too; its read then finds end of file and the worker
    // is lost.
    for (std::size_t i = 0; i < fds.size(); ++i)
        if (fds[i].revents != 0 && !readResults(*whose[i], false))
            lose(*whose[i]);
    return true;
}

// Takes every answer already there without waiting. With wait, it blocks once if nothing is ready
// and pages are still out.
std::vector<PageWorkers::Done> PageWorkers::collect(bool wait)
{
    for (Worker &w : workers_)
        if (w.alive && !w.sent.empty() && !readResults(w, false))
            lose(w);
    if (wait && ready_.empty() && inHand_ > 0)
        waitForAny();
    std::vector<Done> done;
    done.swap(ready_);
    return done;
}

std::vector<PageWorkers::Done> PageWorkers::finish()
{
    // Closing the page pipes lets each worker finish the batch in hand and then see end of file.
    for (Worker &w : workers_) {
        if (w.jobs >= 0)
            ::close(w.jobs);
        w.jobs = -1;
    }
    // The loop ends when every page has been answered or lost.
    while (inHand_ > 0 && waitForAny()) {
    }
    for (Worker &w : workers_) {
        if (w.results >= 0)
            ::close(w.results);
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // Emptied, so that a second finish (the destructor's) has nothing left to do.
    workers_.clear();
    std::vector<Done> done;
    done.swap(ready_);
    return done;
}

} // namespace pagarel::cli
