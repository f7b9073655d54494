// The forms on a desktop with a window manager, used as a person uses them:
// the receipt's scroll bar against the real frame (title bar and borders), a
// long position name, the mouse wheel and the keys on the list boxes, a drag
// of the scroll thumb. The pointer and the keys are real X events (xdotool);
// the frame is read back from the X server (xprop). Screenshots of the whole
// screen go to the build tree.

#include "accessibility.h"
#include "advertencia.h"
#include "catalogue.h"
#include "error.h"
#include "form_controls.h"
#include "formset.h"
#include "haberes.h"
#include "ingreso.h"
#include "look.h"
#include "qtspanish.h"
#include "receipt_fixtures.h"
#include "state_wait.h"
#include "xsession.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>

using pagarel::PositionCatalogue;
using pagarel::forms::FormSet;
using pagarel::forms::Haberes;
namespace fx = pagarel::test;

using pagarel::test::qs;

using pagarel::test::kStateWait;

namespace
{

int px(int twips)
{
    return qRound(twips / 15.0);
}

// The scroll bar's height on a window whose outer height is `outer` pixels:
// the outer height less 400 twips, never below nothing.
int barHeightFor(int outer)
{
    return px(std::max(0, outer * 15 - 400));
}

QString run(const QString &program, const QStringList &args, bool *ok = nullptr)
{
    QProcess p;
    p.start(program, args);
    const bool good = p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = good;
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

bool xdotool(const QStringList &args)
{
    bool ok = false;
    run(QStringLiteral("xdotool"), args, &ok);
    return ok;
}

QStringList at(const QPoint &global)
{
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
            QString::number(global.y())};
}

// The frame the window manager has put around a window, as the X server
// holds it: left, top, right, bottom. Null before the window is framed.
QMargins frameExtents(QWidget *window)
{
    const QString out = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                                      QStringLiteral("_NET_FRAME_EXTENTS")});
    // _NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5
    const qsizetype eq = out.indexOf(QLatin1Char('='));
    const QStringList v = eq < 0 ? QStringList() : out.mid(eq + 1).split(QLatin1Char(','));
    if (v.size() != 4)
        return {};
    return {v[0].trimmed().toInt(), v[2].trimmed().toInt(), v[1].trimmed().toInt(), v[3].trimmed().toInt()};
}

// Counts the wheel events the window system delivers to a widget or its children.
class WheelCount : public QObject
{
public:
    explicit WheelCount(QWidget *target) : target_(target) { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel && event->spontaneous() && watched->isWidgetType() &&
            (watched == target_ || target_->isAncestorOf(static_cast<QWidget *>(watched))))
            ++count;
        return false;
    }

private:
    QWidget *target_;
};

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

public:
    explicit TestDesktop(QString noDesktop) : noDesktop_(std::move(noDesktop)) {}

