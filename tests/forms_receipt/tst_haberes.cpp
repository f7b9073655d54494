// The receipt form: its controls, ShowReceipt for any row count, scrolling,
// resizing, "Volver", the window's close box and the print fall-backs.

#include "accessibility.h"
#include "explain.h"
#include "form_controls.h"
#include "formset.h"
#include "haberes.h"
#include "ingreso.h"
#include "linewidget.h"
#include "look.h"
#include "qtspanish.h"
#include "receipt_fixtures.h"
#include "receiptpage.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using pagarel::forms::FormSet;
using pagarel::forms::Haberes;
using pagarel::forms::LineWidget;
namespace fx = pagarel::test;

namespace
{

// Converts twips to pixels at a fixed 15 twips per pixel, rounding to the nearest whole pixel. For
// example 840 twips gives 56 px, 7680 gives 512, 10540 gives 703 (702.67 rounded) and 7 gives 0.
// Every geometry check below compares against this conversion, so a form laid out at another ratio
// fails them all.
int px(int twips)
{
    return qRound(twips / 15.0);
}

// Converts each of the four twips values on its own, so the width is rounded independently of the
// left edge. For example {7680, 480, 3360, 300} becomes the pixel rect {512, 32, 224, 20}.
QRect twipsRect(int left, int top, int width, int height)
{
    return {px(left), px(top), px(width), px(height)};
}

} // namespace

// A QtTest suite for the receipt form. Each test function, and each data row of a data-driven one,
// gets a new FormSet from init() and loses it in cleanup(). Scroll position, the typed comment and
// print hooks therefore never carry over from one test to the next.
class TestHaberes : public QObject
{
    Q_OBJECT

private:
    // Owns every form of the run for one test function. It is created in init() and reset in
    // cleanup().
    std::unique_ptr<FormSet> forms_;
    // Non-owning pointer to the receipt form inside forms_. It is valid only between init() and
    // cleanup().
    Haberes *form_ = nullptr;

    // Finds a child of the form by objectName through the shared test helper, typed as QWidget
    // unless the caller names another class.
    template <typename T = QWidget> T *control(const QString &objectName) const
    {
        return pagarel::test::ctl<T>(*form_, objectName);
    }
    // Shorthands for the three kinds of control the tests read most: drawn lines, labels, and
    // visibility.
    LineWidget *line(const QString &objectName) const { return control<LineWidget>(objectName); }
    QLabel *label(const QString &objectName) const { return control<QLabel>(objectName); }
    // Uses isVisibleTo(form_) rather than isVisible(), so the answer depends only on the control's
    // own visibility flags. It is the same whether or not the form window is shown at that moment.
    bool shown(const QString &objectName) const { return control(objectName)->isVisibleTo(form_); }
    // Renders the whole form each time and reads one pixel in form coordinates. It therefore sees
    // what is actually painted, including children drawn over the form's background.
    QColor pixel(const QPoint &at) const { return form_->grab().toImage().pixelColor(at); }

    // A printer that writes a PDF file, standing in for the default printer.
    void printToPdfFiles(const QString &folder)
    {
        // The counter sits behind a shared_ptr because the lambda is copied into the hooks. Every
        // copy then bumps the same number: the first print writes print-1.pdf and the second
        // print-2.pdf, as printRestoresTheForm expects.
        auto counter = std::make_shared<int>(0);
        // Only defaultPrinter is set here; the other hooks are left as a default-constructed
        // PrintHooks holds them.
        Haberes::PrintHooks hooks;
        hooks.defaultPrinter = [folder, counter]() {
            // HighResolution together with PdfFormat makes the print go to a file rather than to a
            // device. That lets a test check for the file's existence.
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(QDir(folder).filePath(QStringLiteral("print-%1.pdf").arg(++*counter)));
            return printer;
        };
        // The hooks must be installed before "Imprimir" is clicked, since the click asks them for
        // the printer.
        form_->setPrintHooks(hooks);
    }

    // Shared by every print path, successful or failed, to check that printing leaves the screen
    // as a shown receipt has it. The buttons and notes are shown, the eight watermark boxes are
    // hidden, and the frame and form colours are unchanged.
    void checkScreenLookAfterPrint()
    {
        for (const char *n : {"Volver", "Imprimir", "Salir", "Text1", "Text12"})
            QVERIFY2(shown(QLatin1String(n)), n);
        for (const char *n : {"Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8", "Text9"})
            QVERIFY2(!shown(QLatin1String(n)), n);
        // Both the palette and an actual painted pixel are compared, so a palette that is set but
        // not painted, or painted over, is caught either way.
        QCOMPARE(control("sosten")->palette().color(QPalette::Window), QColor(0xC0, 0xFF, 0xC0));
        QCOMPARE(form_->palette().color(QPalette::Window), QColor(0x00, 0xC0, 0xC0));
        QCOMPARE(pixel({4, 400}), QColor(0x00, 0xC0, 0xC0));
        // The point at x 61 lies 5 px inside the frame, whose left edge is px(840) = 56.
        QCOMPARE(pixel({56 + 5, 300}), QColor(0xC0, 0xFF, 0xC0));
    }

private slots:
    // Runs once before the first init(), so every FormSet in the run is built after these three
    // installers have run.
    void initTestCase()
    {
        pagarel::forms::installLook();
        pagarel::installQtSpanish();
        pagarel::forms::installAccessibility();
    }

    // A fresh FormSet per test function. haberesForm() then hands out the one receipt form that
    // set owns.
    void init()
    {
        forms_ = std::make_unique<FormSet>();
        form_ = &forms_->haberesForm();
    }

    // The pointer is cleared before the set is destroyed, so form_ never points at a freed form.
    void cleanup()
    {
        form_ = nullptr;
        forms_.reset();
    }

