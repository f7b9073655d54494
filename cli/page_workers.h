#pragma once

// Pages made on every core: worker processes forked from the command once
// its page module is loaded, each drawing the pages it is sent, one at a
// time, with its own copy of the module. Processes rather than threads: the
// module draws with Qt's GUI classes, which belong to one thread each.
// A worker ignores the stop signals (the command decides when to stop) and
// finishes the page in hand before it leaves, so no temporary file is left.

#include "pdf_module.h"

#include <cstddef>
#include <deque>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pagarel::cli
{

class PageWorkers
{
public:
    // Starts `count` workers writing pages with `module`; false (and none
    // started) when the system refuses a process or a pipe, or when this
    // process already runs threads, which a fork would leave behind.
    bool start(int count, PdfModule &module, bool replace);
    ~PageWorkers();

    bool running() const { return !workers_.empty(); }

    // Sends a page to draw; waits for a finished one first when every worker
    // has its fill. Returns the job's number, counted from 0 in sending order.
    long submit(const Receipt &receipt, const SelectedCargo &cargo, const std::string &path);

    struct Done {
        long job;
        PageWrite written;
    };
    // The pages finished since the last call, waiting for at least one when
    // `wait` and some are in hand.
    std::vector<Done> collect(bool wait);
    // Pages sent and not yet collected.
    long inHand() const { return inHand_; }

    // No more pages: every worker finishes what it was sent and ends.
    // Returns the pages finished meanwhile.
    std::vector<Done> finish();

private:
    struct Worker {
        pid_t pid = -1;
        int jobs = -1;    // the command writes here
        int results = -1; // and reads here
        bool alive = true;
        std::deque<long> sent; // jobs in hand, oldest first
        std::string partial;   // a result read in part
    };
    // Reads what results w has; with `block`, waits for one.
    bool readResults(Worker &w, bool block);
    // Waits for a result of any worker; false when none has pages in hand.
    bool waitForAny();
    // A worker that ended early: the pages it had in hand fail.
    void lose(Worker &w);

    std::vector<Worker> workers_;
    std::vector<Done> ready_; // finished, not yet collected
    long next_ = 0;
    long inHand_ = 0;
    std::size_t nextWorker_ = 0;
};

// The number of cores this process may run on.
int availableCores();

} // namespace pagarel::cli
