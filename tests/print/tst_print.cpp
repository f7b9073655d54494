// "Imprimir" end to end: the receipt goes through a real CUPS server to a
// cups-pdf queue; the PDF that comes out is turned into an image and looked
// at as a person would look at the sheet. Without a default printer the
// form says so, offers the same page as a PDF and stays as it was. A job
// the server accepts and then fails in any of the ways printers fail is
// reported, later, with the server's reason; a job that only waits is not.

#include "accessibility.h"
#include "form_controls.h"
#include "formset.h"
#include "haberes.h"
#include "look.h"
#include "print_server.h"
#include "printjob.h"
#include "qtspanish.h"
#include "receipt_fixtures.h"
#include "state_wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <algorithm>

#include <memory>

using pagarel::forms::FormSet;
using pagarel::forms::Haberes;
using pagarel::page::PrintJob;
namespace fx = pagarel::test;
using pagarel::test::pageCount;
using pagarel::test::pageImage;
using pagarel::test::pdfsIn;
using pagarel::test::waitForNewPdf;

using pagarel::test::kStateWait;

namespace
{

int px(int twips)
{
    return qRound(twips / 15.0);
}

int grey(QRgb c)
{
    return qGray(c);
}

// Paper white; the PDF printer's renderer leaves it at 254 in places.
bool paper(QRgb c)
{
    return qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 250;
}

bool near(QRgb c, QRgb target, int tolerance)
{
    return qAbs(qRed(c) - qRed(target)) <= tolerance && qAbs(qGreen(c) - qGreen(target)) <= tolerance &&
           qAbs(qBlue(c) - qBlue(target)) <= tolerance;
}

QString run(const QString &program, const QStringList &args, bool *ok = nullptr)
{
    QProcess p;
    p.start(program, args);
    const bool finished = p.waitForFinished(-1);
    const bool good = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = good;
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace

class TestPrint : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FormSet> forms_;
    Haberes *form_ = nullptr;
    QString pngFolder_;

    template <typename T = QWidget> T *control(const char *name) const
    {
        return pagarel::test::ctl<T>(*form_, QLatin1String(name));
    }

    // What a person checks on the sheet. origin: the form's top-left corner on the image.
    void checkSheet(const QImage &page, QPoint origin, const pagarel::Receipt &receipt)
    {
        QVERIFY(!page.isNull());
        const QRect form(origin, QSize(792, 566));
        QVERIFY2(page.rect().contains(form), "the form's client area fits on the page");

        // White paper: nothing of the screen colours, and white where nothing is drawn.
        qsizetype white = 0;
        qsizetype screenColours = 0;
        qsizetype buttonGreens = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QRgb c = page.pixel(x, y);
                if (paper(c))
                    ++white;
                if (near(c, qRgb(0xC0, 0xFF, 0xC0), 6) || near(c, qRgb(0x00, 0x80, 0x80), 20) ||
                    near(c, qRgb(0x00, 0xC0, 0xC0), 20))
                    ++screenColours;
                if (near(c, qRgb(0x00, 0xFF, 0x00), 40) || near(c, qRgb(0x00, 0xC0, 0x00), 40) ||
                    near(c, qRgb(0x00, 0x80, 0x00), 40))
                    ++buttonGreens;
            }
        }
        QVERIFY2(white > page.width() * qsizetype(page.height()) * 9 / 10, "mostly white paper");
        QCOMPARE(screenColours, qsizetype(0));
        QCOMPARE(buttonGreens, qsizetype(0)); // no buttons
        for (const QPoint at : {QPoint(2, 500), QPoint(56 + 6, 300), QPoint(700, 540), QPoint(300, 20)})
            QVERIFY2(paper(page.pixel(origin + at)), qPrintable(QColor(page.pixel(origin + at)).name()));