    // The form exists before any receipt is shown but stays hidden. It is a top-level, non-modal
    // window at the design size of 792 × 566 px, which is 11880 × 8490 twips.
    void formAtStart()
    {
        QVERIFY(!form_->isVisible());
        QVERIFY(form_->isWindow());
        QCOMPARE(form_->windowTitle(), QStringLiteral("Haberes"));
        QCOMPARE(form_->size(), QSize(792, 566));
        QCOMPARE(form_->windowModality(), Qt::NonModal);
        QCOMPARE(form_->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(form_->font().pointSizeF(), 8.25);
        // The window colour before any receipt is 0x008080. checkScreenLookAfterPrint expects
        // 0x00C0C0 once a receipt has been shown and printed.
        QCOMPARE(form_->palette().color(QPalette::Window), QColor(0x00, 0x80, 0x80));
        QCOMPARE(pixel({4, 400}), QColor(0x00, 0x80, 0x80));
        QCOMPARE(forms_->hasHaberes(), true);
        QCOMPARE(&forms_->haberesForm(), form_); // one form for the whole run
    }

    // One row per fixed control. A null place skips the geometry check for the three total values,
    // whose tops move with the row count (see gridFitsRows).
    void fixedControls_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place"); // in twips; a null rect is not checked here
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<bool>("visible");

        const QString sans = QStringLiteral("MS Sans Serif");
        // Unless a row says otherwise, a control is not bold, uses MS Sans Serif, has no tooltip
        // and is visible.
        const auto row = [&](const char *c, const char *parent, QRect place, const QString &text, double points,
                             bool bold = false, const QString &family = QStringLiteral("MS Sans Serif"),
                             const QString &tip = {}, bool visible = true) {
            QTest::newRow(c) << QString::fromLatin1(c) << QString::fromLatin1(parent) << place << text << points << bold
                             << family << tip << visible;
        };
        // The frame is 12000 twips, or 800 px, tall, which is more than the 566 px form. Its lower
        // part is only reached by scrolling or by enlarging the window.
        row("sosten", "Haberes", {840, 0, 6840, 12000}, {}, 8.25);
        row("Label18", "sosten", {360, 240, 2295, 375}, QStringLiteral("Recibo de sueldos de:"), 9.75);
        row("docente", "sosten", {3030, 210, 3135, 375}, {}, 9.75);
        row("Label15", "sosten", {1770, 7920, 1600, 330}, QStringLiteral("Total Haberes"), 9.75);
        row("Label16", "sosten", {1770, 8160, 1605, 330}, QStringLiteral("Total descuentos"), 9.75);
        row("Label17", "sosten", {1770, 8400, 1605, 330}, QStringLiteral("Liquido a pagar"), 9.75);
        row("thaberes", "sosten", {}, {}, 9.75, true);
        row("tdescuentos", "sosten", {}, {}, 9.75, true);
        row("liquido", "sosten", {}, {}, 9.75, true);
        // The only Arial control, and at 12 points the largest text on the form.
        row("Label3", "Haberes", {7680, 0, 3375, 375}, QStringLiteral("Haberes Septiembre 08"), 12, true,
            QStringLiteral("Arial"));
        row("carsel", "Haberes", {7680, 480, 3360, 300}, {}, 9.75);
        row("Label11", "Haberes", {7665, 840, 1890, 300}, {}, 9.75);
        row("numcargo", "Haberes", {7920, 1200, 1275, 360}, {}, 9.75);
        row("Label12", "Haberes", {7680, 1680, 1905, 330}, QStringLiteral("Puntaje"), 9.75);
        row("punbasicos", "Haberes", {7920, 2040, 1275, 360}, {}, 9.75);
        row("Label2", "Haberes", {7680, 2520, 1905, 330}, QStringLiteral("Ptos. Comp Básico"), 9.75);
        row("compbas", "Haberes", {7920, 2880, 1275, 360}, {}, 9.75);
        row("Label14", "Haberes", {7665, 3465, 1905, 330}, QStringLiteral("Prol jorn"), 9.75);
        row("proljor", "Haberes", {7980, 3885, 1275, 360}, {}, 9.75);
        row("Label20", "Haberes", {7665, 4515, 1905, 330}, QStringLiteral("Jorn Comp"), 9.75);
        row("jorcom", "Haberes", {7980, 4935, 1275, 360}, {}, 9.75);
        row("Label21", "Haberes", {7665, 5565, 1905, 330}, QStringLiteral("Tarea dif"), 9.75);
        row("tardif", "Haberes", {7980, 5985, 1275, 360}, {}, 9.75);
        // "Text12" and "Text1" are fixed notes shown as read-only boxes (see controlKinds).
        row("Text12", "Haberes", {9720, 1560, 1695, 285}, QStringLiteral("Poné tu comentario"), 8.25);
        // "Text11" has no preset text; controlKinds shows it is the only editable box.
        row("Text11", "Haberes", {9720, 1920, 1695, 2895}, {}, 8.25);
        row("Volver", "Haberes", {9840, 4920, 1335, 495}, QStringLiteral("Volver"), 9.75, true, sans,
            QStringLiteral("Permite cambiar los datos ingresados"));
        row("Imprimir", "Haberes", {9840, 5640, 1335, 495}, QStringLiteral("Imprimir"), 9.75, true, sans,
            QStringLiteral("Se imprime con fondo blanco."));
        row("Salir", "Haberes", {9840, 6360, 1335, 495}, QStringLiteral("Salir"), 9.75, true);
        row("Text1", "Haberes", {8880, 7200, 2415, 285}, QStringLiteral("Se imprime en blanco y negro"), 8.25);
        row("Text10", "Haberes", {8880, 7680, 2415, 375}, {}, 9.75);
        // The vertical scroll bar at 11520 twips, or 768 px. resizing checks its height
        // separately, because that height follows the window.
        row("movedor", "Haberes", {11520, 0, 345, 8565}, {}, 8.25);
        // The watermark needs a narrow face to get "VELDOR" into 615 twips.
        const QString narrow = QStringLiteral("Liberation Sans Narrow");
        // Eight watermark boxes spaced 480 twips apart from top 360 down to 3720. They are listed
        // in screen order, not name order, and are all hidden in the design.
        const std::pair<const char *, int> marks[] = {{"Text3", 360},  {"Text2", 840},  {"Text5", 1320},
                                                      {"Text4", 1800}, {"Text7", 2280}, {"Text9", 2760},
                                                      {"Text6", 3240}, {"Text8", 3720}};
        for (const auto &[c, top] : marks)
            row(c, "Haberes", {120, top, 615, 255}, QStringLiteral("VELDOR"), 8.25, false, narrow, {}, false);
    }

    // Checks, for one control, its parent (by objectName), its pixel geometry, its text, its font
    // and its visibility against the table.
    void fixedControls()
    {
        QFETCH(QString, control);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QFETCH(QString, text);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(QString, family);
        QFETCH(QString, toolTip);
        QFETCH(bool, visible);

        QWidget *w = this->control(control);
        QCOMPARE(w->parentWidget()->objectName(), parent);
        if (!place.isNull()) {
            QCOMPARE(w->geometry(), twipsRect(place.x(), place.y(), place.width(), place.height()));
        }
        // Text is read according to the control's class. A group box is checked against a fixed
        // title instead of the row's text column, which is empty for "sosten".
        if (auto *l = qobject_cast<QLabel *>(w))
            QCOMPARE(l->text(), text);
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            QCOMPARE(e->text(), text);
        else if (auto *b = qobject_cast<QPushButton *>(w))
            QCOMPARE(b->text(), text);
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            QCOMPARE(g->title(), QStringLiteral("Recibo de haberes"));
        // The font is read only after polishing, so any style the installed look applies is
        // already in effect.
        w->ensurePolished();
        QCOMPARE(w->font().family(), family);
        QCOMPARE(w->font().pointSizeF(), points);
        QCOMPARE(w->font().bold(), bold);
        QCOMPARE(w->toolTip(), toolTip);
        QCOMPARE(w->isVisibleTo(form_), visible);
    }

