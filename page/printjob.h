#pragma once

// A page sent to a queue of the print service (CUPS) as our own job, and
// followed until it ends. The service accepts a job long before it prints
// it; a filter or the printer may still fail. Qt prints without giving the
// job back, so the page goes through libcups here, and the job's state is
// asked for now and then on a worker thread: no form waits for the answer.

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <utility>
#include <vector>

namespace pagarel::page
{

class PrintJob : public QObject
{
    Q_OBJECT
public:
    // How a job left the queue, or why it will not print.
    enum class End {
        Printed,        // completed
        Gone,           // no longer known to the service: nothing to report
        Aborted,        // the service gave up on it
        Canceled,       // someone cancelled it
        Stopped,        // processing stopped (a filter failed)
        PrinterStopped, // the printer stopped while printing it; it waits for someone to act
    };
    Q_ENUM(End)

    // What the service says of a job and of its printer at one moment.
    struct Status {
        bool answered = false; // false: the service could not be asked
        bool known = false;    // the service knows the job
        int state = 0;         // IPP job-state, 3 (pending) to 9 (completed)
        bool started = false;  // it has been processing (time-at-processing is set)
        QStringList reasons;   // job-state-reasons
        QString message;       // job-printer-state-message, else job-state-message
        int printerState = 0;  // IPP printer-state, 3 (idle) to 5 (stopped); 0 unknown
        QString printerMessage;
    };

    // Whether the job has ended, and how. A job that waits (held, pending
    // behind others, on a printer that was stopped or off line before it
    // began) has not ended: the desktop's own print queue shows it.
    static std::optional<End> judge(const Status &status);
    // The service's own words on a job that did not print.
    static QString reason(const Status &status);

    using Options = std::vector<std::pair<QByteArray, QByteArray>>;
    // Sends a PDF file to `queue` (a destination name, "queue/instance" too)
    // and starts following the job. Null, with the service's reason in
    // `refusal`, when the service does not accept it.
    static PrintJob *submit(const QString &queue, const QString &pdfPath, const QString &title, const Options &options,
                            QObject *parent, QString *refusal);

signals:
    // Once, when the job has ended; the job deletes itself afterwards.
    void ended(pagarel::page::PrintJob::End end, const QString &reason);

private:
    PrintJob(QString queue, int id, QObject *parent);
    void ask();
    void answered();

    QString queue_;
    int id_;
    QTimer timer_;
    QFutureWatcher<Status> watcher_;
    int interval_ = 250;
    int failedAsks_ = 0;
};

} // namespace pagarel::page
