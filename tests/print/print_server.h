#pragma once

// The private CUPS server the print fixture starts: where it is, and the PDFs
// its cups-pdf queue writes.

#include "pdf_pages.h"
#include "state_wait.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

namespace pagarel::test
{

// Points this process at the fixture's server, before QApplication exists:
// the fixture records the server's folder, which holds its socket and
// cups-pdf's output folder. Without a record nothing changes.
inline void useRecordedPrintServer()
{
    const QString record = qEnvironmentVariable("PAGAREL_CUPS_RECORD");
    QFile recorded(record);
    if (!record.isEmpty() && recorded.open(QIODevice::ReadOnly)) {
        const QByteArray folder = recorded.readAll().trimmed();
        qputenv("CUPS_SERVER", folder + "/cups.sock");
        qputenv("PAGAREL_PRINT_OUT", folder + "/out");
    }
}

inline QStringList pdfsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// The path of a PDF in `out` that is not among `before`, once it is whole;
// empty if none comes before the deadline for a state.
inline QString waitForNewPdf(const QString &out, const QStringList &before)
{
    QString printed;
    // cups-pdf writes the file while it converts; it is done when pdfinfo can read it.
    const bool appeared = QTest::qWaitFor(
        [&] {
            for (const QString &f : pdfsIn(out)) {
                if (!before.contains(f) && pageCount(QDir(out).filePath(f)) > 0) {
                    printed = QDir(out).filePath(f);
                    return true;
                }
            }
            return false;
        },
        pagarel::test::kStateWait);
    return appeared ? printed : QString();
}

} // namespace pagarel::test
