#pragma once

// A PDF's pages as a person sees them: how many (pdfinfo) and the first as an
// image (pdftoppm), for the tests that compare printed and saved sheets.

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace pagarel::test
{

// Pages are rendered at 96 dots per inch: one form pixel (15 twips) is one image pixel.
inline constexpr int kPageDpi = 96;

// Runs a tool to its end; true when it exited normally with status 0.
inline bool runTool(const QString &program, const QStringList &args, QByteArray *out = nullptr)
{
    QProcess p;
    p.start(program, args);
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (out)
        *out = p.readAllStandardOutput();
    return ok;
}

// The number of pages, or -1 where pdfinfo cannot read the file (yet).
inline int pageCount(const QString &pdf)
{
    QByteArray info;
    if (!runTool(QStringLiteral("pdfinfo"), {pdf}, &info))
        return -1;
    for (const QByteArray &line : info.split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// The first page as an image, written to pngBase + ".png" on the way; null on failure.
inline QImage pageImage(const QString &pdf, const QString &pngBase)
{
    if (!runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kPageDpi), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), pdf, pngBase}))
        return {};
    return QImage(pngBase + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace pagarel::test