private:
    QString noDesktop_;
    std::unique_ptr<FormSet> forms_;

    template <typename T = QWidget> static T *control(QWidget &form, const char *name)
    {
        return pagarel::test::ctl<T>(form, QLatin1String(name));
    }

    // The whole screen, for a person to look at.
    void screenshot(const QString &name)
    {
        const QString folder = QStringLiteral(PAGAREL_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        shot.save(QDir(folder).filePath(QStringLiteral("desktop-%1-%2.png").arg(name, QLocale().name())));
    }

    // The receipt on screen, framed by the window manager and in front.
    Haberes &showFramedReceipt(const pagarel::Receipt &receipt)
    {
        Haberes &h = forms_->haberesForm();
        h.ShowReceipt(receipt);
        [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&h, kStateWait));
            QTRY_VERIFY_WITH_TIMEOUT(frameExtents(&h).top() > 0, kStateWait);
            QTRY_VERIFY_WITH_TIMEOUT(h.isActiveWindow(), kStateWait);
        }();
        return h;
    }

    void checkBar(Haberes &h)
    {
        const QMargins frame = frameExtents(&h);
        QVERIFY2(frame.top() > 0, "openbox gives the window a title bar");
        auto *bar = control<QScrollBar>(h, "movedor");
        QTRY_COMPARE_WITH_TIMEOUT(bar->height(), barHeightFor(h.height() + frame.top() + frame.bottom()), kStateWait);
        QCOMPARE(bar->pos(), QPoint(px(11520), 0));
        QCOMPARE(bar->width(), px(345));
    }

    // A key the window manager binds, pressed on this window: openbox acts
    // on the window that has its focus, so that window gets it first.
    bool windowManagerKey(QWidget &w, const QString &key)
    {
        if (!xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w.winId())}))
            return false;
        if (!QTest::qWaitFor([&] { return w.isActiveWindow(); }, kStateWait))
            return false;
        return xdotool({QStringLiteral("key"), key});
    }

    bool resizeWindow(QWidget &w, int height)
    {
        return xdotool({QStringLiteral("windowsize"), QString::number(w.winId()), QString::number(w.width()),
                        QString::number(height)});
    }

    // A click on "cargo", then `code` typed by keys into the selection form's
    // code box, which has the focus when the form opens.
    pagarel::forms::advertencia &typeCodeOnSelection(QWidget &entry, const QString &code)
    {
        [&] {
            QVERIFY(xdotool(at(control(entry, "cargo")->mapToGlobal(QPoint(10, 10)))
                            << QStringLiteral("click") << QStringLiteral("1")));
            QTRY_VERIFY_WITH_TIMEOUT(forms_->hasAdvertencia() && forms_->advertenciaForm().isVisible(), kStateWait);
            QVERIFY(QTest::qWaitForWindowActive(&forms_->advertenciaForm(), kStateWait));
            auto *box = control<QLineEdit>(forms_->advertenciaForm(), "codcargo");
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), box, kStateWait);
            QVERIFY(xdotool({QStringLiteral("type"), code}));
            QTRY_COMPARE_WITH_TIMEOUT(box->text(), code, kStateWait);
        }();
        return forms_->advertenciaForm();
    }

    // Where the window manager has put a window's frame, fresh from the
    // window system (QWidget keeps the frame of the last move).
    static QRect outerRect(QWidget *window)
    {
        return window->windowHandle() ? window->windowHandle()->frameGeometry() : window->frameGeometry();
    }

    // Shows the data-entry form with its frame standing where `where` puts
    // it in the available area, framed and in front.
    pagarel::forms::ingreso &entryStandingAt(const QString &where)
    {
        pagarel::forms::ingreso &entry = forms_->ingresoForm();
        [&] {
            entry.showInFront();
            QVERIFY(QTest::qWaitForWindowActive(&entry, kStateWait));
            QTRY_VERIFY_WITH_TIMEOUT(frameExtents(&entry).top() > 0, kStateWait);
            const QRect area = entry.screen()->availableGeometry();
            const QSize outer = outerRect(&entry).size();
            QPoint at = area.topLeft();
            if (where == QLatin1String("middle"))
                at = area.center() - QPoint(outer.width() / 2, outer.height() / 2);
            else if (where == QLatin1String("bottom right"))
                at = area.bottomRight() - QPoint(outer.width() - 1, outer.height() - 1);
            entry.move(at);
            QTRY_COMPARE_WITH_TIMEOUT(outerRect(&entry).topLeft(), at, kStateWait);
        }();
        return entry;
    }