        // The button area holds nothing at all.
        const auto inkIn = [&](const QRect &r, int darkerThan) {
            int count = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    count += grey(page.pixel(origin + QPoint(x, y))) < darkerThan ? 1 : 0;
            return count;
        };
        QCOMPARE(inkIn(QRect(px(9840), px(4920), px(1335), px(6855 - 4920)), 250), 0);
        // Nor do the two notes.
        QCOMPARE(inkIn(QRect(px(8880), px(7200), px(2415), px(285)), 250), 0);
        QCOMPARE(inkIn(QRect(px(9720), px(1560), px(1695), px(285)), 250), 0);

        // The watermark column: "VELDOR" eight times in the left strip, in its
        // four greys, lightest to darkest twice.
        const std::pair<int, int> marks[] = {{360, 0xE0},  {840, 0xC0},  {1320, 0x80}, {1800, 0x40},
                                             {2280, 0xE0}, {2760, 0xC0}, {3240, 0x80}, {3720, 0x40}};
        for (const auto &[top, shade] : marks) {
            const QRect box(px(120), px(top), px(615), px(255));
            int darkest = 255;
            int inked = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    const int g = grey(page.pixel(origin + QPoint(x, y)));
                    darkest = qMin(darkest, g);
                    inked += g < 250 ? 1 : 0;
                }
            }
            QVERIFY2(
                qAbs(darkest - shade) <= 24,
                qPrintable(
                    QStringLiteral("watermark at %1: darkest %2, expected about %3").arg(top).arg(darkest).arg(shade)));
            QVERIFY2(inked > 40, "the watermark word is there");
        }
        // Nothing else in the strip below the watermark.
        QCOMPARE(inkIn(QRect(0, px(4100), px(830), 566 - px(4100)), 250), 0);

        // Dark text where the rows are, none in the empty slots on the sheet.
        const QPoint frame(px(840), 0);
        for (int p = 0; p < 27; ++p) {
            const int top = px(735 + 315 * p);
            if (top + px(300) > 566)
                break;
            const QRect code(frame + QPoint(px(510), top + 2), QSize(px(495), px(240)));
            const QRect conceptCell(frame + QPoint(px(1770), top + 2), QSize(px(2355), px(240)));
            if (p < receipt.rowIndex) {
                QVERIFY2(inkIn(code, 96) > 10, qPrintable(QStringLiteral("code of row %1").arg(p)));
                QVERIFY2(inkIn(conceptCell, 96) > 20, qPrintable(QStringLiteral("concept of row %1").arg(p)));
            } else if (top > px(2350 + 315 * receipt.rowIndex)) {
                // Below the table's closing line the slots are bare paper.
                QCOMPARE(inkIn(code, 200), 0);
            }
        }
        // The heading and the teacher's name are printed.
        QVERIFY(inkIn(QRect(px(7680), 0, px(3375), px(375)), 96) > 100);
        QVERIFY(inkIn(QRect(frame + QPoint(px(3030), px(210)), QSize(px(3135), px(375))), 96) > 40);
    }

    void checkScreenLook()
    {
        for (const char *n : {"Volver", "Imprimir", "Salir", "Text1", "Text12"})
            QVERIFY2(control(n)->isVisible(), n);
        for (const char *n : {"Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8", "Text9"})
            QVERIFY2(!control(n)->isVisible(), n);
        const QImage screen = form_->grab().toImage();
        QCOMPARE(screen.pixelColor(2, 500), QColor(0x00, 0xC0, 0xC0));
        QCOMPARE(screen.pixelColor(56 + 6, 300), QColor(0xC0, 0xFF, 0xC0));
        QCOMPARE(screen.pixelColor(656 + 6, 328 + 6), QColor(0x00, 0xFF, 0x00));
    }

    // The printable area's top-left corner on the page's image; the form is
    // drawn from there, one form pixel to one image pixel.
    static QPoint printableOrigin(QPrinter &printer)
    {
        printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());
        const QRectF area = printer.pageLayout().paintRect(QPageLayout::Inch);
        return {qRound(area.left() * fx::kPageDpi), qRound(area.top() * fx::kPageDpi)};
    }

    bool failureShown() const
    {
        auto *box = form_->findChild<QMessageBox *>(QStringLiteral("printFailure"));
        if (box && box->isVisible())
            qWarning("print failure: %s", qPrintable(box->text()));
        return box && box->isVisible();
    }

    // The form follows each job it sent until the job ends, then lets it go.
    void waitForFollowersToEnd()
    {
        QTRY_VERIFY_WITH_TIMEOUT(form_->findChildren<pagarel::page::PrintJob *>().isEmpty(), kStateWait);
    }

    // "Imprimir", then the PDF cups-pdf writes for the job; empty where the form reports a failure.
    QString printAndWait(const QString &out)
    {
        const QStringList before = pdfsIn(out);
        QTest::mouseClick(control("Imprimir"), Qt::LeftButton);
        if (failureShown())
            return {};
        const QString printed = waitForNewPdf(out, before);
        // The job ended well: once the form has stopped following it, it has nothing to say.
        waitForFollowersToEnd();
        return failureShown() ? QString() : printed;
    }

    // The server's printers, from the fixture (root only: cups-pdf).
    static QString printOut()
    {
        if (geteuid() != 0)
            return {};
        return qEnvironmentVariable("PAGAREL_PRINT_OUT");
    }

    void printOn(const QString &queue, const QString &pdfPath)
    {
        const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
        QVERIFY2(!info.isNull(), qPrintable(QStringLiteral("the test server has the queue %1").arg(queue)));
        Haberes::PrintHooks hooks = Haberes::systemPrintHooks();
        hooks.defaultPrinter = [info] { return std::make_unique<QPrinter>(info, QPrinter::HighResolution); };
        hooks.askPdfPath = [pdfPath](QWidget *, const QString &) { return pdfPath; };
        form_->setPrintHooks(hooks);
    }

    // The comment box on a sheet: whether anything is written in its right half.
    static int inkRightOfComment(const QImage &sheet, QPoint origin)
    {
        int n = 0;
        const QRect box(px(9720) + 60, px(1920) + 2, px(1695) - 64, px(2895) - 4);
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                n += grey(sheet.pixel(origin + QPoint(x, y))) < 128 ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        pagarel::forms::installLook();
        pagarel::installQtSpanish();
        pagarel::forms::installAccessibility();
        pngFolder_ = QStringLiteral(PAGAREL_PRINT_PNG_DIR);
        QVERIFY(QDir().mkpath(pngFolder_));
    }

    void init()
    {
        forms_ = std::make_unique<FormSet>();
        form_ = &forms_->haberesForm();
    }

    void cleanup()
    {
        form_ = nullptr;
        forms_.reset();
    }

    void endToEnd()
    {
        if (geteuid() != 0)
            QSKIP("the cups-pdf backend needs a CUPS server run by root");
        const QString out = qEnvironmentVariable("PAGAREL_PRINT_OUT");
        QVERIFY2(!out.isEmpty(), "PAGAREL_PRINT_OUT names cups-pdf's output folder");
        const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
        QVERIFY2(!printerInfo.isNull(), "the test server has a default printer");
        QCOMPARE(printerInfo.printerName(), QStringLiteral("PagarelPDF"));

        const pagarel::Receipt receipt = fx::twelveRowReceipt();
        QCOMPARE(receipt.rowIndex, 12);
        form_->ShowReceipt(receipt);
        control<QLineEdit>("Text11")->setText(QStringLiteral("Para presentar"));

        const QString first = printAndWait(out);
        QVERIFY2(!first.isEmpty(), "a PDF came out of the print queue");
        QCOMPARE(pageCount(first), 1);
        checkScreenLook();

        QPrinter printer(printerInfo, QPrinter::HighResolution);
        const QPoint origin = printableOrigin(printer);
        const QImage sheet = pageImage(first, pngFolder_ + QStringLiteral("/printed-12-rows"));
        checkSheet(sheet, origin, receipt);
        if (QTest::currentTestFailed())
            return;

        // The same page again, and the form just as it was after the first print.
        const QString second = printAndWait(out);
        QVERIFY(!second.isEmpty());
        QCOMPARE(pageCount(second), 1);
        const QImage again = pageImage(second, pngFolder_ + QStringLiteral("/printed-12-rows-again"));
        QCOMPARE(again.size(), sheet.size());
        QVERIFY2(again == sheet, "two prints in a row give the same page");
        checkScreenLook();

        // The page is the one Qt itself prints on this printer.
        QPrinter byQt(printerInfo, QPrinter::HighResolution);
        byQt.setDocName(QStringLiteral("Recibo de haberes"));
        const QStringList before = pdfsIn(out);
        QVERIFY(form_->renderPrintPage(byQt));
        const QString third = waitForNewPdf(out, before);
        QVERIFY(!third.isEmpty());
        const QImage qtSheet = pageImage(third, pngFolder_ + QStringLiteral("/printed-12-rows-by-qt"));
        QCOMPARE(qtSheet.size(), sheet.size());
        QVERIFY2(qtSheet == sheet, "the page sent as our own job is the page Qt prints");
    }

    void scrolledReceiptPrintsWhatTheWindowShows()
    {
        if (geteuid() != 0)
            QSKIP("the cups-pdf backend needs a CUPS server run by root");
        const QString out = qEnvironmentVariable("PAGAREL_PRINT_OUT");
        const pagarel::Receipt receipt = fx::twentySixRowReceipt();
        form_->ShowReceipt(receipt);
        control<QScrollBar>("movedor")->setValue(500); // the table 400 twips up
        const QString printed = printAndWait(out);
        QVERIFY(!printed.isEmpty());
        QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        const QImage sheet = pageImage(printed, pngFolder_ + QStringLiteral("/printed-26-rows-scrolled"));
        QVERIFY(!sheet.isNull());
        const QPoint origin = printableOrigin(printer);
        // The heading row moved up with the frame: "Recibo de sueldos de:" is now
        // 400 twips higher than on an unscrolled sheet, and nothing below the
        // window's lower edge is on paper.
        const auto inked = [&](const QRect &r) {
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += grey(sheet.pixel(origin + QPoint(x, y))) < 96 ? 1 : 0;
            return n;
        };
        const QPoint frame(px(840), px(100 - 500));
        QVERIFY(inked(QRect(frame + QPoint(px(510), px(735 + 315 * 24)), QSize(px(495), px(240)))) > 10);
        QCOMPARE(inked(QRect(0, 567, sheet.width() - origin.x() - 1, 40)), 0);
    }

    void jobThatFailsIsReported_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("what");
        // Any one of the reasons the server may give; for a failed filter it
        // gives the filter's last words or, when it ends the job before it has
        // read them, its own "Filter failed".
        QTest::addColumn<QStringList>("reasons");
        QTest::newRow("the backend fails, the job is aborted")
            << QStringLiteral("PagarelAborta") << QStringLiteral("el servicio de impresión abortó el trabajo")
            << QStringList{QStringLiteral("La impresora de prueba se trabó")};
        QTest::newRow("the backend cancels the job")
            << QStringLiteral("PagarelCancela") << QStringLiteral("el trabajo se canceló")
            << QStringList{QStringLiteral("La impresora de prueba rechazó el trabajo")};
        QTest::newRow("the printer stops on the job")
            << QStringLiteral("PagarelDetiene") << QStringLiteral("la impresora se detuvo con el trabajo")
            << QStringList{QStringLiteral("La impresora de prueba se quedó sin papel")};
        QTest::newRow("the filter fails")
            << QStringLiteral("PagarelFiltro") << QStringLiteral("el servicio de impresión detuvo el trabajo")
            << QStringList{QStringLiteral("El filtro de prueba no pudo convertir la página"),
                           QStringLiteral("Filter failed")};
    }

    // The server takes the job, then it fails: the form has come back at
    // once, works on, and then says what the server says, offering the page
    // that was sent as a PDF file.
    void jobThatFailsIsReported()
    {
        QFETCH(QString, queue);
        QFETCH(QString, what);
        QFETCH(QStringList, reasons);
        if (printOut().isEmpty())
            QSKIP("the test print server needs root");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("recibo.pdf"));
        printOn(queue, pdf);
        const pagarel::Receipt receipt = fx::twelveRowReceipt();
        form_->ShowReceipt(receipt);
        auto *comment = control<QLineEdit>("Text11");
        comment->setText(QStringLiteral("Hola"));

        QTest::mouseClick(control("Imprimir"), Qt::LeftButton);
        QVERIFY(!failureShown()); // accepted
        checkScreenLook();
        QVERIFY(form_->isVisible());
        QVERIFY(form_->isEnabled());
        // The user goes on while the server works on the job.
        comment->setText(QStringLiteral("Otro comentario mucho más largo"));

        QMessageBox *box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (box = form_->findChild<QMessageBox *>(QStringLiteral("printFailure"))) && box->isVisible(), kStateWait);
        QCOMPARE(box->windowModality(), Qt::NonModal);
        const QString text = box->text();
        QVERIFY2(text.startsWith(QStringLiteral("No se pudo imprimir el recibo en la impresora «%1»").arg(queue)),
                 qPrintable(text));
        QVERIFY2(text.contains(what), qPrintable(text));
        QVERIFY2(std::any_of(reasons.cbegin(), reasons.cend(),
                             [&](const QString &r) { return text.endsWith(QStringLiteral("informa: «%1».").arg(r)); }),
                 qPrintable(text));
        QCOMPARE(box->findChild<QPushButton *>(QStringLiteral("guardarPdf"))->text(),
                 QStringLiteral("Guardar como PDF…"));
        checkScreenLook();

        // The page as it went to the printer: the comment it had then.
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("guardarPdf")), Qt::LeftButton);
        QCOMPARE(pageCount(pdf), 1);
        const QImage sheet = pageImage(pdf, pngFolder_ + QStringLiteral("/failed-") + queue);
        QPrinter printer(QPrinterInfo::printerInfo(queue), QPrinter::HighResolution);
        const QPoint origin = printableOrigin(printer);
        checkSheet(sheet, origin, receipt);
        QCOMPARE(inkRightOfComment(sheet, origin), 0); // "Hola", not the longer comment typed since
        QVERIFY(!box->isVisible());
        QVERIFY(form_->isVisible());

        // The queues are as the fixture made them for the next run.
        run(QStringLiteral("cancel"), {QStringLiteral("-a"), queue});
        run(QStringLiteral("cupsenable"), {queue});
    }

    // A job in a stopped queue waits; the desktop's print queue shows it.
    // Nothing is reported, neither while it waits nor when it prints.
    void jobThatWaitsIsNoFailure()
    {
        const QString out = printOut();
        if (out.isEmpty())
            QSKIP("the test print server needs root");
        const QString queue = QStringLiteral("PagarelEspera");
        QTemporaryDir dir;
        printOn(queue, dir.filePath(QStringLiteral("recibo.pdf")));
        form_->ShowReceipt(fx::twelveRowReceipt());
        const QStringList before = pdfsIn(out);
        QTest::mouseClick(control("Imprimir"), Qt::LeftButton);
        QVERIFY(!failureShown());
        checkScreenLook();
        QTest::qWait(4000);
        QVERIFY(!failureShown());
        QCOMPARE(pdfsIn(out), before);

        bool ok = false;
        run(QStringLiteral("cupsenable"), {queue}, &ok);
        QVERIFY(ok);
        const QString printed = waitForNewPdf(out, before);
        run(QStringLiteral("cupsdisable"), {queue});
        QVERIFY2(!printed.isEmpty(), "the job printed once the queue started");
        QCOMPARE(pageCount(printed), 1);
        waitForFollowersToEnd();
        QVERIFY(!failureShown());
    }

    // What the states the server reports mean for the job.
    void jobStates_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<int>("printerState");
        QTest::addColumn<int>("end"); // -1: not ended
        using End = PrintJob::End;
        const auto row = [](const char *name, bool answered, bool known, int state, bool started,
                            const QStringList &reasons, int printer, int end) {
            QTest::newRow(name) << answered << known << state << started << reasons << printer << end;
        };
        const QStringList none;
        const QStringList printerStopped{QStringLiteral("printer-stopped")};
        row("completed", true, true, 9, true, none, 3, int(End::Printed));
        row("aborted", true, true, 8, true, none, 3, int(End::Aborted));
        row("canceled", true, true, 7, true, none, 3, int(End::Canceled));
        row("processing stopped", true, true, 6, true, none, 3, int(End::Stopped));
        row("pending behind another job", true, true, 3, false, none, 4, -1);
        row("pending on a printer stopped before it began", true, true, 3, false, printerStopped, 5, -1);
        row("held", true, true, 4, false, none, 3, -1);
        row("processing", true, true, 5, true, none, 4, -1);
        row("printer stopped on the job", true, true, 3, true, printerStopped, 5, int(End::PrinterStopped));
        row("printer stopped on the job, printer not asked", true, true, 3, true, printerStopped, 0,
            int(End::PrinterStopped));
        row("processing as the printer stops", true, true, 5, true, none, 5, int(End::PrinterStopped));
        row("no answer", false, false, 0, false, none, 0, -1);
        row("no longer known", true, false, 0, false, none, 0, int(End::Gone));
    }

    void jobStates()
    {
        QFETCH(bool, answered);
        QFETCH(bool, known);
        QFETCH(int, state);
        QFETCH(bool, started);
        QFETCH(QStringList, reasons);
        QFETCH(int, printerState);
        QFETCH(int, end);
        PrintJob::Status status;
        status.answered = answered;
        status.known = known;
        status.state = state;
        status.started = started;
        status.reasons = reasons;
        status.printerState = printerState;
        const std::optional<PrintJob::End> judged = PrintJob::judge(status);
        QCOMPARE(judged ? int(*judged) : -1, end);

        // The job's own message comes first; the printer's when it has none.
        status.message = QStringLiteral(" Filter failed\n");
        status.printerMessage = QStringLiteral("Paused");
        QCOMPARE(PrintJob::reason(status), QStringLiteral("Filter failed"));
        status.message.clear();
        QCOMPARE(PrintJob::reason(status), QStringLiteral("Paused"));
    }

    void noDefaultPrinter()
    {
        QVERIFY2(QPrinterInfo::defaultPrinter().isNull(), "this test runs against a print server that is not there");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Haberes::PrintHooks hooks = Haberes::systemPrintHooks();
        QString suggested;
        hooks.askPdfPath = [&](QWidget *, const QString &s) {
            suggested = s;
            return dir.filePath(QStringLiteral("recibo.pdf"));
        };
        form_->setPrintHooks(hooks);
        const pagarel::Receipt receipt = fx::twelveRowReceipt();
        form_->ShowReceipt(receipt);

        QTest::mouseClick(control("Imprimir"), Qt::LeftButton);

        auto *box = form_->findChild<QMessageBox *>(QStringLiteral("printFailure"));
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowModality(), Qt::NonModal);
        QCOMPARE(box->text(),
                 QStringLiteral("No se pudo imprimir el recibo: no hay ninguna impresora predeterminada."));
        QVERIFY(form_->isVisible());
        QVERIFY(form_->isEnabled());
        checkScreenLook();

        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("guardarPdf")), Qt::LeftButton);
        QCOMPARE(QFileInfo(suggested).fileName(),
                 QStringLiteral("recibo-%1.pdf").arg(QDate::currentDate().toString(Qt::ISODate)));
        const QString pdf = dir.filePath(QStringLiteral("recibo.pdf"));
        QCOMPARE(pageCount(pdf), 1);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QImage sheet = pageImage(pdf, pngFolder_ + QStringLiteral("/saved-12-rows"));
        checkSheet(sheet, printableOrigin(printer), receipt);
        checkScreenLook();
        QVERIFY(form_->isVisible());
    }
};

int main(int argc, char **argv)
{
    fx::useRecordedPrintServer();
    QLocale::setDefault(QLocale(QStringLiteral("es_AR")));
    QApplication app(argc, argv);
    TestPrint test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_print.moc"