    // Only "Text11", the comment box, accepts typing. Every box that shows a value is read-only.
    void controlKinds()
    {
        for (const char *n : {"numcargo", "punbasicos", "compbas", "proljor", "jorcom", "tardif", "Text12", "Text1",
                              "Text10", "Text2", "Text9"})
            QVERIFY2(control<QLineEdit>(QLatin1String(n))->isReadOnly(), n);
        QVERIFY(!control<QLineEdit>(QStringLiteral("Text11"))->isReadOnly());
        // Word wrap on "carsel" is what lets a long position name grow downwards (see
        // longPositionNameWraps).
        QVERIFY(control<QLabel>(QStringLiteral("carsel"))->wordWrap());
        auto *bar = control<QScrollBar>(QStringLiteral("movedor"));
        QCOMPARE(bar->orientation(), Qt::Vertical);
        // The bar starts at its minimum of 100, and the frame top is 100 minus the value. It
        // therefore starts at 0 twips and only moves up from there.
        QCOMPARE(bar->minimum(), 100);
        // Far enough to bring the bottom of the frame, and so the totals of the longest receipt, into view.
        QCOMPARE(bar->maximum(), 3610);
        QCOMPARE(bar->pageStep(), 500);
        QCOMPARE(bar->value(), 100);
        // Only the horizontal part of the alignment is compared, so vertical alignment is free to
        // change.
        QCOMPARE(label(QStringLiteral("Label3"))->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(label(QStringLiteral("Label18"))->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(label(QStringLiteral("Label12"))->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(control<QLineEdit>(QStringLiteral("numcargo"))->alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
    }

    // Points are form pixels, each a few pixels inside a control's pixel position. For example
    // "Volver" is at 9840 and 4920 twips, which is 656 and 328 px, and is sampled at (662, 334).
    void colours_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("form") << QPoint(4, 400) << QColor(0x00, 0x80, 0x80);
        QTest::newRow("sosten") << QPoint(56 + 5, 300) << QColor(0xC0, 0xFF, 0xC0);
        QTest::newRow("Label3") << QPoint(512 + 2, 2) << QColor(Qt::white);
        QTest::newRow("carsel") << QPoint(512 + 2, 32 + 2) << QColor(Qt::white);
        // The expected colour is taken from the application palette, so this row follows whatever
        // look initTestCase installed.
        QTest::newRow("Label11") << QPoint(511 + 2, 56 + 2) << QApplication::palette().color(QPalette::HighlightedText);
        QTest::newRow("punbasicos") << QPoint(528 + 4, 136 + 4) << QColor(Qt::white);
        // The three buttons go from bright to dark green, top to bottom.
        QTest::newRow("Volver") << QPoint(656 + 6, 328 + 6) << QColor(0x00, 0xFF, 0x00);
        QTest::newRow("Imprimir") << QPoint(656 + 6, 376 + 6) << QColor(0x00, 0xC0, 0x00);
        QTest::newRow("Salir") << QPoint(656 + 6, 424 + 6) << QColor(0x00, 0x80, 0x00);
    }

    // Each row renders the form afresh and compares the single painted pixel, not a palette entry.
    void colours()
    {
        QFETCH(QPoint, at);
        QFETCH(QColor, colour);
        QCOMPARE(pixel(at), colour);
    }

    // Four greys from light to dark, used twice. Each text colour is read after polishing, from
    // the palette the look leaves.
    void watermarkGreys()
    {
        const std::pair<const char *, QColor> marks[] = {
            {"Text3", QColor(0xE0, 0xE0, 0xE0)}, {"Text2", QColor(0xC0, 0xC0, 0xC0)},
            {"Text5", QColor(0x80, 0x80, 0x80)}, {"Text4", QColor(0x40, 0x40, 0x40)},
            {"Text7", QColor(0xE0, 0xE0, 0xE0)}, {"Text9", QColor(0xC0, 0xC0, 0xC0)},
            {"Text6", QColor(0x80, 0x80, 0x80)}, {"Text8", QColor(0x40, 0x40, 0x40)}};
        // The width check allows 4 px of the 41 px box (615 twips) around the word.
        for (const auto &[n, grey] : marks) {
            auto *box = control<QLineEdit>(QLatin1String(n));
            box->ensurePolished();
            QCOMPARE(box->palette().color(QPalette::Text), grey);
            // The whole word fits the box.
            QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) <= box->width() - 4, n);
        }
    }

    // The row grid has 27 slots. Each slot has a code label, a detail label, a concept label, two
    // amount labels and a ruling line. Label1 runs to 54 entries: 0–26 for the earnings column and
    // 27–53 for the other column.
    void controlArrays()
    {
        QWidget *frame = control(QStringLiteral("sosten"));
        for (int i = 0; i < 27; ++i) {
            // Row tops are 315 twips apart from 735; row 2, for example, starts at 1365 twips,
            // which is 91 px. The row's line lies one step lower, at 1050 + 315 i, which is the
            // top of the next row.
            const int top = 735 + 315 * i;
            QCOMPARE(label(QStringLiteral("cod(%1)").arg(i))->geometry(), twipsRect(510, top, 495, 300));
            QCOMPARE(label(QStringLiteral("Label10(%1)").arg(i))->geometry(), twipsRect(1140, top, 495, 300));
            QCOMPARE(label(QStringLiteral("Label19(%1)").arg(i))->geometry(), twipsRect(1770, top, 2355, 300));
            // Before any receipt the code and concept labels are hidden, while the detail labels,
            // amount labels and row lines are shown.
            QVERIFY(!shown(QStringLiteral("cod(%1)").arg(i)));
            QVERIFY(shown(QStringLiteral("Label10(%1)").arg(i)));
            QVERIFY(!shown(QStringLiteral("Label19(%1)").arg(i)));
            QVERIFY(shown(QStringLiteral("Label1(%1)").arg(i)));
            QVERIFY(shown(QStringLiteral("Label1(%1)").arg(i + 27)));
            QVERIFY(shown(QStringLiteral("Line8(%1)").arg(i)));
            LineWidget *l = line(QStringLiteral("Line8(%1)").arg(i));
            QCOMPARE(l->parentWidget(), frame);
            QCOMPARE(QList<int>({l->x1(), l->y1(), l->x2(), l->y2()}),
                     QList<int>({300, 1050 + 315 * i, 6570, 1050 + 315 * i}));
            QCOMPARE(label(QStringLiteral("Label1(%1)").arg(i))->font().pointSizeF(), 9.75);
            QCOMPARE(label(QStringLiteral("cod(%1)").arg(i))->font().pointSizeF(), 8.25);
        }
        // The arrays end exactly at 27 code slots, 54 amount labels and two Line3 entries.
        QVERIFY(!form_->findChild<QWidget *>(QStringLiteral("cod(27)")));
        QVERIFY(!form_->findChild<QWidget *>(QStringLiteral("Label1(54)")));
        QVERIFY(!form_->findChild<QWidget *>(QStringLiteral("Line3(2)")));
        for (QLabel *l : frame->findChildren<QLabel *>())
            QVERIFY2(!l->autoFillBackground(), qPrintable(l->objectName())); // the frame colour shows through
    }

    // Vertical lines at x 300, 1035, 1665, 4185, 5340 and 6570 twips. Line5 and Line1 start at 720
    // and end at 7350, 15 twips above the others. The horizontal lines mark the grid top and the
    // totals.
    void designLines_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QList<int>>("ends");
        QTest::newRow("Line4") << "Line4" << QList<int>{300, 735, 6570, 735};
        QTest::newRow("Line3(1)") << "Line3(1)" << QList<int>{300, 735, 300, 7365};
        QTest::newRow("Line7") << "Line7" << QList<int>{1035, 735, 1035, 7365};
        QTest::newRow("Line5") << "Line5" << QList<int>{1665, 720, 1665, 7350};
        QTest::newRow("Line2") << "Line2" << QList<int>{4185, 735, 4185, 7365};
        QTest::newRow("Line1") << "Line1" << QList<int>{5340, 720, 5340, 7350};
        QTest::newRow("Line3(0)") << "Line3(0)" << QList<int>{6570, 735, 6570, 7365};
        QTest::newRow("Line6") << "Line6" << QList<int>{300, 7770, 6570, 7770};
        QTest::newRow("Line15") << "Line15" << QList<int>{300, 8190, 6570, 8190};
        QTest::newRow("Line16") << "Line16" << QList<int>{300, 8400, 6570, 8400};
        QTest::newRow("Line17") << "Line17" << QList<int>{300, 8520, 6570, 8520};
    }

    // Compares both the twips end points and the widget rectangle. Line4, for example, must occupy
    // the rectangle from (20, 49) to (438, 49) px, one pixel high.
    void designLines()
    {
        QFETCH(QString, control);
        QFETCH(QList<int>, ends);
        LineWidget *l = line(control);
        QCOMPARE(l->parentWidget()->objectName(), QStringLiteral("sosten"));
        QCOMPARE(QList<int>({l->x1(), l->y1(), l->x2(), l->y2()}), ends);
        // The widget covers the line and nothing else.
        QCOMPARE(l->geometry(), QRect(QPoint(px(ends[0]), px(ends[1])), QPoint(px(ends[2]), px(ends[3]))));
    }