private slots:
    void initTestCase()
    {
        if (!noDesktop_.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no X server with a window manager could start here: ") + noDesktop_));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        pagarel::forms::installLook();
        pagarel::installQtSpanish();
        pagarel::forms::installAccessibility();
    }

    void init() { forms_ = std::make_unique<FormSet>(); }

    void cleanup() { forms_.reset(); }

    // The scroll bar is the window's outer height less 400 twips, title bar
    // and borders included: at the first showing, after "Volver" and a new
    // receipt, and after every change of the outer size, frame changes too.
    void scrollBarFollowsTheFrame()
    {
        Haberes &h = showFramedReceipt(fx::twentySixRowReceipt());
        checkBar(h);
        screenshot(QStringLiteral("receipt-first-showing"));
        if (QTest::currentTestFailed())
            return;

        QVERIFY(xdotool(at(control(h, "Volver")->mapToGlobal(QPoint(20, 15)))
                        << QStringLiteral("click") << QStringLiteral("1")));
        QTRY_VERIFY_WITH_TIMEOUT(!h.isVisible(), kStateWait);
        showFramedReceipt(fx::twelveRowReceipt());
        checkBar(h);

        // The user makes the window taller, then shorter.
        for (const int height : {700, 480}) {
            QVERIFY(resizeWindow(h, height));
            QTRY_COMPARE_WITH_TIMEOUT(h.height(), height, kStateWait);
            checkBar(h);
        }

        // The window manager takes the frame away and gives it back; the
        // window itself stays where it is.
        const QMargins framed = frameExtents(&h);
        QVERIFY(windowManagerKey(h, QStringLiteral("super+F1")));
        QTRY_VERIFY_WITH_TIMEOUT(frameExtents(&h).top() < framed.top(), kStateWait);
        const QMargins bare = frameExtents(&h);
        auto *bar = control<QScrollBar>(h, "movedor");
        QTRY_COMPARE_WITH_TIMEOUT(bar->height(), barHeightFor(h.height() + bare.top() + bare.bottom()), kStateWait);
        QVERIFY(windowManagerKey(h, QStringLiteral("super+F1")));
        QTRY_COMPARE_WITH_TIMEOUT(frameExtents(&h), framed, kStateWait);
        checkBar(h);

        // Maximised and back.
        QVERIFY(windowManagerKey(h, QStringLiteral("super+F2")));
        QTRY_VERIFY_WITH_TIMEOUT(h.height() > 700, kStateWait);
        checkBar(h);
        QVERIFY(windowManagerKey(h, QStringLiteral("super+F2")));
        QTRY_COMPARE_WITH_TIMEOUT(h.height(), 480, kStateWait);
        checkBar(h);

        // A window shorter than 400 twips outside leaves no scroll bar, never a negative one.
        QVERIFY(resizeWindow(h, 1));
        QTRY_VERIFY_WITH_TIMEOUT(h.height() < 20, kStateWait);
        const QMargins frame = frameExtents(&h);
        QTRY_COMPARE_WITH_TIMEOUT(bar->height(), barHeightFor(h.height() + frame.top() + frame.bottom()), kStateWait);
        QVERIFY(bar->height() >= 0);
    }

    // Each form opens wholly inside the available area of its screen, at its
    // designed size, wherever the data-entry form stands.
    void formsOpenInsideTheScreen_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("entryAt");
        for (const char *where : {"middle", "bottom right", "top left"}) {
            for (const char *form : {"Haberes", "advertencia", "error"})
                QTest::addRow("%s, entry %s", form, where) << QString::fromLatin1(form) << QString::fromLatin1(where);
        }
    }
    void formsOpenInsideTheScreen()
    {
        QFETCH(QString, form);
        QFETCH(QString, entryAt);
        pagarel::forms::ingreso &entry = entryStandingAt(entryAt);
        if (QTest::currentTestFailed())
            return;

        QWidget *opened = nullptr;
        if (form == QLatin1String("advertencia")) {
            control<QPushButton>(entry, "cargo")->click();
            opened = &forms_->advertenciaForm();
        } else if (form == QLatin1String("error")) {
            control<QPushButton>(entry, "Command1")->click();
            opened = &forms_->errorForm();
        } else {
            control<QPushButton>(entry, "horasmedio")->click();
            control<QPushButton>(entry, "Command1")->click();
            opened = &forms_->haberesForm();
        }
        const QSize designed = opened->size();
        QVERIFY(QTest::qWaitForWindowExposed(opened, kStateWait));
        QTRY_VERIFY_WITH_TIMEOUT(frameExtents(opened).top() > 0, kStateWait);
        QTRY_VERIFY_WITH_TIMEOUT(opened->isActiveWindow(), kStateWait);
        screenshot(QStringLiteral("opens-%1-entry-%2")
                       .arg(form, QString(entryAt).replace(QLatin1Char(' '), QLatin1Char('-'))));

        // The program asked for its place: the window manager did not choose it.
        const QString hints = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(opened->winId()),
                                                            QStringLiteral("WM_NORMAL_HINTS")});
        static const QRegularExpression asked(QStringLiteral("specified location: (-?\\d+), (-?\\d+)"));
        const QRegularExpressionMatch place = asked.match(hints);
        QVERIFY2(place.hasMatch(), qPrintable(hints));

        const QRect area = opened->screen()->availableGeometry();
        QVERIFY(area.contains(QRect(QPoint(place.captured(1).toInt(), place.captured(2).toInt()), designed)));
        QTRY_VERIFY2_WITH_TIMEOUT(area.contains(outerRect(opened)),
                                  qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 outside %6x%7")
                                                 .arg(form)
                                                 .arg(outerRect(opened).x())
                                                 .arg(outerRect(opened).y())
                                                 .arg(outerRect(opened).width())
                                                 .arg(outerRect(opened).height())
                                                 .arg(area.width())
                                                 .arg(area.height())),
                                  kStateWait);
        QCOMPARE(opened->size(), designed);
    }

    // A long position name wraps in carsel, over Label11, and is read on screen.
    void longNameOnScreen()
    {
        const pagarel::Receipt receipt = fx::longNameReceipt();
        Haberes &h = showFramedReceipt(receipt);
        auto *carsel = control<QLabel>(h, "carsel");
        auto *label11 = control<QLabel>(h, "Label11");
        QCOMPARE(carsel->text(), qs(receipt.carsel));
        const QRect overlap = carsel->geometry() & label11->geometry();
        QVERIFY(!overlap.isEmpty());
        const QPoint topLeft = h.mapToGlobal(overlap.topLeft());
        const QImage own =
            carsel->grab(overlap.translated(-carsel->pos())).toImage().convertToFormat(QImage::Format_RGB32);
        const auto onScreen = [&] {
            return h.screen()
                ->grabWindow(0, topLeft.x(), topLeft.y(), overlap.width(), overlap.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        QCOMPARE(onScreen().size(), own.size());
        // Once painted, the screen shows carsel's second line where it covers Label11.
        QTRY_VERIFY_WITH_TIMEOUT(onScreen() == own, kStateWait);
        screenshot(QStringLiteral("receipt-long-name"));
    }

    // Turning the wheel over a closed list box that does not have the
    // keyboard focus changes nothing and gives it no focus; with the focus,
    // the wheel chooses and the form follows.
    void wheelOverTheListBoxes()
    {
        pagarel::forms::ingreso &entry = forms_->ingresoForm();
        entry.showInFront();
        QVERIFY(QTest::qWaitForWindowActive(&entry, kStateWait));
        auto *docente = control<QLineEdit>(entry, "Docente");
        auto *zona = control<QComboBox>(entry, "zona");
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), docente, kStateWait);

        WheelCount zonaWheel(zona);
        QVERIFY(xdotool(at(zona->mapToGlobal(zona->rect().center()))
                        << QStringLiteral("click") << QStringLiteral("5") << QStringLiteral("click")
                        << QStringLiteral("5")));
        QTRY_VERIFY_WITH_TIMEOUT(zonaWheel.count >= 2, kStateWait);
        QCOMPARE(zona->currentIndex(), -1);
        QCOMPARE(entry.payInput().zona, -1);
        QCOMPARE(QApplication::focusWidget(), docente);

        // Clicked into, the box has the focus, and the wheel may choose.
        QVERIFY(xdotool(at(zona->mapToGlobal(QPoint(20, zona->height() / 2)))
                        << QStringLiteral("click") << QStringLiteral("1")));
        QTRY_VERIFY_WITH_TIMEOUT(zona->hasFocus(), kStateWait);
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("5")}));
        QTRY_COMPARE_WITH_TIMEOUT(zona->currentIndex(), 0, kStateWait);
        QCOMPARE(entry.payInput().zona, 0);

        // The name list on the selection form, a position chosen by its code.
        pagarel::forms::advertencia &selection = typeCodeOnSelection(entry, QStringLiteral("734"));
        if (QTest::currentTestFailed())
            return;
        auto *code = control<QLineEdit>(selection, "codcargo");
        const int row = *PositionCatalogue::findByCode("734");
        auto *names = control<QComboBox>(selection, "cargox");
        QCOMPARE(names->currentIndex(), row);

        WheelCount namesWheel(names);
        QVERIFY(xdotool(at(names->mapToGlobal(names->rect().center()))
                        << QStringLiteral("click") << QStringLiteral("5") << QStringLiteral("click")
                        << QStringLiteral("4") << QStringLiteral("click") << QStringLiteral("4")));
        QTRY_VERIFY_WITH_TIMEOUT(namesWheel.count >= 3, kStateWait);
        QCOMPARE(names->currentIndex(), row);
        QCOMPARE(code->text(), QStringLiteral("734"));
        QCOMPARE(selection.selectedCargo().row, std::optional<int>(row));
        QCOMPARE(QApplication::focusWidget(), code);

        QVERIFY(xdotool(at(names->mapToGlobal(QPoint(40, names->height() / 2)))
                        << QStringLiteral("click") << QStringLiteral("1")));
        QTRY_VERIFY_WITH_TIMEOUT(names->hasFocus(), kStateWait);
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("5")}));
        QTRY_COMPARE_WITH_TIMEOUT(names->currentIndex(), row + 1, kStateWait);
        QCOMPARE(code->text(), qs(PositionCatalogue::rowAt(row + 1).code));
    }

    // The open name list: the arrow keys choose as they move, the pointer
    // passing over the entries does not.
    void openNameListWithKeysAndPointer()
    {
        pagarel::forms::ingreso &entry = forms_->ingresoForm();
        entry.showInFront();
        QVERIFY(QTest::qWaitForWindowActive(&entry, kStateWait));
        pagarel::forms::advertencia &selection = typeCodeOnSelection(entry, QStringLiteral("813"));
        if (QTest::currentTestFailed())
            return;
        auto *code = control<QLineEdit>(selection, "codcargo");
        const int row = *PositionCatalogue::findByCode("813");

        auto *names = control<QComboBox>(selection, "cargox");
        QVERIFY(xdotool(at(names->mapToGlobal(QPoint(names->width() - 8, names->height() / 2)))
                        << QStringLiteral("click") << QStringLiteral("1")));
        QAbstractItemView *list = names->view();
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), kStateWait);
        QTRY_COMPARE_WITH_TIMEOUT(list->currentIndex().row(), row, kStateWait);

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Down")}));
        QTRY_COMPARE_WITH_TIMEOUT(code->text(), qs(PositionCatalogue::rowAt(row + 1).code), kStateWait);
        QVERIFY(QTest::qWaitForWindowExposed(list->window(), kStateWait));
        screenshot(QStringLiteral("name-list-open"));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down")}));
        QTRY_COMPARE_WITH_TIMEOUT(code->text(), qs(PositionCatalogue::rowAt(row + 3).code), kStateWait);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Up")}));
        QTRY_COMPARE_WITH_TIMEOUT(code->text(), qs(PositionCatalogue::rowAt(row + 2).code), kStateWait);
        QCOMPARE(control<QLineEdit>(selection, "punbas")->text(), qs(PositionCatalogue::rowAt(row + 2).basicPoints));
        QCOMPARE(names->currentText(), qs(PositionCatalogue::rowAt(row + 2).name));
        QVERIFY(list->isVisible());

        // The pointer goes over the first and the last entry in view.
        const QRect view = list->viewport()->rect();
        for (const QPoint &over : {QPoint(30, view.top() + 4), QPoint(30, view.bottom() - 4)}) {
            const int other = list->indexAt(over).row();
            QVERIFY(other >= 0 && other != row + 2);
            QVERIFY(xdotool(at(list->viewport()->mapToGlobal(over))));
            QTRY_COMPARE_WITH_TIMEOUT(list->currentIndex().row(), other, kStateWait);
            // Whatever the move set off has run once the events are out.
            QCoreApplication::processEvents();
            QCOMPARE(code->text(), qs(PositionCatalogue::rowAt(row + 2).code));
        }
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTRY_VERIFY_WITH_TIMEOUT(!list->isVisible(), kStateWait);
        QCOMPARE(code->text(), qs(PositionCatalogue::rowAt(row + 2).code));
        QCOMPARE(names->currentIndex(), row + 2);
        QCOMPARE(selection.selectedCargo().row, std::optional<int>(row + 2));
    }

    // One drag of the thumb is one change of the scroll bar, on release.
    void thumbDragIsOneChange()
    {
        Haberes &h = showFramedReceipt(fx::twentySixRowReceipt());
        auto *bar = control<QScrollBar>(h, "movedor");
        QCOMPARE(bar->value(), 100);
        QCOMPARE(h.frameHeightTwips(), qint64(12000));
        const QPoint grab = bar->mapToGlobal(fx::thumbOf(bar).center());
        QVERIFY(xdotool(at(grab) << QStringLiteral("mousedown") << QStringLiteral("1")));
        QTRY_VERIFY_WITH_TIMEOUT(bar->isSliderDown(), kStateWait);
        int last = bar->sliderPosition();
        for (int step = 1; step <= 8; ++step) {
            QVERIFY(xdotool(at(grab + QPoint(0, 25 * step))));
            QTRY_VERIFY_WITH_TIMEOUT(bar->sliderPosition() > last, kStateWait);
            last = bar->sliderPosition();
            QCOMPARE(h.frameHeightTwips(), qint64(12000));
            QCOMPARE(h.frameTopTwips(), 0);
        }
        screenshot(QStringLiteral("receipt-thumb-dragged"));
        QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isSliderDown(), kStateWait);
        const int v = bar->value();
        QCOMPARE(v, last);
        QVERIFY(v > 100);
        QCOMPARE(h.frameHeightTwips(), qint64(12000 + v));
        QCOMPARE(h.frameTopTwips(), 100 - v);
        QCOMPARE(control(h, "sosten")->y(), px(100 - v));
        screenshot(QStringLiteral("receipt-thumb-released"));
    }
};

int main(int argc, char **argv)
{
    // The desktop first: QApplication connects to the display it names.
    pagarel::test::XSession desktop;
    std::string why;
    const bool started = desktop.start(PAGAREL_OPENBOX_RC, &why);
    if (!started)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    pagarel::test::pinTestLocale();
    int status = 0;
    {
        QApplication app(argc, argv);
        TestDesktop test(started ? QString() : QString::fromStdString(why));
        status = QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_desktop.moc"
