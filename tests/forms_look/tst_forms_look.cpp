// How the four forms look. Each form, in each of its main states, is drawn
// offscreen and compared pixel by pixel with a picture stored beside this
// file; the pictures were taken from the forms as they looked when their look
// was last meant to change. A change of the look is a change of the pictures,
// made on purpose:
//
//   PAGAREL_LOOK_UPDATE=1 ctest -R forms_look_es_AR
//
// rewrites them. On a mismatch the drawn picture and a map of the differing
// pixels go to look-failures/ in the build tree.

#include "accessibility.h"
#include "advertencia.h"
#include "error.h"
#include "form_controls.h"
#include "formset.h"
#include "haberes.h"
#include "ingreso.h"
#include "look.h"
#include "qtspanish.h"
#include "receipt_fixtures.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <memory>

using namespace pagarel::forms;
namespace fx = pagarel::test;

using pagarel::test::ctl;
using pagarel::test::typeKeys;

namespace
{

// What counts as the same picture. Text and the logo are anti-aliased, and
// an anti-aliased edge may come out a shade off when the same shape is drawn
// through another path; so a pixel counts as different only when one of its
// channels is more than kChannelTolerance away, and a picture may have up to
// kMaxDifferentPixels such pixels. A moved edge, a changed colour or a
// missing line gives far more.
constexpr int kChannelTolerance = 24;
constexpr int kMaxDifferentPixels = 8;

struct Difference {
    int pixels = 0;
    QImage map; // differing pixels in red over a faded copy of the reference
};

Difference compare(const QImage &actual, const QImage &reference)
{
    Difference d;
    d.map = reference.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < reference.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
        auto *m = reinterpret_cast<QRgb *>(d.map.scanLine(y));
        for (int x = 0; x < reference.width(); ++x) {
            const int delta = std::max({std::abs(qRed(a[x]) - qRed(r[x])), std::abs(qGreen(a[x]) - qGreen(r[x])),
                                        std::abs(qBlue(a[x]) - qBlue(r[x]))});
            if (delta > kChannelTolerance) {
                ++d.pixels;
                m[x] = qRgb(255, 0, 0);
            } else {
                const int grey = 128 + qGray(r[x]) / 2;
                m[x] = qRgb(grey, grey, grey);
            }
        }
    }
    return d;
}

} // namespace

class FormsLookTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FormSet> forms;
    QTemporaryDir printed;

    ingreso &entry() { return forms->ingresoForm(); }
    QWidget &adv() { return forms->advertenciaForm(); }

    void click(QWidget &form, const char *name) { QTest::mouseClick(ctl(form, name), Qt::LeftButton); }
    void type(QWidget &form, const char *name, const QString &text)
    {
        QLineEdit *edit = ctl<QLineEdit>(form, name);
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        if (!edit->text().isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        typeKeys(edit, text);
    }
    void chooseZone(int index)
    {
        auto *zona = ctl<QComboBox>(entry(), "zona");
        zona->setCurrentIndex(index);
        emit zona->activated(index);
    }
    void showEntry()
    {
        entry().showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(&entry()));
    }
    // Puts a receipt on Haberes as "Calcular" does, with a fixed moment.
    Haberes &receipt(const pagarel::Receipt &r)
    {
        Haberes &form = forms->haberesForm();
        form.ShowReceipt(r);
        return form;
    }

    // Sets up one state and returns the form to picture.
    QWidget *setUp(const QString &state);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsWithoutThePrintService();
    void screenshots_data();
    void screenshots();
    void noStyleSheets();
    void contextMenus_data();
    void contextMenus();
    void refusalButtonIsSpanish();
    void fileDialogIsSpanish();
    void comboListScrollBars_data();
    void comboListScrollBars();
    void toolTips();
    void desktopFontAfterTheForms();
    void lookTablesNameRealControls();
    void unknownNameIsReported_data();
    void unknownNameIsReported();
};

void FormsLookTest::initTestCase()
{
    const QString pinned = pagarel::test::pinTestLocale();
    QCOMPARE(QLocale::system().name(), pinned);
    installLook();
    pagarel::installQtSpanish();
    installAccessibility();
    // A steady text cursor: a blinking one would be caught on or off.
    QApplication::setCursorFlashTime(0);
    QVERIFY(printed.isValid());
}

void FormsLookTest::init()
{
    forms = std::make_unique<FormSet>();
}

void FormsLookTest::cleanup()
{
    forms.reset();
}

