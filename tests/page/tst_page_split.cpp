// Pages drawn as one document and cut apart must each be what the same
// drawing makes as a document of its own: one valid A4 page, fonts embedded,
// the same words, the same image.

#include "pdf_pages.h"
#include "pdfsplit.h"
#include "sheet.h"

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPicture>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using pagarel::test::runTool;

namespace
{

// Scale of the drawing's units, and the page area the drawing is fitted into: 760 by 1050 at 96
// per inch is about 7.9 by 10.9 inches, inside an A4 sheet of about 8.3 by 11.7.
constexpr double kPixelsPerInch = 96;
constexpr int kDpi = 1200;
const QRect kArea(0, 0, 760, 1050);

QPageLayout a4()
{
    // No margins, so the reported page size is the full A4 sheet of 595 by 842 points.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
}

// A drawing with words of its own, in two fonts, over lines and fills.
QPicture drawing(int n)
{
    // Each page number n changes the fill position, the pen width (1 + n % 3), the serif size (9 +
    // n), its weight and the second line's height, so no two pages in a run draw the same.
    QPicture picture;
    QPainter p(&picture);
    p.fillRect(QRect(20, 20 + 10 * n, 300, 40), QColor(200, 220, 255));
    p.setPen(QPen(Qt::black, 1 + n % 3));
    p.drawRoundedRect(QRect(10, 10, 700, 900), 8, 8);
    QFont sans(QStringLiteral("Liberation Sans"), 12);
    p.setFont(sans);
    p.drawText(QPoint(40, 100), QStringLiteral("Página número %1 Ñandú").arg(n));
    QFont serif(QStringLiteral("Liberation Serif"), 9 + n);
    serif.setBold(n % 2 == 0);
    p.setFont(serif);
    p.drawText(QPoint(40, 200 + 20 * n), QStringLiteral("Líquido $ %1.234,56").arg(n * 7));
    // Beyond the area: painted over with white on paper.
    p.drawText(QPoint(40, 1200), QStringLiteral("Fuera"));
    p.end();
    return picture;
}

QString write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // An empty path means failure, which callers check before running any tool on the file.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

QByteArray tool(const QString &program, const QStringList &args)
{
    QByteArray out;
    // A failed run yields a text naming the program instead of output, so an assertion that prints
    // the output shows which tool failed.
    if (!runTool(program, args, &out))
        return "(" + program.toUtf8() + " failed)";
    return out;
}

// pdffonts' rows without the object numbers: name, type, encoding, embedded, subset, unicode.
QStringList fontsOf(const QString &pdf)
{
    QStringList fonts;
    // The first two rows of the output are the heading and its rule, and mid(2) skips them;
    // simplified collapses the column padding to single spaces.
    for (const QByteArray &row : tool(QStringLiteral("pdffonts"), {pdf}).trimmed().split('\n').mid(2))
        fonts << QString::fromLatin1(row.simplified()).section(QLatin1Char(' '), 0, -3);
    // Sorted so the order pdffonts lists fonts in does not matter when comparing.
    fonts.sort();
    return fonts;
}

} // namespace

class TestPageSplit : public QObject
{
    Q_OBJECT

private slots:
    // Every later test writes its files into this temporary directory, so a directory that could
    // not be made stops the whole run here.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void pagesAsTheyAreAlone_data()
    {
        QTest::addColumn<int>("pages");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("seven") << 7;
    }

