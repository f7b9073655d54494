// The same page three ways: the typical run entered through the forms, then
// printed with "Imprimir" through the private CUPS server's PDF queue, saved
// with "Guardar como PDF…", and written by `pagarel-cli --pdf` from the same
// data; the three pages are turned into images and compared.

#define QTEST_QPA_MOUSE_HANDLING

#include "accessibility.h"
#include "advertencia.h"
#include "form_controls.h"
#include "formset.h"
#include "haberes.h"
#include "ingreso.h"
#include "look.h"
#include "print_server.h"
#include "qtspanish.h"
#include "state_wait.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <memory>

using pagarel::forms::FormSet;
using pagarel::forms::Haberes;

using pagarel::test::ctl;
using pagarel::test::pageCount;
using pagarel::test::pageImage;
using pagarel::test::pdfsIn;
using pagarel::test::typeKeys;
using pagarel::test::waitForNewPdf;

using pagarel::test::kStateWait;

namespace
{

int px(int twips)
{
    return qRound(twips / 15.0);
}

// How two renderings of one page differ: the pixels inked on one (darker
// than mid-grey) with no ink within a pixel on the other, counted both ways,
// leaving out the given rectangle. The print service renders the page anew,
// with its own anti-aliasing and lines a pixel thicker; a missing or moved
// word, line or figure still shows as a whole area of misses.
qsizetype misses(const QImage &a, const QImage &b, const QRect &ignore = {})
{
    const auto inked = [](const QImage &img, int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    const auto near = [](const QImage &img, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (qGray(img.pixel(x + dx, y + dy)) < 192)
                    return true;
        return false;
    };
    qsizetype n = 0;
    for (int y = 1; y < a.height() - 1; ++y) {
        for (int x = 1; x < a.width() - 1; ++x) {
            if (ignore.contains(x, y))
                continue;
            n += (inked(a, x, y) && !near(b, x, y)) + (inked(b, x, y) && !near(a, x, y));
        }
    }
    return n;
}

qsizetype ink(const QImage &page)
{
    qsizetype n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            n += qGray(page.pixel(x, y)) < 128;
    return n;
}

} // namespace

class TestSamePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        pagarel::forms::installLook();
        pagarel::installQtSpanish();
        pagarel::forms::installAccessibility();
    }

    void typicalRunThreeWays()
    {
        if (::geteuid() != 0)
            QSKIP("the cups-pdf backend needs a CUPS server run by root");
        const QString out = qEnvironmentVariable("PAGAREL_PRINT_OUT");
        QVERIFY2(!out.isEmpty(), "PAGAREL_PRINT_OUT names cups-pdf's output folder");
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), QStringLiteral("PagarelPDF"));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString docente = QStringLiteral("Pérez, Ana María");

        // The typical run, entered as the user enters it.
        FormSet forms;
        QWidget &entry = forms.ingresoForm();
        entry.show();
        QVERIFY(QTest::qWaitForWindowExposed(&entry, kStateWait));
        auto *name = ctl<QLineEdit>(entry, "Docente");
        name->setFocus();
        typeKeys(name, docente);
        QTest::mouseClick(ctl(entry, "cargo"), Qt::LeftButton);
        QWidget &selection = forms.advertenciaForm();
        QTest::mouseClick(ctl(selection, "codcargo"), Qt::LeftButton);
        QTest::keyClicks(ctl(selection, "codcargo"), QStringLiteral("734"));
        QCOMPARE(ctl<QComboBox>(selection, "cargox")->currentText(), QStringLiteral("Asistente Social"));
        QTest::mouseClick(ctl(selection, "Command1"), Qt::LeftButton);
        QTest::mouseClick(ctl(entry, "Option3"), Qt::LeftButton); // "Entre 2 y 5 años"
        auto *zona = ctl<QComboBox>(entry, "zona");
        zona->setFocus();
        QTest::keyClick(zona, Qt::Key_Down);
        QTest::keyClick(zona, Qt::Key_Down);
        QCOMPARE(zona->currentText(), QStringLiteral("Alejada radio urbano"));
        QTest::mouseClick(ctl(entry, "Iosper"), Qt::LeftButton);
        QTest::mouseClick(ctl(entry, "APORTEJUB"), Qt::LeftButton);
        QTest::mouseClick(ctl(entry, "Command1"), Qt::LeftButton); // "Calcular"
        Haberes &receipt = forms.haberesForm();
        QVERIFY(receipt.isVisible());
        QCOMPARE(ctl<QWidget>(receipt, "cod(11)")->property("text").toString(), QStringLiteral("502"));
        const QString shownDate = ctl<QLineEdit>(receipt, "Text10")->text();

        // 1. "Imprimir", on the default printer: the PDF queue of the private CUPS server.
        const QStringList before = pdfsIn(out);
        QTest::mouseClick(ctl(receipt, "Imprimir"), Qt::LeftButton);
        auto *failure = receipt.findChild<QMessageBox *>(QStringLiteral("printFailure"));
        QVERIFY2(!failure || !failure->isVisible(), failure ? qPrintable(failure->text()) : "");
        const QString printed = waitForNewPdf(out, before);
        QVERIFY2(!printed.isEmpty(), "a PDF came out of the print queue");

        // 2. "Guardar como PDF…", from the form's own menu item.
        const QString saved = dir.filePath(QStringLiteral("guardado.pdf"));
        Haberes::PrintHooks hooks = Haberes::systemPrintHooks();
        hooks.askPdfPath = [&](QWidget *, const QString &) { return saved; };
        receipt.setPrintHooks(hooks);
        ctl<QAction>(receipt, "accionGuardarPdf")->trigger();

        // 3. pagarel-cli --pdf, from the same data and no display.
        const QString fromCli = dir.filePath(QStringLiteral("cli.pdf"));
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(PAGAREL_CLI_PATH), {QStringLiteral("--json"), QStringLiteral("--pdf"), fromCli});
        QJsonObject request{{QStringLiteral("locale"), QStringLiteral("es_AR")},
                            {QStringLiteral("category"), QStringLiteral("cargo")},
                            {QStringLiteral("cargo"), QJsonObject{{QStringLiteral("codcargo"), QStringLiteral("734")}}},
                            {QStringLiteral("antiguedad"), 3},
                            {QStringLiteral("zona"), 1},
                            {QStringLiteral("Iosper"), true},
                            {QStringLiteral("APORTEJUB"), true},
                            {QStringLiteral("Docente"), docente}};
        cli.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
        cli.closeWriteChannel();
        QVERIFY(cli.waitForFinished(-1));
        QCOMPARE(cli.exitCode(), 0);
        const QJsonObject answer = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
        QCOMPARE(answer.value(QLatin1String("pdf")).toString(), fromCli);

        for (const QString &pdf : {printed, saved, fromCli})
            QCOMPARE(pageCount(pdf), 1);
        const QImage paper = pageImage(printed, dir.filePath(QStringLiteral("printed")));
        const QImage file = pageImage(saved, dir.filePath(QStringLiteral("saved")));
        const QImage command = pageImage(fromCli, dir.filePath(QStringLiteral("cli")));
        QVERIFY(!paper.isNull() && !file.isNull() && !command.isNull());
        const QString keep = QStringLiteral(PAGAREL_PRINT_PNG_DIR);
        QDir().mkpath(keep);
        paper.save(keep + QStringLiteral("/same-page-printed.png"));
        file.save(keep + QStringLiteral("/same-page-saved.png"));
        command.save(keep + QStringLiteral("/same-page-cli.png"));
        QCOMPARE(file.size(), paper.size());
        QCOMPARE(command.size(), paper.size());
        QVERIFY(ink(paper) > 5000);

        // The moment of the run is the one thing that may differ, should the
        // minute have turned between the form's run and the command's.
        const QString cliDate = answer.value(QLatin1String("fecha")).toString();
        const QRect dateBox = cliDate == shownDate ? QRect() : QRect(px(8880), px(7680), px(2415), px(375));

        // The saved file and the command's file come from the same drawing on the same sheet.
        QCOMPARE(misses(file, command, dateBox), qsizetype(0));
        if (dateBox.isNull())
            QVERIFY2(file == command, "pixel for pixel");
        // The print service's rendering: the same page within a pixel (a single
        // digit left out makes some 30 misses; the print itself makes none).
        const qsizetype printMisses = misses(file, paper, dateBox);
        QVERIFY2(printMisses < 20, qPrintable(QStringLiteral("%1 pixels inked on one page only").arg(printMisses)));
    }
};

int main(int argc, char **argv)
{
    pagarel::test::useRecordedPrintServer();
    QLocale::setDefault(QLocale(QStringLiteral("es_AR")));
    QApplication app(argc, argv);
    TestSamePage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_same_page.moc"
