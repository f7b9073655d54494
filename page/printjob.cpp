#include "printjob.h"

#include <QFile>
#include <QLibrary>
#include <QtConcurrent/QtConcurrentRun>

#include <cups/cups.h>

#include <algorithm>
#include <iterator>
#include <mutex>

namespace pagarel::page
{

namespace
{

// libcups, and what it brings along (TLS, Kerberos, Avahi: some 3 MiB), is
// loaded the first time a page goes to the print service, not when the
// program starts. Its functions, by the names and types of cups.h:
#define PAGAREL_CUPS_FUNCTIONS(X)                                                                                      \
    X(cupsAddOption)                                                                                                   \
    X(cupsDoRequest)                                                                                                   \
    X(cupsEncryption)                                                                                                  \
    X(cupsFreeOptions)                                                                                                 \
    X(cupsLastError)                                                                                                   \
    X(cupsLastErrorString)                                                                                             \
    X(cupsPrintFile2)                                                                                                  \
    X(cupsServer)                                                                                                      \
    X(cupsUser)                                                                                                        \
    X(httpAssembleURIf)                                                                                                \
    X(httpClose)                                                                                                       \
    X(httpConnect2)                                                                                                    \
    X(httpSetTimeout)                                                                                                  \
    X(ippAddString)                                                                                                    \
    X(ippAddStrings)                                                                                                   \
    X(ippDelete)                                                                                                       \
    X(ippFindAttribute)                                                                                                \
    X(ippGetCount)                                                                                                     \
    X(ippGetInteger)                                                                                                   \
    X(ippGetString)                                                                                                    \
    X(ippNewRequest)                                                                                                   \
    X(ippPort)

struct Cups {
#define PAGAREL_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
    PAGAREL_CUPS_FUNCTIONS(PAGAREL_CUPS_MEMBER)
#undef PAGAREL_CUPS_MEMBER
    bool loaded = false;
};

// Loaded once, from any thread, and kept for the program's life.
const Cups &cups()
{
    static Cups api;
    static std::once_flag once;
    std::call_once(once, [] {
        QLibrary library(QStringLiteral("cups"), 2);
        if (!library.load())
            return;
        bool all = true;
#define PAGAREL_CUPS_RESOLVE(name)                                                                                     \
    api.name = reinterpret_cast<decltype(&::name)>(library.resolve(#name));                                            \
    all = all && api.name;
        PAGAREL_CUPS_FUNCTIONS(PAGAREL_CUPS_RESOLVE)
#undef PAGAREL_CUPS_RESOLVE
        api.loaded = all;
    });
    return api;
}

// The slowest the service may be before a question about a job is dropped.
constexpr int kAnswerMs = 5000;
// Asking starts quickly, then slows down for a job that waits long.
constexpr int kLongestInterval = 5000;
// After this many questions in a row without an answer, the watch stops.
constexpr int kUnansweredLimit = 20;

QString text(ipp_t *response, const char *name)
{
    const Cups &c = cups();
    ipp_attribute_t *a = c.ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char *s = a ? c.ippGetString(a, 0, nullptr) : nullptr;
    return s ? QString::fromUtf8(s) : QString();
}

ipp_t *request(ipp_op_t op, const char *uriName, const QByteArray &resource, const char *const *attributes, int count)
{
    const Cups &c = cups();
    ipp_t *req = c.ippNewRequest(op);
    char uri[HTTP_MAX_URI];
    c.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", c.ippPort(), "%s",
                       resource.constData());
    c.ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri);
    c.ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, c.cupsUser());
    c.ippAddStrings(req, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", count, nullptr, attributes);
    return req;
}

// One question to the service, on a connection of its own with a time limit:
// it runs on a worker thread and must never hang there for long.
PrintJob::Status askService(const QByteArray &printer, int id)
{
    PrintJob::Status status;
    const Cups &c = cups();
    if (!c.loaded)
        return status;
    http_t *http =
        c.httpConnect2(c.cupsServer(), c.ippPort(), nullptr, AF_UNSPEC, c.cupsEncryption(), 1, kAnswerMs, nullptr);
    if (!http)
        return status;
    c.httpSetTimeout(http, kAnswerMs / 1000.0, nullptr, nullptr);

    static const char *const jobAttributes[] = {"job-state", "job-state-reasons", "job-state-message",
                                                "job-printer-state-message", "time-at-processing"};
    ipp_t *job = c.cupsDoRequest(http,
                                 request(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", "/jobs/" + QByteArray::number(id),
                                         jobAttributes, int(std::size(jobAttributes))),
                                 "/");
    const ipp_status_t jobAnswer = c.cupsLastError();
    if (job && jobAnswer <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        status.answered = true;
        status.known = true;
        if (ipp_attribute_t *a = c.ippFindAttribute(job, "job-state", IPP_TAG_ENUM))
            status.state = c.ippGetInteger(a, 0);
        if (ipp_attribute_t *a = c.ippFindAttribute(job, "job-state-reasons", IPP_TAG_KEYWORD)) {
            for (int i = 0; i < c.ippGetCount(a); ++i)
                status.reasons << QString::fromUtf8(c.ippGetString(a, i, nullptr));
        }
        // An unset time comes as the out-of-band "no-value", not as an integer.
        status.started = c.ippFindAttribute(job, "time-at-processing", IPP_TAG_INTEGER) != nullptr;
        status.message = text(job, "job-printer-state-message");
        if (status.message.isEmpty())
            status.message = text(job, "job-state-message");
    } else if (jobAnswer == IPP_STATUS_ERROR_NOT_FOUND) {
        status.answered = true; // purged: the service keeps no history of it
    }
    c.ippDelete(job);

    if (status.known) {
        static const char *const printerAttributes[] = {"printer-state", "printer-state-message"};
        ipp_t *queue = c.cupsDoRequest(http,
                                       request(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", "/printers/" + printer,
                                               printerAttributes, int(std::size(printerAttributes))),
                                       "/");
        if (queue && c.cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) {
            if (ipp_attribute_t *a = c.ippFindAttribute(queue, "printer-state", IPP_TAG_ENUM))
                status.printerState = c.ippGetInteger(a, 0);
            status.printerMessage = text(queue, "printer-state-message");
        }
        c.ippDelete(queue);
    }
    c.httpClose(http);
    return status;
}

} // namespace

std::optional<PrintJob::End> PrintJob::judge(const Status &status)
{
    if (!status.answered)
        return std::nullopt;
    if (!status.known)
        return End::Gone;
    switch (status.state) {
    case IPP_JSTATE_COMPLETED:
        return End::Printed;
    case IPP_JSTATE_ABORTED:
        return End::Aborted;
    case IPP_JSTATE_CANCELED:
        return End::Canceled;
    case IPP_JSTATE_STOPPED:
        return End::Stopped;
    default:
        break;
    }
    // Pending, held or processing. The printer stopping while our job was
    // already on it (a backend that gave up) is the end of the job; a
    // printer that was stopped before the job began only makes it wait.
    const bool printerStopped =
        status.printerState == IPP_PSTATE_STOPPED || status.reasons.contains(QLatin1String("printer-stopped"));
    if (status.started && printerStopped)
        return End::PrinterStopped;
    return std::nullopt;
}

QString PrintJob::reason(const Status &status)
{
    return (status.message.isEmpty() ? status.printerMessage : status.message).trimmed();
}

PrintJob *PrintJob::submit(const QString &queue, const QString &pdfPath, const QString &title, const Options &options,
                           QObject *parent, QString *refusal)
{
    // The service prints to a destination by its name; an instance only
    // carries saved options, which the caller's options already settle.
    const QByteArray name = queue.section(QLatin1Char('/'), 0, 0).toUtf8();
    const Cups &c = cups();
    if (!c.loaded) {
        *refusal = QStringLiteral("no se encontró la biblioteca del servicio de impresión (libcups)");
        return nullptr;
    }
    cups_option_t *cupsOptions = nullptr;
    int count = 0;
    for (const auto &[key, value] : options)
        count = c.cupsAddOption(key.constData(), value.constData(), count, &cupsOptions);
    const int id = c.cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), QFile::encodeName(pdfPath).constData(),
                                    title.toUtf8().constData(), count, cupsOptions);
    c.cupsFreeOptions(count, cupsOptions);
    if (id <= 0) {
        *refusal = QString::fromUtf8(c.cupsLastErrorString());
        return nullptr;
    }
    return new PrintJob(QString::fromUtf8(name), id, parent);
}

PrintJob::PrintJob(QString queue, int id, QObject *parent) : QObject(parent), queue_(std::move(queue)), id_(id)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PrintJob::ask);
    connect(&watcher_, &QFutureWatcher<Status>::finished, this, &PrintJob::answered);
    timer_.start(interval_);
}

void PrintJob::ask()
{
    watcher_.setFuture(QtConcurrent::run(askService, queue_.toUtf8(), id_));
}

void PrintJob::answered()
{
    const Status status = watcher_.result();
    failedAsks_ = status.answered ? 0 : failedAsks_ + 1;
    if (const std::optional<End> end = judge(status)) {
        emit ended(*end, reason(status));
        deleteLater();
        return;
    }
    if (failedAsks_ >= kUnansweredLimit) {
        // The service is gone; whatever became of the job, nobody can tell.
        deleteLater();
        return;
    }
    interval_ = std::min(interval_ * 2, kLongestInterval);
    timer_.start(interval_);
}

} // namespace pagarel::page