QWidget *FormsLookTest::setUp(const QString &state)
{
    showEntry();
    if (state == QLatin1String("ingreso-start"))
        return &entry();
    if (state == QLatin1String("ingreso-position")) {
        type(entry(), "Docente", QStringLiteral("Pérez, Ana María"));
        click(entry(), "cargo");
        click(adv(), "codcargo");
        QTest::keyClicks(ctl(adv(), "codcargo"), "734");
        click(adv(), "Command1");
        click(entry(), "Option3");
        chooseZone(1);
        click(entry(), "Iosper");
        click(entry(), "APORTEJUB");
        click(entry(), "transporte");
        type(entry(), "cantkm", QStringLiteral("120"));
        return &entry();
    }
    if (state == QLatin1String("ingreso-hours")) {
        click(entry(), "horasmedio");
        type(entry(), "numerohorasmed", QStringLiteral("20"));
        type(entry(), "numhorascod06", QStringLiteral("12,5"));
        click(entry(), "opincentivo");
        click(entry(), "inasist");
        click(entry(), "hijos");
        click(entry(), "conyuge");
        click(entry(), "Option12");
        click(entry(), "Seguro3011");
        chooseZone(4);
        type(entry(), "dinasist", QStringLiteral("2"));
        return &entry();
    }
    if (state == QLatin1String("ingreso-tab")) {
        // Keyboard focus on a push-button-look option.
        QTest::keyClick(ctl(entry(), "Docente"), Qt::Key_Tab);
        return &entry();
    }
    if (state == QLatin1String("advertencia-start")) {
        click(entry(), "cargo");
        return &adv();
    }
    if (state == QLatin1String("advertencia-position")) {
        click(entry(), "cargo");
        click(adv(), "codcargo");
        QTest::keyClicks(ctl(adv(), "codcargo"), "813");
        return &adv();
    }
    if (state == QLatin1String("advertencia-tab-to-name") || state == QLatin1String("advertencia-tab-to-listo")) {
        click(entry(), "cargo");
        click(adv(), "codcargo");
        QTest::keyClicks(ctl(adv(), "codcargo"), "734");
        QTest::keyClick(ctl(adv(), "codcargo"), Qt::Key_Tab);
        if (state.endsWith(QLatin1String("listo")))
            ctl(adv(), "Command1")->setFocus(Qt::TabFocusReason);
        return &adv();
    }
    if (state == QLatin1String("advertencia-no-match")) {
        click(entry(), "cargo");
        click(adv(), "codcargo");
        QTest::keyClicks(ctl(adv(), "codcargo"), "60");
        return &adv();
    }
    if (state == QLatin1String("haberes-12-rows")) {
        Haberes &form = receipt(fx::twelveRowReceipt());
        type(form, "Text11", QStringLiteral("Cobrado"));
        return &form;
    }
    if (state == QLatin1String("haberes-tab")) {
        Haberes &form = receipt(fx::twelveRowReceipt());
        type(form, "Text11", QStringLiteral("Cobrado"));
        QTest::keyClick(ctl(form, "Text11"), Qt::Key_Tab);
        return &form;
    }
    if (state == QLatin1String("haberes-26-rows"))
        return &receipt(fx::twentySixRowReceipt());
    if (state == QLatin1String("haberes-hours"))
        return &receipt(fx::hoursReceipt());
    if (state == QLatin1String("haberes-after-print")) {
        Haberes &form = receipt(fx::twelveRowReceipt());
        const QString folder = printed.path();
        Haberes::PrintHooks hooks;
        hooks.defaultPrinter = [folder]() {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(QDir(folder).filePath(QStringLiteral("recibo.pdf")));
            return printer;
        };
        form.setPrintHooks(hooks);
        click(form, "Imprimir");
        return &form;
    }
    if (state == QLatin1String("error")) {
        click(entry(), "Command1");
        return &forms->errorForm();
    }
    qFatal("no state %s", qPrintable(state));
}

// The print service's library, and the TLS, Kerberos and Avahi libraries it
// brings (some 3 MiB), come with the first print, not with the forms. Run
// before anything here prints.
void FormsLookTest::startsWithoutThePrintService()
{
    showEntry();
    forms->haberesForm().ShowReceipt(fx::twelveRowReceipt());
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(!mapped.isEmpty());
    QVERIFY2(!mapped.contains("libcups.so"), "libcups is loaded before any print");
}