    void gridFitsRows_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("line6");
        QTest::addColumn<int>("totalHaberesTop");
        QTest::addColumn<int>("line15");
        QTest::addColumn<int>("totalDescuentosTop");
        QTest::addColumn<int>("line16");
        QTest::addColumn<int>("liquidoTop");
        QTest::addColumn<int>("line17");
        QTest::newRow("10 rows") << 10 << 4200 << 4400 << 4700 << 4800 << 5100 << 5200 << 5500;
        QTest::newRow("12 rows") << 12 << 4830 << 5030 << 5330 << 5430 << 5730 << 5830 << 6130;
        QTest::newRow("26 rows") << 26 << 9240 << 9440 << 9740 << 9840 << 10140 << 10240 << 10540;
        QTest::newRow("1 row") << 1 << 1365 << 1565 << 1865 << 1965 << 2265 << 2365 << 2665;
    }

    // After ShowReceipt the totals block and line ends are moved to fit n rows, while the grid top
    // and the row lines stay where the design put them.
    void gridFitsRows()
    {
        QFETCH(int, n);
        QFETCH(int, line6);
        QFETCH(int, totalHaberesTop);
        QFETCH(int, line15);
        QFETCH(int, totalDescuentosTop);
        QFETCH(int, line16);
        QFETCH(int, liquidoTop);
        QFETCH(int, line17);

        // receiptWithRows keeps the 26 computed rows and only lowers rowIndex, so the same data is
        // laid out for 1, 10, 12 or 26 rows.
        form_->ShowReceipt(fx::receiptWithRows(n));

        const auto horizontalAt = [this](const char *lineName, int y) {
            LineWidget *l = line(QLatin1String(lineName));
            QCOMPARE(QList<int>({l->x1(), l->y1(), l->x2(), l->y2()}), QList<int>({300, y, 6570, y}));
        };
        horizontalAt("Line6", line6);
        horizontalAt("Line15", line15);
        horizontalAt("Line16", line16);
        horizontalAt("Line17", line17);
        horizontalAt("Line4", 735);
        // Every vertical line is stretched to end on Line17, both in twips and in its widget's
        // bottom pixel. Its top stays at 720 or 735.
        for (const char *c : {"Line1", "Line2", "Line3(0)", "Line3(1)", "Line5", "Line7"}) {
            QCOMPARE(line(QLatin1String(c))->y2(), line17);
            QCOMPARE(line(QLatin1String(c))->geometry().bottom(), px(line17));
        }
        QCOMPARE(line(QStringLiteral("Line1"))->y1(), 720);
        QCOMPARE(line(QStringLiteral("Line7"))->y1(), 735);
        // Each total's caption and value share the same top.
        for (const char *c : {"Label15", "thaberes"})
            QCOMPARE(control(QLatin1String(c))->y(), px(totalHaberesTop));
        for (const char *c : {"Label16", "tdescuentos"})
            QCOMPARE(control(QLatin1String(c))->y(), px(totalDescuentosTop));
        for (const char *c : {"Label17", "liquido"})
            QCOMPARE(control(QLatin1String(c))->y(), px(liquidoTop));
        // The row lines keep their places; the last row's line is the last one shown.
        QCOMPARE(line(QStringLiteral("Line8(%1)").arg(n - 1))->y1(), 1050 + 315 * (n - 1));
        // The line of slot n − 1 is shown and the line of slot n is hidden. For n = 26 that hidden
        // slot is the 27th and last one.
        QVERIFY(shown(QStringLiteral("Line8(%1)").arg(n - 1)));
        QVERIFY(!shown(QStringLiteral("Line8(%1)").arg(n)));
    }

    // The longest receipt reaches past the design-size window and is brought into view only by the
    // scroll bar's maximum.
    void lastOfTwentySixRows()
    {
        const pagarel::Receipt r = fx::twentySixRowReceipt();
        QCOMPARE(r.rowIndex, 26);
        form_->ShowReceipt(r);
        // Slot 25 lies at 735 + 315 × 25 = 8610 twips.
        QCOMPARE(label(QStringLiteral("cod(25)"))->y(), px(8610));
        QCOMPARE(label(QStringLiteral("cod(25)"))->text(), fx::qs(r.rows[25].code));
        QVERIFY(shown(QStringLiteral("cod(25)")));
        QVERIFY(!shown(QStringLiteral("cod(26)")));
        // Line17 = 2350 + 315 × 26 = 10540 twips, or 703 px, below the 566 px window.
        QCOMPARE(line(QStringLiteral("Line17"))->y1(), 10540);
        // Below a design-size window until scrolled or enlarged.
        QVERIFY(control(QStringLiteral("sosten"))->mapTo(form_, line(QStringLiteral("Line17"))->pos()).y() >
                form_->height());
        // Scrolled all the way, the totals come into a design-size window.
        auto *bar = control<QScrollBar>(QStringLiteral("movedor"));
        // The frame top becomes 100 − 3610 = −3510 twips, or −234 px, so Line17 appears at 703 −
        // 234 = 469 px on the form.
        bar->setValue(bar->maximum());
        const int line17 = control(QStringLiteral("sosten"))->mapTo(form_, line(QStringLiteral("Line17"))->pos()).y();
        QVERIFY2(line17 > 0 && line17 < form_->height(), qPrintable(QString::number(line17)));
        // Puts the bar back at its start value, which also moves the frame top back to 0.
        bar->setValue(100);
    }

    // For each of the 27 slots: used slots show their code, detail, concept and line, and exactly
    // one amount label in the row's column. Unused slots show none of these.
    void rowsOfTwelveRowReceipt()
    {
        const pagarel::Receipt r = fx::twelveRowReceipt();
        QCOMPARE(r.rowIndex, 12);
        form_->ShowReceipt(r);

        for (int p = 0; p < 27; ++p) {
            const bool used = p < r.rowIndex;
            QCOMPARE(shown(QStringLiteral("cod(%1)").arg(p)), used);
            QCOMPARE(shown(QStringLiteral("Label19(%1)").arg(p)), used);
            QCOMPARE(shown(QStringLiteral("Label10(%1)").arg(p)), used);
            QCOMPARE(shown(QStringLiteral("Line8(%1)").arg(p)), used);
            // A row that is not in the Earnings column is treated as a deduction and goes to the
            // second amount label, p + 27.
            const bool earnings = used && r.rows[std::size_t(p)].column == pagarel::Column::Earnings;
            const bool deductions = used && !earnings;
            QCOMPARE(shown(QStringLiteral("Label1(%1)").arg(p)), earnings);
            QCOMPARE(shown(QStringLiteral("Label1(%1)").arg(p + 27)), deductions);
            if (!used)
                continue;
            const pagarel::ReceiptRow &row = r.rows[std::size_t(p)];
            QCOMPARE(label(QStringLiteral("cod(%1)").arg(p))->text(), fx::qs(row.code));
            QCOMPARE(label(QStringLiteral("Label10(%1)").arg(p))->text(), fx::qs(row.detail));
            QCOMPARE(label(QStringLiteral("Label19(%1)").arg(p))->text(), fx::qs(row.conceptText));
            QLabel *amount = label(QStringLiteral("Label1(%1)").arg(earnings ? p : p + 27));
            QCOMPARE(amount->text(), fx::qs(row.amountText));
            // Grows leftwards from the column's fixed right edge, wide enough for its text.
            QCOMPARE(amount->x() + amount->width(), px(earnings ? 5250 : 6450));
            QVERIFY(amount->width() >= amount->fontMetrics().horizontalAdvance(amount->text()));
            QCOMPARE(amount->y(), px(735 + 315 * p));
        }
        // Spot checks on this fixture: its first row is code "001" with an amount starting with
        // "$", and its twelfth is "502".
        QCOMPARE(label(QStringLiteral("cod(0)"))->text(), QStringLiteral("001"));
        QVERIFY(label(QStringLiteral("Label1(0)"))->text().startsWith(QStringLiteral("$")));
        QCOMPARE(label(QStringLiteral("cod(11)"))->text(), QStringLiteral("502"));

        // Header, totals, name, date.
        QCOMPARE(label(QStringLiteral("Label11"))->text(), QStringLiteral("Código del cargo"));
        QCOMPARE(control<QLineEdit>(QStringLiteral("numcargo"))->text(), QStringLiteral("734"));
        // The points box is rewritten from the receipt's own value, not from the selection.
        QCOMPARE(control<QLineEdit>(QStringLiteral("punbasicos"))->text(), fx::qs(r.punbasicos));
        QCOMPARE(label(QStringLiteral("carsel"))->text(), QStringLiteral("Asistente Social"));
        // A position receipt shows the four extra point captions and boxes; an hours receipt hides
        // them (see hoursReceiptAfterPositionReceipt).
        for (const char *c : {"Label2", "Label14", "Label20", "Label21", "compbas", "proljor", "jorcom", "tardif"})
            QVERIFY2(shown(QLatin1String(c)), c);
        QCOMPARE(label(QStringLiteral("thaberes"))->text(), fx::qs(r.thaberes));
        QCOMPARE(label(QStringLiteral("tdescuentos"))->text(), fx::qs(r.tdescuentos));
        QCOMPARE(label(QStringLiteral("liquido"))->text(), fx::qs(r.liquido));
        // The totals end at fixed right edges of 5355 and 6475 twips, which are 357 and 432 px
        // after rounding.
        const std::pair<const char *, int> totals[] = {{"thaberes", 5355}, {"tdescuentos", 6475}, {"liquido", 6475}};
        for (const auto &[c, right] : totals) {
            QLabel *l = label(QLatin1String(c));
            QCOMPARE(l->x() + l->width(), px(right));
            QVERIFY(l->width() >= l->fontMetrics().horizontalAdvance(l->text()));
        }
        QCOMPARE(label(QStringLiteral("docente"))->text(), QStringLiteral("Gómez, María Inés"));
        // The date box shows exactly the fixed time stamp that compute() writes into Text10, so it
        // never depends on the clock.
        QCOMPARE(control<QLineEdit>(QStringLiteral("Text10"))->text(), QStringLiteral("12/12/2026 10:30"));

        // ShowReceipt itself shows and enables the window, and keeps it non-modal.
        QVERIFY(form_->isVisible());
        QVERIFY(form_->isEnabled());
        QCOMPARE(form_->windowModality(), Qt::NonModal);
    }

    // Finds the row coded "505" in the 12-row receipt. Its amount must appear in the second column
    // at the 6450-twip edge, and the earnings label of the same slot must be hidden.
    void deductionRowInDeductionsColumn()
    {
        const pagarel::Receipt r = fx::twelveRowReceipt();
        form_->ShowReceipt(r);
        int p = 0;
        while (r.rows[std::size_t(p)].code != "505")
            ++p;
        QLabel *cell = label(QStringLiteral("Label1(%1)").arg(p + 27));
        QVERIFY(cell->isVisible());
        QCOMPARE(cell->text(), fx::qs(r.rows[std::size_t(p)].amountText));
        QCOMPARE(cell->x() + cell->width(), px(6450));
        QVERIFY(!label(QStringLiteral("Label1(%1)").arg(p))->isVisible());
    }

    // The row coded "1010" hides its detail cell but keeps its concept. The row before it still
    // shows its detail, so the hiding applies to that one row.
    void spouseRowShowsNoDetail()
    {
        const pagarel::Receipt r = fx::twentySixRowReceipt();
        form_->ShowReceipt(r);
        int p = 0;
        while (r.rows[std::size_t(p)].code != "1010")
            ++p;
        QVERIFY(!label(QStringLiteral("Label10(%1)").arg(p))->isVisible());
        QVERIFY(label(QStringLiteral("Label19(%1)").arg(p))->isVisible());
        QVERIFY(label(QStringLiteral("Label10(%1)").arg(p - 1))->isVisible());
    }

    // Pointing at any cell of a row tells how its amount was computed; a total
    // tells its sum. A screen reader gets the same as the cell's description.
    void cellsExplainTheirRows()
    {
        // Runs once with a position receipt and once with an hours receipt, so both kinds of row
        // are explained.
        for (const pagarel::Receipt &r : {fx::twentySixRowReceipt(), fx::hoursReceipt()}) {
            form_->ShowReceipt(r);
            for (int p = 0; p < r.rowIndex; ++p) {
                // Each row's explanation must end in " = " followed by the amount formatted with
                // the receipt's own decimal separator.
                const QString how = QString::fromStdString(pagarel::explainRow(r, p));
                QVERIFY(how.endsWith(QLatin1String(" = ") +
                                     QString::fromStdString(r.rows[std::size_t(p)].amount.text(r.decimalSeparator()))));
                // The amount cell follows the same earnings or other-column split as the layout: p
                // or p + 27.
                const int amountCell = r.rows[std::size_t(p)].column == pagarel::Column::Earnings ? p : p + 27;
                for (const QString &cell :
                     {QStringLiteral("cod(%1)").arg(p), QStringLiteral("Label10(%1)").arg(p),
                      QStringLiteral("Label19(%1)").arg(p), QStringLiteral("Label1(%1)").arg(amountCell)}) {
                    // The code, detail, concept and amount cells all carry the same text, both as
                    // tooltip and as accessible description.
                    QCOMPARE(label(cell)->toolTip(), how);
                    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(label(cell));
                    QVERIFY(a);
                    QCOMPARE(a->text(QAccessible::Description), how);
                }
            }
            // Each total's caption and value both explain the same sum.
            const std::pair<const char *, pagarel::Total> totals[] = {{"thaberes", pagarel::Total::Earnings},
                                                                      {"Label15", pagarel::Total::Earnings},
                                                                      {"tdescuentos", pagarel::Total::Deductions},
                                                                      {"Label16", pagarel::Total::Deductions},
                                                                      {"liquido", pagarel::Total::Net},
                                                                      {"Label17", pagarel::Total::Net}};
            for (const auto &[name, total] : totals)
                QCOMPARE(label(QLatin1String(name))->toolTip(),
                         QString::fromStdString(pagarel::explainTotal(r, total)));
        }
    }

    // A 26-row receipt fills every row that the later, shorter hours receipt leaves unused.
    // Showing the hours receipt must clear those rows rather than leave the old ones visible.
    void hoursReceiptAfterPositionReceipt()
    {
        form_->ShowReceipt(fx::twentySixRowReceipt());
        const pagarel::Receipt hours = fx::hoursReceipt();
        QVERIFY(hours.rowIndex < 26);
        form_->ShowReceipt(hours);

        // Slots from the hours receipt's row count up to 26 must all be hidden again.
        for (int p = hours.rowIndex; p < 27; ++p) {
            for (const QString &cell : {QStringLiteral("cod(%1)"), QStringLiteral("Label10(%1)"),
                                        QStringLiteral("Label19(%1)"), QStringLiteral("Line8(%1)")})
                QVERIFY2(!shown(cell.arg(p)), qPrintable(cell.arg(p)));
        }
        for (int p = 0; p < 27; ++p) {
            const bool used = p < hours.rowIndex;
            const bool earnings = used && hours.rows[std::size_t(p)].column == pagarel::Column::Earnings;
            QCOMPARE(shown(QStringLiteral("Label1(%1)").arg(p)), earnings);
            QCOMPARE(shown(QStringLiteral("Label1(%1)").arg(p + 27)), used && !earnings);
        }
        QCOMPARE(label(QStringLiteral("Label19(0)"))->text(), QStringLiteral("Hs. N. Medio"));
        // The header switches to the hours wording, and the position's point captions and boxes
        // are hidden.
        QCOMPARE(label(QStringLiteral("Label11"))->text(), QStringLiteral("Cantidad de horas"));
        QCOMPARE(label(QStringLiteral("carsel"))->text(), QStringLiteral("Horas de nivel medio"));
        QCOMPARE(control<QLineEdit>(QStringLiteral("numcargo"))->text(), QStringLiteral("20"));
        for (const char *c : {"Label2", "Label14", "Label20", "Label21", "compbas", "proljor", "jorcom", "tardif"})
            QVERIFY2(!shown(QLatin1String(c)), c);
        // The same rule as gridFitsRows: Line17 = 2350 + 315 × row count.
        QCOMPARE(line(QStringLiteral("Line17"))->y1(), 2350 + 315 * hours.rowIndex);
    }

    // The screen shows, in every control the receipt fills, what the page
    // painter puts there; a cell past the rows is left as it was, unseen.
    void screenShowsWhatThePageShows_data()
    {
        // Receipts by number, -1 for none: a receipt is no test column type.
        QTest::addColumn<int>("before");
        // Numbers index the receipts array built in the test: 0 twelve rows, 1 twenty-six rows, 2
        // hours, 3 long name, 4 no rows.
        QTest::addColumn<int>("after");
        // Each pair exercises a case: a first receipt, the longest one, a shorter one after a
        // longer one, a long name after an empty grid, and an empty grid after a full one.
        QTest::newRow("twelve rows") << -1 << 0;
        QTest::newRow("twenty-six rows") << -1 << 1;
        QTest::newRow("hours after a position") << 1 << 2;
        QTest::newRow("long name after no rows") << 4 << 3;
        QTest::newRow("no rows after twelve") << 0 << 4;
    }

    // Compares every control that the page painter fills, by object name, with the text and
    // visibility the screen shows for the same receipt.
    void screenShowsWhatThePageShows()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        const pagarel::Receipt receipts[] = {fx::twelveRowReceipt(), fx::twentySixRowReceipt(), fx::hoursReceipt(),
                                             fx::longNameReceipt(), fx::receiptWithRows(0)};
        // Writes the position boxes first, as a selection does, so controls the receipt does not
        // rewrite still have known text.
        form_->setPositionBoxes(QStringLiteral("734"), QStringLiteral("1234"), QStringLiteral("12"),
                                QStringLiteral("34"), QStringLiteral("56"), QStringLiteral("78"));
        if (before >= 0)
            form_->ShowReceipt(receipts[before]);
        const pagarel::Receipt &receipt = receipts[after];
        form_->ShowReceipt(receipt);
        const pagarel::page::PageContent content = form_->pageContent();
        // The page content must describe the receipt just shown, not the earlier one.
        QCOMPARE(content.receipt->rowIndex, receipt.rowIndex);
        int filled = 0;
        for (QWidget *w : form_->findChildren<QWidget *>()) {
            const pagarel::page::ControlSlot slot = pagarel::page::controlSlot(w->objectName());
            // Role 0 marks a control that has no place on the page; such controls are skipped.
            if (slot.role == 0)
                continue;
            const pagarel::page::ControlFill fill = pagarel::page::controlFill(slot, content);
            const QByteArray name = w->objectName().toUtf8();
            // Visibility is checked only where the page decides it, since the fill leaves it empty
            // otherwise.
            if (fill.visible)
                QVERIFY2(w->isVisibleTo(form_) == *fill.visible, name.constData());
            // Array cells past the last row must get no text from the page. Their screen text is
            // whatever an earlier receipt left, which is why it is not compared.
            if (slot.index >= receipt.rowIndex && w->objectName().contains(QLatin1Char('(')))
                QVERIFY2(!fill.text, name.constData());
            if (!fill.text)
                continue;
            ++filled;
            // A filled control is read as a line edit if it is one, otherwise as a label.
            const auto *box = qobject_cast<QLineEdit *>(w);
            const QString shownText = box ? box->text() : qobject_cast<QLabel *>(w)->text();
            QVERIFY2(shownText == *fill.text, name.constData());
        }
        // At least 13 controls must have been compared, so an empty grid still tests the header,
        // name and totals.
        QVERIFY(filled >= 13);
    }

    // The arguments go, in order, to the code, points, "proljor", "jorcom", "tardif" and "compbas"
    // boxes.
    void positionBoxesFromSelection()
    {
        form_->setPositionBoxes(QStringLiteral("734"), QStringLiteral("1234"), QStringLiteral("11"),
                                QStringLiteral("22"), QStringLiteral("33"), QStringLiteral("44"));
        QVERIFY(!form_->isVisible()); // writing the boxes shows nothing
        const std::pair<const char *, const char *> boxes[] = {{"numcargo", "734"}, {"punbasicos", "1234"},
                                                               {"proljor", "11"},   {"jorcom", "22"},
                                                               {"tardif", "33"},    {"compbas", "44"}};
        for (const auto &[box, value] : boxes)
            QCOMPARE(control<QLineEdit>(QLatin1String(box))->text(), QLatin1String(value));
        // The receipt is shown only after the boxes were written, so the test sees which boxes
        // ShowReceipt overwrites.
        form_->ShowReceipt(fx::twelveRowReceipt());
        // The receipt rewrites code and points; the other four stay as the selection wrote them.
        QCOMPARE(control<QLineEdit>(QStringLiteral("punbasicos"))->text(), fx::qs(fx::twelveRowReceipt().punbasicos));
        QCOMPARE(control<QLineEdit>(QStringLiteral("proljor"))->text(), QStringLiteral("11"));
        QCOMPARE(control<QLineEdit>(QStringLiteral("compbas"))->text(), QStringLiteral("44"));
    }

    // A name too long for one line keeps the label's left, top and width, and grows only its
    // height, to at least what word wrap needs at that width.
    void longPositionNameWraps()
    {
        pagarel::Receipt r = fx::twelveRowReceipt();
        form_->ShowReceipt(r);
        QLabel *carsel = label(QStringLiteral("carsel"));
        // The design place is {7680, 480, 3360, 300} twips, which is (512, 32, 224 × 20) px.
        QCOMPARE(carsel->geometry(), twipsRect(7680, 480, 3360, 300));
        r.carsel = "Vicedirector Esc. 2da Categoría Jornada Completa con Extensión Horaria";
        form_->ShowReceipt(r);
        QCOMPARE(carsel->x(), px(7680));
        QCOMPARE(carsel->y(), px(480));
        QCOMPARE(carsel->width(), px(3360));
        QVERIFY(carsel->height() > px(300));
        QVERIFY(carsel->height() >= carsel->heightForWidth(carsel->width()));
    }

    // The grown name label lies above "Código del cargo": its second line is read, not hidden.
    void longPositionNameLiesAboveLabel11()
    {
        const pagarel::Receipt r = fx::longNameReceipt();
        // The fixture's name is 65 characters, counted as QString length.
        QCOMPARE(fx::qs(r.carsel).size(), 65);
        form_->ShowReceipt(r);
        QLabel *carsel = label(QStringLiteral("carsel"));
        QLabel *label11 = label(QStringLiteral("Label11"));
        QCOMPARE(carsel->text(), fx::qs(r.carsel));
        // The grown label must reach into Label11's rectangle, and carsel must be the child found
        // at the centre of that overlap, that is, above Label11.
        const QRect overlap = carsel->geometry() & label11->geometry();
        QVERIFY2(!overlap.isEmpty(), "the second line reaches down over Label11");
        QCOMPARE(form_->childAt(overlap.center()), carsel);
        // On screen the overlap shows carsel exactly as it draws itself.
        const QImage onForm = form_->grab(overlap).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage own =
            carsel->grab(overlap.translated(-carsel->pos())).toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(onForm == own);

        // A short name again: carsel is one line high and Label11 shows whole.
        form_->ShowReceipt(fx::twelveRowReceipt());
        // A short name shrinks the label back to one design line, and Label11 is again the topmost
        // child at its centre.
        QCOMPARE(carsel->geometry(), twipsRect(7680, 480, 3360, 300));
        QCOMPARE(form_->childAt(label11->geometry().center()), label11);
    }

    // The comment box keeps its typed text across "Volver" and the next receipt; ShowReceipt does
    // not clear it.
    void commentSurvivesVolver()
    {
        form_->ShowReceipt(fx::twelveRowReceipt());
        auto *comment = control<QLineEdit>(QStringLiteral("Text11"));
        comment->setFocus();
        QTest::keyClicks(comment, QStringLiteral("Revisar el cod. 010"));
        QTest::mouseClick(control(QStringLiteral("Volver")), Qt::LeftButton);
        form_->ShowReceipt(fx::hoursReceipt());
        QCOMPARE(comment->text(), QStringLiteral("Revisar el cod. 010"));
    }

    // Shows a named receipt first, so an empty name must clear the label rather than leave the
    // previous name.
    void emptyTeacherName()
    {
        form_->ShowReceipt(fx::twelveRowReceipt());
        pagarel::Receipt r = fx::twelveRowReceipt();
        r.docente.clear();
        form_->ShowReceipt(r);
        QCOMPARE(label(QStringLiteral("docente"))->text(), QString());
        QVERIFY(form_->isVisible());
    }

    // Each row sets the bar to a, then b, then c, one change at a time.
    void scrolling_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::newRow("down and down") << 200 << 350 << 500;
        QTest::newRow("back to the design place") << 500 << 300 << 100;
        QTest::newRow("small steps") << 130 << 160 << 190;
    }

    // The frame's top follows only the last value, at 100 − c twips. Its height grows by every
    // value set, at 12000 + a + b + c. "down and down" gives 13050 twips with the top at −400;
    // "back to the design place" gives 12900 with the top at 0.
    void scrolling()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        form_->ShowReceipt(fx::twentySixRowReceipt());
        auto *bar = control<QScrollBar>(QStringLiteral("movedor"));
        QWidget *frame = control(QStringLiteral("sosten"));
        for (int v : {a, b, c})
            bar->setValue(v);
        // The height adds each new value, even when the bar moves back up, so it never shrinks
        // while scrolling.
        QCOMPARE(form_->frameHeightTwips(), qint64(12000 + a + b + c));
        QCOMPARE(form_->frameTopTwips(), 100 - c);
        QCOMPARE(frame->y(), px(100 - c));
        QCOMPARE(frame->height(), px(12000 + a + b + c));
        QCOMPARE(frame->x(), px(840));
        QCOMPARE(frame->width(), px(6840));
        // Nothing else moves.
        QCOMPARE(control(QStringLiteral("Label3"))->pos(), QPoint(px(7680), 0));
        QCOMPARE(control(QStringLiteral("movedor"))->pos(), QPoint(px(11520), 0));
        QCOMPARE(control(QStringLiteral("Text3"))->pos(), QPoint(px(120), px(360)));
    }

    // One drag of the thumb is one change, raised when the thumb is let go,
    // as one click on an arrow or the track is.
    void thumbDragIsOneChange_data()
    {
        // Pixels the pointer moves down from the thumb's centre while the button is held.
        QTest::addColumn<int>("pixels");
        QTest::newRow("a short drag") << 40;
        QTest::newRow("down to the end") << 600;
    }

    // While the thumb is dragged, the frame does not move; the release applies the whole drag as a
    // single value change.
    void thumbDragIsOneChange()
    {
        QFETCH(int, pixels);
        form_->ShowReceipt(fx::twentySixRowReceipt());
        // Waiting for exposure gives the bar its real on-screen geometry before mouse events are
        // sent to it.
        QVERIFY(QTest::qWaitForWindowExposed(form_));
        auto *bar = control<QScrollBar>(QStringLiteral("movedor"));
        QCOMPARE(bar->value(), 100);
        const QPoint grab = fx::thumbOf(bar).center();
        QTest::mousePress(bar, Qt::LeftButton, {}, grab);
        // Moves in 7-pixel steps to imitate a real drag, then lands exactly on the target pixel.
        for (int step = 1; step <= pixels; step += 7)
            QTest::mouseMove(bar, grab + QPoint(0, step));
        QTest::mouseMove(bar, grab + QPoint(0, pixels));
        // The thumb follows the pointer; the receipt waits for the release.
        QVERIFY(bar->sliderPosition() > 100);
        // The frame still has its start height and top while the button is down.
        QCOMPARE(form_->frameHeightTwips(), qint64(12000));
        QCOMPARE(form_->frameTopTwips(), 0);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, grab + QPoint(0, pixels));
        const int v = bar->value();
        QVERIFY(v > 100);
        QCOMPARE(bar->sliderPosition(), v);
        // After release, one change has been counted: height 12000 + v and top 100 − v.
        QCOMPARE(form_->frameHeightTwips(), qint64(12000 + v));
        QCOMPARE(form_->frameTopTwips(), 100 - v);
        QCOMPARE(control(QStringLiteral("sosten"))->y(), px(100 - v));

        // An arrow click after it is one more change.
        const int before = v;
        // A click 3 px from the bar's top lands on its upper arrow and lowers the value by one
        // single step.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 3));
        QCOMPARE(bar->value(), before - bar->singleStep());
        // The arrow click adds its new value to the height too. With v = 400 and a step s, the
        // height becomes 12000 + 400 + (400 − s).
        QCOMPARE(form_->frameHeightTwips(), qint64(12000 + before + bar->value()));
    }

    // "Volver" and a new receipt leave the scroll position alone. At 400 the frame top stays at
    // 100 − 400 = −300 twips, or −20 px.
    void scrollPositionSurvivesVolver()
    {
        form_->ShowReceipt(fx::twelveRowReceipt());
        auto *bar = control<QScrollBar>(QStringLiteral("movedor"));
        bar->setValue(400);
        QTest::mouseClick(control(QStringLiteral("Volver")), Qt::LeftButton);
        form_->ShowReceipt(fx::hoursReceipt());
        QCOMPARE(bar->value(), 400);
        QCOMPARE(form_->frameTopTwips(), -300);
        QCOMPARE(control(QStringLiteral("sosten"))->y(), px(-300));
    }

    // Inner heights in pixels. The small ones put the outer height, title bar included, near or
    // below the 400-twip offset the bar's height subtracts.
    void resizing_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("design size") << 566;
        QTest::newRow("taller") << 800;
        QTest::newRow("about 400 twips outside") << 24;
        QTest::newRow("below 400 twips outside") << 12;
        QTest::newRow("one pixel") << 1;
    }

    // The bar's height is the outer window height in twips less 400, and 0 when that would not be
    // positive. For example an outer height of 600 px is 9000 twips, leaving 8600 twips, or 573
    // px.
    void resizing()
    {
        QFETCH(int, height);
        form_->ShowReceipt(fx::twelveRowReceipt());
        form_->resize(792, height);
        auto *bar = control<QScrollBar>(QStringLiteral("movedor"));
        // The window's outer height, title bar and borders included, less 400 twips.
        const int outerTwips = form_->frameGeometry().height() * 15;
        QCOMPARE(bar->height(), outerTwips > 400 ? px(outerTwips - 400) : 0);
        QVERIFY(bar->height() >= 0);
        QCOMPARE(bar->geometry().topLeft(), QPoint(px(11520), 0));
        QCOMPARE(bar->width(), px(345));
        // Narrowing the window changes neither the bar's height rule nor its x position.
        form_->resize(300, 566); // the width does not matter
        QCOMPARE(bar->height(), px(form_->frameGeometry().height() * 15 - 400));
        QCOMPARE(bar->x(), px(11520));
    }

    // "Volver" hides and disables this form and shows the data-entry form; the form object is not
    // replaced. The next ShowReceipt must both show and re-enable it.
    void volverHidesAndDisables()
    {
        form_->ShowReceipt(fx::twelveRowReceipt());
        QTest::mouseClick(control(QStringLiteral("Volver")), Qt::LeftButton);
        QVERIFY(!form_->isVisible());
        QVERIFY(!form_->isEnabled());
        QVERIFY(forms_->ingresoForm().isVisible());
        QCOMPARE(&forms_->haberesForm(), form_);
        form_->ShowReceipt(fx::hoursReceipt());
        QVERIFY(form_->isVisible());
        QVERIFY(form_->isEnabled());
    }

    // Closing the window is accepted and has the same effect as "Volver": hidden, disabled, data
    // entry shown, and the form kept.
    void closeBoxActsAsVolver()
    {
        form_->ShowReceipt(fx::twelveRowReceipt());
        QVERIFY(form_->close());
        QVERIFY(!form_->isVisible());
        QVERIFY(!form_->isEnabled());
        QVERIFY(forms_->ingresoForm().isVisible());
        QCOMPARE(&forms_->haberesForm(), form_); // not destroyed
    }

    // The entry form is shown first, so the test sees "Salir" hide it too.
    void salirEndsTheProgram()
    {
        forms_->ingresoForm().show();
        form_->ShowReceipt(fx::twelveRowReceipt());
        QTest::mouseClick(control(QStringLiteral("Salir")), Qt::LeftButton);
        QVERIFY(forms_->ending());
        QVERIFY(!form_->isVisible());
        QVERIFY(!forms_->ingresoForm().isVisible());
        // Closed as the program ends, not sent back to data entry.
        QVERIFY(form_->isEnabled());
    }

    // Prints to PDF files through the hooks. After each print the button keeps the focus, no
    // failure box appears and the screen look is as it was.
    void printRestoresTheForm()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        printToPdfFiles(dir.path());
        form_->ShowReceipt(fx::twelveRowReceipt());
        QTest::mouseClick(control(QStringLiteral("Imprimir")), Qt::LeftButton);
        // The first print creates the first numbered file, so the print actually went through the
        // hook's printer.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("print-1.pdf"))));
        // The click gave "Imprimir" the focus, and it has it back after the print.
        QCOMPARE(form_->focusWidget(), control(QStringLiteral("Imprimir")));
        QVERIFY(!form_->findChild<QMessageBox *>(QStringLiteral("printFailure")));
        checkScreenLookAfterPrint();
        // A second print leaves the form as the first did.
        QTest::mouseClick(control(QStringLiteral("Imprimir")), Qt::LeftButton);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("print-2.pdf"))));
        checkScreenLookAfterPrint();
        QVERIFY(form_->isVisible());
    }

    // Three ways the default printer can fail: none is returned (0), the returned printer cannot
    // write its page (1), or the lookup throws (2). Each has its own wording in the notice.
    void printFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("no default printer") << 0 << QStringLiteral("no hay ninguna impresora predeterminada");
        QTest::newRow("printer refuses the page")
            << 1 << QStringLiteral("No se pudo imprimir el recibo en la impresora");
        QTest::newRow("printer lookup throws") << 2 << QStringLiteral("la impresión se interrumpió");
    }

    // Whatever the failure, a non-modal notice names it, offers a PDF copy, and leaves the form
    // shown, enabled and looking as before printing.
    void printFailures()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdfPath = dir.filePath(QStringLiteral("recibo"));
        QString suggested;
        Haberes::PrintHooks hooks;
        // Kind 1 returns a real PDF printer aimed at a folder that does not exist, so the failure
        // happens when the page is written.
        hooks.defaultPrinter = [kind, &dir]() -> std::unique_ptr<QPrinter> {
            if (kind == 0)
                return nullptr;
            if (kind == 2)
                throw std::runtime_error("printer lookup failed");
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
            return p;
        };
        // Records the suggested file name and answers with a path that has no extension.
        hooks.askPdfPath = [&](QWidget *, const QString &s) {
            suggested = s;
            return pdfPath;
        };
        form_->setPrintHooks(hooks);
        form_->ShowReceipt(fx::twelveRowReceipt());

        QTest::mouseClick(control(QStringLiteral("Imprimir")), Qt::LeftButton);

        // The notice is found by object name as a child of the form.
        auto *box = form_->findChild<QMessageBox *>(QStringLiteral("printFailure"));
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowModality(), Qt::NonModal);
        QVERIFY2(box->text().contains(message), qPrintable(box->text()));
        QVERIFY(box->informativeText().contains(QStringLiteral("PDF")));
        QVERIFY(form_->isVisible());
        QVERIFY(form_->isEnabled());
        checkScreenLookAfterPrint();

        // The offer: the same page as a PDF file.
        auto *save = box->findChild<QPushButton *>(QStringLiteral("guardarPdf"));
        QVERIFY(save);
        QCOMPARE(save->text(), QStringLiteral("Guardar como PDF…"));
        QTest::mouseClick(save, Qt::LeftButton);
        // The suggested name ends in "recibo-" followed by today's ISO date and ".pdf".
        QVERIFY(suggested.endsWith(QStringLiteral("recibo-%1.pdf").arg(QDate::currentDate().toString(Qt::ISODate))));
        // The answered path had no extension, yet the file is found with ".pdf" added. It must
        // start with the "%PDF-" header.
        QFile pdf(pdfPath + QStringLiteral(".pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        // A successful save closes the notice.
        QVERIFY(!box->isVisible());
        checkScreenLookAfterPrint();
    }

    // With no printer and a PDF path inside a missing folder, the save fails too. The same notice
    // stays open with new text saying the PDF could not be saved.
    void pdfThatCannotBeWritten()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Haberes::PrintHooks hooks;
        // An empty pointer is the same "no default printer" case as kind 0 above.
        hooks.defaultPrinter = []() { return std::unique_ptr<QPrinter>(); };
        hooks.askPdfPath = [&](QWidget *, const QString &) { return dir.filePath(QStringLiteral("no/such/r.pdf")); };
        form_->setPrintHooks(hooks);
        form_->ShowReceipt(fx::twelveRowReceipt());
        QTest::mouseClick(control(QStringLiteral("Imprimir")), Qt::LeftButton);
        auto *box = form_->findChild<QMessageBox *>(QStringLiteral("printFailure"));
        QVERIFY(box);
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("guardarPdf")), Qt::LeftButton);
        QVERIFY(box->isVisible());
        QVERIFY2(box->text().contains(QStringLiteral("No se pudo guardar el archivo PDF")), qPrintable(box->text()));
        checkScreenLookAfterPrint();
    }

    // Qt's print support comes with pagarel-print.so at the first print. A
    // copy of this program with no module beside it clicks "Imprimir": a
    // notice in Spanish, the same offer of a PDF file, no crash.
    void printModuleMissing()
    {
        // The print module is looked for beside the test executable.
        const QString module =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("pagarel-print.so"));
        // When the module sits beside this executable, the test copies the executable to a
        // temporary folder without the module and reruns only this function there. The in-process
        // part below then runs in the copy.
        if (QFile::exists(module)) {
            QTemporaryDir copyDir;
            QVERIFY(copyDir.isValid());
            const QString copy = copyDir.filePath(QStringLiteral("tst_haberes"));
            QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
            QProcess run;
            run.setProcessChannelMode(QProcess::MergedChannels);
            // Passing the function name makes QtTest run just this test in the copy.
            run.start(copy, {QStringLiteral("printModuleMissing")});
            // The child run may take up to 300 seconds.
            QVERIFY(run.waitForFinished(300'000));
            const QString out = QString::fromUtf8(run.readAll());
            QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(out));
            // The child's merged output must hold QtTest's pass line for this function, not only a
            // zero exit code.
            QVERIFY2(out.contains(QStringLiteral("PASS   : TestHaberes::printModuleMissing()")), qPrintable(out));
            // The outer run stops here; the missing-module checks run only in the copy.
            return;
        }
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Starts from the system hooks so the real printer lookup runs, and replaces only the PDF
        // path question.
        Haberes::PrintHooks hooks = Haberes::systemPrintHooks();
        const QString pdfPath = dir.filePath(QStringLiteral("recibo.pdf"));
        hooks.askPdfPath = [&](QWidget *, const QString &) { return pdfPath; };
        form_->setPrintHooks(hooks);
        form_->ShowReceipt(fx::twelveRowReceipt());

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("rendered.pdf")));
        // Rendering the print page must fail outright while the module is missing.
        QVERIFY(!form_->renderPrintPage(printer));

        QTest::mouseClick(control(QStringLiteral("Imprimir")), Qt::LeftButton);
        auto *box = form_->findChild<QMessageBox *>(QStringLiteral("printFailure"));
        QVERIFY(box);
        QVERIFY(box->isVisible());
        // The notice text must begin with the full Spanish message naming the module.
        QVERIFY2(box->text().startsWith(QStringLiteral("No se pudo imprimir el recibo: no se encuentra el módulo de "
                                                       "impresión (pagarel-print.so) junto al programa ni en ")),
                 qPrintable(box->text()));
        QVERIFY(form_->isVisible());
        QVERIFY(form_->isEnabled());
        checkScreenLookAfterPrint();

        // Saving as PDF still produces a valid file while the module is missing.
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("guardarPdf")), Qt::LeftButton);
        QFile pdf(pdfPath);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
    }

    // Pictures of the form for a person to compare with the design.
    void screenshots()
    {
        // The folder comes from a macro given at build time and is created if needed.
        const QString folder = QStringLiteral(PAGAREL_SCREENSHOT_DIR);
        QVERIFY(QDir().mkpath(folder));
        // The locale name goes into each file name, so runs under different locales do not
        // overwrite each other's pictures.
        const QString locale = QLocale().name();
        struct Shot {
            const char *file;
            pagarel::Receipt receipt;
        };
        const Shot shots[] = {{"haberes-12-rows", fx::twelveRowReceipt()},
                              {"haberes-26-rows", fx::twentySixRowReceipt()},
                              {"haberes-hours", fx::hoursReceipt()}};
        for (const Shot &s : shots) {
            form_->ShowReceipt(s.receipt);
            const QImage image = form_->grab().toImage();
            // Showing a receipt leaves the window at its design size of 792 × 566.
            QCOMPARE(image.size(), QSize(792, 566));
            const QString path = QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(s.file), locale));
            QVERIFY(image.save(path));
        }
        // Scrolled to the bottom, the 26-row receipt on a taller window shows its totals.
        form_->ShowReceipt(fx::twentySixRowReceipt());
        // Taller window and bar at 500: the frame top is 100 − 500 = −400 twips, so Line17 at
        // 10540 lands at 10140 twips, or 676 px, inside the 760 px window.
        form_->resize(792, 760);
        control<QScrollBar>(QStringLiteral("movedor"))->setValue(500);
        QVERIFY(form_->grab().toImage().save(
            QDir(folder).filePath(QStringLiteral("haberes-26-rows-tall-%1.png").arg(locale))));
    }
};

// Runs the suite with a locale fixed before the application exists.
int main(int argc, char **argv)
{
    // Called before QApplication is built and before any fixture reads QLocale(), so decimal
    // separators and file names come out the same on every run.
    pagarel::test::pinTestLocale();
    QApplication app(argc, argv);
    TestHaberes test;
    // qExec receives the command line, which lets a run such as the copy in printModuleMissing
    // select a single test function.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_haberes.moc"