    void pagesAsTheyAreAlone()
    {
        QFETCH(int, pages);
        std::vector<QPicture> drawings;
        for (int i = 0; i < pages; ++i)
            drawings.push_back(drawing(i));
        // One call draws all pages into one document and returns it cut apart, one byte array per
        // page.
        const std::vector<QByteArray> files = pagarel::page::onePagePdfs(
            drawings, kArea, kPixelsPerInch, a4(), kDpi, QStringLiteral("Recibo"), QStringLiteral("Pagarel"));
        QCOMPARE(int(files.size()), pages);
        for (int i = 0; i < pages; ++i) {
            const QString base = dir_.filePath(QStringLiteral("%1-%2").arg(pages).arg(i));
            const QString cut = write(base + QStringLiteral("-cut.pdf"), files[std::size_t(i)]);
            const QString alone =
                write(base + QStringLiteral("-alone.pdf"),
                      pagarel::page::onePagePdf(drawings[std::size_t(i)], kArea, kPixelsPerInch, a4(), kDpi,
                                                QStringLiteral("Recibo"), QStringLiteral("Pagarel")));
            QVERIFY(!cut.isEmpty() && !alone.isEmpty());
            QVERIFY2(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), cut}), qPrintable(cut));
            QCOMPARE(pagarel::test::pageCount(cut), 1);
            const QByteArray info = tool(QStringLiteral("pdfinfo"), {cut});
            // The spacing matches pdfinfo's aligned columns, so these checks look for exact lines.
            QVERIFY2(info.contains("Page size:       595 x 842 pts (A4)"), info.constData());
            QVERIFY2(info.contains("Title:           Recibo"), info.constData());
            QVERIFY2(info.contains("Creator:         Pagarel"), info.constData());
            QCOMPARE(tool(QStringLiteral("pdftotext"), {cut, QStringLiteral("-")}),
                     tool(QStringLiteral("pdftotext"), {alone, QStringLiteral("-")}));
            QVERIFY(tool(QStringLiteral("pdftotext"), {cut, QStringLiteral("-")})
                        .contains(QStringLiteral("Página número %1 Ñandú").arg(i).toUtf8()));
            // Both fonts embedded, as in the page alone.
            const QStringList fonts = fontsOf(cut);
            QCOMPARE(fonts, fontsOf(alone));
            QCOMPARE(fonts.size(), 2);
            for (const QString &font : fonts)
                QVERIFY2(font.contains(QLatin1String("TrueType Identity-H yes")), qPrintable(font));
            const QImage cutImage = pagarel::test::pageImage(cut, base + QStringLiteral("-cut"));
            const QImage aloneImage = pagarel::test::pageImage(alone, base + QStringLiteral("-alone"));
            QVERIFY(!cutImage.isNull());
            // Pixel for pixel, so any drawing lost or changed in the cut shows here even if the
            // text matches.
            QVERIFY(cutImage == aloneImage);
        }
    }

    void damagedDocumentsGiveNoPages_data()
    {
        const QByteArray good =
            pagarel::page::onePagePdf(drawing(1), kArea, kPixelsPerInch, a4(), kDpi, QStringLiteral("Recibo"));
        QTest::addColumn<QByteArray>("pdf");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a PDF") << QByteArray("hola\nstartxref\n3\n%%EOF\n");
        QTest::newRow("cut in half") << good.left(good.size() / 2);
        // Puts a 1 before the offset after startxref, e.g. 1234 becomes 11234, so it no longer
        // points at the table.
        QTest::newRow("cross-reference moved") << QByteArray(good).replace("startxref\n", "startxref\n1");
        QTest::newRow("no page tree") << QByteArray(good).replace("/Pages", "/Sepag");
        // Same length, so the table's offsets stay right but the object found there has the wrong
        // number.
        QTest::newRow("object not where the table says") << QByteArray(good).replace("\n3 0 obj", "\n9 0 obj");
        // The same length, so that every object stays where the table says.
        QTest::newRow("reference to a missing object")
            << QString::fromLatin1(good)
                   .replace(QRegularExpression(QStringLiteral("/Annots (\\d+) 0 R")), QStringLiteral("/Annot 9\\1 0 R"))
                   .toLatin1();
    }

    void damagedDocumentsGiveNoPages()
    {
        QFETCH(QByteArray, pdf);
        QVERIFY(pagarel::page::splitPages(pdf).empty());
    }

    // Words that look like references or keywords inside strings stay words.
    void stringsAreNotReferences()
    {
        const QByteArray pdf = pagarel::page::onePagePdf(drawing(3), kArea, kPixelsPerInch, a4(), kDpi,
                                                         QStringLiteral("Recibo (1 0 R) stream endobj \\"));
        const std::vector<QByteArray> pages = pagarel::page::splitPages(pdf);
        QCOMPARE(pages.size(), std::size_t(1));
        const QString cut = write(dir_.filePath(QStringLiteral("title.pdf")), pages[0]);
        QVERIFY(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), cut}));
        QVERIFY(tool(QStringLiteral("pdfinfo"), {cut}).contains("Recibo (1 0 R) stream endobj \\"));
    }

private:
    QTemporaryDir dir_;
};

int main(int argc, char **argv)
{
    // QFont and QPainter need a QGuiApplication to exist before any drawing is made.
    QGuiApplication app(argc, argv);
    TestPageSplit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_page_split.moc"