void FormsLookTest::screenshots_data()
{
    QTest::addColumn<QString>("state");
    for (const char *state :
         {"ingreso-start", "ingreso-position", "ingreso-hours", "ingreso-tab", "advertencia-start",
          "advertencia-position", "advertencia-tab-to-name", "advertencia-tab-to-listo", "advertencia-no-match",
          "haberes-12-rows", "haberes-tab", "haberes-26-rows", "haberes-hours", "haberes-after-print", "error"})
        QTest::newRow(state) << QString::fromLatin1(state);
}

void FormsLookTest::screenshots()
{
    if (QLocale::system().name() != QLatin1String("es_AR"))
        QSKIP("the pictures show es_AR numbers");
    QFETCH(QString, state);
    QWidget *form = setUp(state);
    QVERIFY(form->isVisible());
    // The pointer rests on the form's bare background, so nothing is hovered.
    QTest::mouseMove(form, QPoint(1, 1));
    QCoreApplication::processEvents();
    const QImage actual = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString file = state + QStringLiteral(".png");

    if (qEnvironmentVariableIntValue("PAGAREL_LOOK_UPDATE")) {
        QVERIFY(actual.save(QDir(QStringLiteral(PAGAREL_LOOK_REFERENCE_DIR)).filePath(file)));
        return;
    }
    QImage reference(QDir(QStringLiteral(PAGAREL_LOOK_REFERENCE_DIR)).filePath(file));
    QVERIFY2(!reference.isNull(), qPrintable(QStringLiteral("no stored picture ") + file));
    reference = reference.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(actual.size(), reference.size());
    const Difference d = compare(actual, reference);
    if (d.pixels > kMaxDifferentPixels) {
        const QDir failures(QStringLiteral(PAGAREL_LOOK_FAILURE_DIR));
        QDir().mkpath(failures.path());
        actual.save(failures.filePath(state + QStringLiteral("-actual.png")));
        d.map.save(failures.filePath(state + QStringLiteral("-diff.png")));
    }
    QVERIFY2(d.pixels <= kMaxDifferentPixels, qPrintable(QStringLiteral("%1 pixels differ from %2 (see %3)")
                                                             .arg(d.pixels)
                                                             .arg(file, QStringLiteral(PAGAREL_LOOK_FAILURE_DIR))));
}

// The look lives in palettes, fonts and the style: no control carries a
// style sheet, which would also spill into its popups.
void FormsLookTest::noStyleSheets()
{
    QVERIFY(qApp->styleSheet().isEmpty());
    showEntry();
    forms->haberesForm().ShowReceipt(fx::twelveRowReceipt());
    for (QWidget *form : {static_cast<QWidget *>(&entry()), &adv(), static_cast<QWidget *>(&forms->haberesForm()),
                          static_cast<QWidget *>(&forms->errorForm())}) {
        QList<QWidget *> all = form->findChildren<QWidget *>();
        all.prepend(form);
        for (QWidget *w : all) {
            QVERIFY2(w->styleSheet().isEmpty(), qPrintable(w->objectName()));
            QCOMPARE(w->style(), QApplication::style());
        }
    }
}

// Right-clicking a text box of any form opens Qt's menu in Spanish, drawn as
// the desktop draws menus, not in the box's colours.
void FormsLookTest::contextMenus_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QColor>("boxColour");
    QTest::addColumn<QStringList>("mustShow");
    const QStringList qtMenu = {QStringLiteral("Copiar"), QStringLiteral("Seleccionar todo")};
    const QColor field(0xC0, 0xFF, 0xC0);
    QTest::newRow("ingreso.Docente") << "ingreso"
                                     << "Docente" << field << qtMenu;
    QTest::newRow("ingreso.porcantig") << "ingreso"
                                       << "porcantig" << field << qtMenu;
    QTest::newRow("ingreso.zona") << "ingreso"
                                  << "zona" << field << qtMenu;
    QTest::newRow("advertencia.codcargo") << "advertencia"
                                          << "codcargo" << field << qtMenu;
    QTest::newRow("advertencia.cargox") << "advertencia"
                                        << "cargox" << QColor(0x80, 0xFF, 0x80) << qtMenu;
    QTest::newRow("Haberes.Text11") << "Haberes"
                                    << "Text11" << QColor(Qt::white) << qtMenu;
    // The receipt's read-only boxes open the receipt's own menu.
    QTest::newRow("Haberes.punbasicos") << "Haberes"
                                        << "punbasicos" << QColor(Qt::white)
                                        << QStringList{QStringLiteral("Imprimir"), QStringLiteral("Copiar como texto")};
}

void FormsLookTest::contextMenus()
{
    QFETCH(QString, form);
    QFETCH(QString, box);
    QFETCH(QColor, boxColour);
    QFETCH(QStringList, mustShow);
    showEntry();
    QWidget *f = &entry();
    if (form == QLatin1String("advertencia")) {
        click(entry(), "cargo");
        f = &adv();
    } else if (form == QLatin1String("Haberes")) {
        f = &receipt(fx::twelveRowReceipt());
    }
    QWidget *target = f->findChild<QWidget *>(box);
    QVERIFY(target);
    if (auto *combo = qobject_cast<QComboBox *>(target))
        target = combo->lineEdit();
    auto *edit = qobject_cast<QLineEdit *>(target);
    QVERIFY(edit);
    QCOMPARE(edit->palette().color(QPalette::Base), boxColour);

    const QPoint at = edit->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    const auto closeMenu = qScopeGuard([menu] { menu->close(); });

    const QStringList spanish = {QStringLiteral("Deshacer"),
                                 QStringLiteral("Rehacer"),
                                 QStringLiteral("Cortar"),
                                 QStringLiteral("Copiar"),
                                 QStringLiteral("Pegar"),
                                 QStringLiteral("Borrar"),
                                 QStringLiteral("Seleccionar todo"),
                                 QStringLiteral("Imprimir"),
                                 QStringLiteral("Guardar como PDF…"),
                                 QStringLiteral("Copiar como texto"),
                                 QStringLiteral("Cotejar con el recibo real…")};
    QStringList shown;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const QString text = action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        QVERIFY2(spanish.contains(text), qPrintable(QStringLiteral("not Spanish: ") + action->text()));
        shown << text;
    }
    for (const QString &item : mustShow)
        QVERIFY2(shown.contains(item), qPrintable(item));

    // The desktop's palette and font, not the box's.
    const QPalette desktop = QApplication::palette(menu);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::WindowText,
                                     QPalette::Text, QPalette::ButtonText})
        QCOMPARE(menu->palette().color(role), desktop.color(role));
    QCOMPARE(menu->font(), QApplication::font(menu));
    // On screen, too: no pixel of the menu has the box's colour (where the
    // box has a colour of its own, not the desktop's white).
    if (boxColour != desktop.color(QPalette::Base)) {
        const QImage drawn = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int boxColoured = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                boxColoured += drawn.pixelColor(x, y) == boxColour ? 1 : 0;
        QCOMPARE(boxColoured, 0);
    }
}

// Qt's standard buttons read in Spanish: the refusal notice's button.
void FormsLookTest::refusalButtonIsSpanish()
{
    showEntry();
    click(entry(), "horasmedio");
    type(entry(), "numerohorasmed", QStringLiteral("veinte"));
    click(entry(), "Command1");
    auto *box = entry().findChild<QMessageBox *>(QStringLiteral("refusal"));
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    QVERIFY(ok);
    QCOMPARE(ok->text().remove(QLatin1Char('&')), QStringLiteral("Aceptar"));
}

// The PDF fall-back asks for a file with Qt's dialog where the desktop has none of its own.
void FormsLookTest::fileDialogIsSpanish()
{
    QFileDialog dialog(nullptr, QStringLiteral("Guardar el recibo como PDF"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList buttons;
    for (QDialogButtonBox *row : dialog.findChildren<QDialogButtonBox *>())
        for (QAbstractButton *b : row->buttons())
            buttons << b->text().remove(QLatin1Char('&'));
    QVERIFY2(buttons.contains(QStringLiteral("Guardar")), qPrintable(buttons.join(QLatin1Char(','))));
    QVERIFY2(buttons.contains(QStringLiteral("Cancelar")), qPrintable(buttons.join(QLatin1Char(','))));
    auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    QVERIFY(lookIn);
    QCOMPARE(lookIn->text(), QStringLiteral("Ver en:"));
}

// A combo box's list keeps the box's colours, its scroll bars are the desktop's.
void FormsLookTest::comboListScrollBars_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("cargox") << "cargox";
    QTest::newRow("zona") << "zona";
}

void FormsLookTest::comboListScrollBars()
{
    QFETCH(QString, box);
    showEntry();
    QWidget *form = &entry();
    if (box == QLatin1String("cargox")) {
        click(entry(), "cargo");
        form = &adv();
    }
    auto *combo = form->findChild<QComboBox *>(box);
    QVERIFY(combo);
    combo->showPopup();
    const auto closeList = qScopeGuard([combo] { combo->hidePopup(); });
    QAbstractItemView *list = combo->view();
    QVERIFY(list->isVisible());
    QCOMPARE(list->palette().color(QPalette::Base), combo->palette().color(QPalette::Base));
    const QPalette desktop = QApplication::palette();
    for (QScrollBar *bar : list->window()->findChildren<QScrollBar *>()) {
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::Light,
                                         QPalette::Dark, QPalette::Shadow, QPalette::WindowText})
            QCOMPARE(bar->palette().color(role), desktop.color(role));
    }
    if (box == QLatin1String("cargox"))
        QVERIFY(list->verticalScrollBar()->isVisible()); // 311 names need one
}

// A tool tip is the desktop's, whatever the colours of the control it explains.
void FormsLookTest::toolTips()
{
    showEntry();
    click(entry(), "cargo");
    QWidget *code = ctl(adv(), "codcargo");
    const QPoint at = code->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, code->mapToGlobal(at));
    QApplication::sendEvent(code, &help);
    QWidget *tip = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                tip = w;
        return tip != nullptr;
    }));
    QCOMPARE(static_cast<QLabel *>(tip)->text(), code->toolTip());
    QCOMPARE(tip->palette().color(QPalette::ToolTipBase), QToolTip::palette().color(QPalette::ToolTipBase));
    QCOMPARE(tip->palette().color(QPalette::ToolTipText), QToolTip::palette().color(QPalette::ToolTipText));
    QCOMPARE(tip->font(), QToolTip::font());
    QToolTip::hideText();
}

QTEST_MAIN(FormsLookTest)
#include "tst_forms_look.moc"

// Each form is made with its own font as the application's for the moment
// (look::BornInFormFont): afterwards the application's font is the desktop's
// again, every window made with the form (a list's popup) that has no font
// of its own has the desktop's, and so has a message box.
void FormsLookTest::desktopFontAfterTheForms()
{
    const QFont desktop = QGuiApplication::font();
    QVERIFY(desktop != entry().font());
    for (QWidget *form :
         std::initializer_list<QWidget *>{&entry(), &adv(), &forms->haberesForm(), &forms->errorForm()}) {
        QCOMPARE(QGuiApplication::font(), desktop);
        for (QWidget *w : form->findChildren<QWidget *>()) {
            if (w->isWindow() && !w->testAttribute(Qt::WA_SetFont))
                QVERIFY2(w->font() == QApplication::font(w),
                         qPrintable(form->objectName() + QLatin1Char('/') + w->metaObject()->className()));
        }
    }
    QMessageBox box;
    QCOMPARE(box.font(), QApplication::font(&box));
    QCOMPARE(QFont().family(), desktop.family());
}

// Every row of the four forms' look tables names a control of its form.
void FormsLookTest::lookTablesNameRealControls()
{
    forms->ingresoForm();
    forms->advertenciaForm();
    forms->haberesForm();
    forms->errorForm();
    QCOMPARE(pagarel::forms::look::unknownControls(), QStringList());
}

// A name that no control has is reported, in every build, not only in a
// debug build's assertion.
void FormsLookTest::unknownNameIsReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("unknown");
    QTest::newRow("a control") << QStringLiteral("caja") << false;
    QTest::newRow("the form itself") << QStringLiteral("prueba") << false;
    QTest::newRow("no such control") << QStringLiteral("Nadie") << true;
    QTest::newRow("another case") << QStringLiteral("Caja") << true;
    QTest::newRow("a control of another form") << QStringLiteral("Docente") << true;
}

void FormsLookTest::unknownNameIsReported()
{
    QFETCH(QString, name);
    QFETCH(bool, unknown);
    using namespace pagarel::forms::look;
    QWidget form;
    form.setObjectName(QStringLiteral("prueba"));
    auto *box = new QLineEdit(&form);
    box->setObjectName(QStringLiteral("caja"));
    const QByteArray latin = name.toLatin1();
    const ControlLook table[] = {{latin.constData(), {rgb(0xC0FFC0), kInherited, arial(9)}}};
    const QStringList before = unknownControls();
    if (unknown)
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("look: prueba/%1 has no control of that name").arg(name)));
    apply(&form, table);
    const QStringList added = unknownControls().mid(before.size());
    QCOMPARE(added, unknown ? QStringList{QStringLiteral("prueba/") + name} : QStringList());
    if (!unknown) {
        QWidget *dressed = name == QLatin1String("caja") ? static_cast<QWidget *>(box) : &form;
        QCOMPARE(dressed->palette().color(QPalette::Window), QColor(0xC0, 0xFF, 0xC0));
    }
}
