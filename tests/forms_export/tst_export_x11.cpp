// The receipt form's context menu and shortcuts under a real X server with a
// window manager (Xvfb and openbox, the desktop tests' XSession), driven by
// real input: xdotool moves the pointer and presses keys through the server,
// so the right click, the menu key and Ctrl+C reach the program as a user's do.
// A picture of the open menu is kept for people to look at.

#include "accessibility.h"
#include "form_controls.h"
#include "formset.h"
#include "haberes.h"
#include "ingreso.h"
#include "look.h"
#include "qtspanish.h"
#include "real_input.h"
#include "receipt_fixtures.h"
#include "receipt_menu.h"
#include "state_wait.h"
#include "x_session_main.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using pagarel::forms::FormSet;
using pagarel::forms::Haberes;
namespace fx = pagarel::test;

using pagarel::test::kStateWait;
using pagarel::test::pointAt;
using pagarel::test::xdotool;

namespace
{

// Handed to execUnderX in main and read by initTestCase, which skips every test in the case when
// it is not empty.
QString skipReason;

} // namespace

class TestExportX11 : public QObject
{
    Q_OBJECT

private:
    // Owns all the forms; it is rebuilt in init and dropped in cleanup, so each test starts with
    // new windows.
    std::unique_ptr<FormSet> forms_;
    // Points into forms_. It is valid only between init and cleanup and is set to null before
    // forms_ is reset, so it never dangles.
    Haberes *form_ = nullptr;
    // Kept so the clipboard checks can compare against receiptAsText of the same receipt that is
    // shown.
    pagarel::Receipt receipt_;
    // One temporary folder for the whole case; the numbered PDF printer and the save dialog both
    // write into it.
    QTemporaryDir dir_;
    // Set back to 0 in init and handed to numberedPdfPrinter; shortcutsFromTheKeyboard waits for
    // it to reach 1.
    int prints_ = 0;

    // Looks up a child of form_ by name through ctl, so it may be called only while a test's form
    // exists.
    template <typename T = QWidget> T *control(const QString &name) const
    {
        return pagarel::test::ctl<T>(*form_, name);
    }

private slots:
    void initTestCase()
    {
        if (!skipReason.isEmpty())
            QSKIP(qPrintable(skipReason));
        // xdotool input travels through the X server, so the test needs the xcb platform; under
        // any other platform the injected events would never arrive.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        pagarel::forms::installLook();
        pagarel::installQtSpanish();
        pagarel::forms::installAccessibility();
        QVERIFY(dir_.isValid());
    }

    void init()
    {
        forms_ = std::make_unique<FormSet>();
        form_ = &forms_->haberesForm();
        receipt_ = fx::twelveRowReceipt();
        prints_ = 0;
        Haberes::PrintHooks hooks;
        // Printing goes to numbered PDF files in dir_ instead of a real default printer.
        hooks.defaultPrinter = fx::numberedPdfPrinter(dir_.path(), prints_);
        form_->setPrintHooks(hooks);
        form_->ShowReceipt(receipt_);
        // Both the exposed wait and the active wait are needed before any xdotool key, or the
        // keystrokes could reach another window.
        QVERIFY(QTest::qWaitForWindowExposed(form_, kStateWait));
        QVERIFY(QTest::qWaitForWindowActive(form_, kStateWait));
    }

    void cleanup()
    {
        // Any popup still open is closed before the forms are destroyed, so a menu cannot carry
        // over into the next test.
        fx::closePopups();
        form_ = nullptr;
        forms_.reset();
    }

    void rightClickOpensTheMenuAtThePointer()
    {
        QMenu *menu = fx::rightClickReceipt(*form_);
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("menuRecibo"));
        QVERIFY(QTest::qWaitForWindowExposed(menu, kStateWait));
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text();
        QCOMPARE(texts,
                 (QStringList{QStringLiteral("Imprimir"), QStringLiteral("Guardar como PDF…"),
                              QStringLiteral("Copiar como texto"), QStringLiteral("Cotejar con el recibo real…")}));
        // Its top-left corner at the pointer, on top of the receipt.
        const QPoint pointer = QCursor::pos();
        // Allows a few pixels of offset in total: with the menu at 102,201 and the pointer at
        // 100,200 the distance is 2+1=3 and passes, but 102,203 gives 5 and fails.
        QVERIFY2((menu->geometry().topLeft() - pointer).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("menu at %1,%2, pointer at %3,%4")
                                .arg(menu->x())
                                .arg(menu->y())
                                .arg(pointer.x())
                                .arg(pointer.y())));
        // What is drawn at the pointer, once painted, is the menu, not the receipt's green.
        const auto under = [&] {
            // Grabs the whole screen (window id 0) and samples 30 px right of and 8 px below the
            // pointer, a point that falls inside an open menu.
            return QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixelColor(pointer + QPoint(30, 8));
        };
        // Polls until that pixel is no longer the receipt's green, because the menu may be mapped
        // before it is painted; on failure the message shows the colour that was seen.
        QTRY_VERIFY2_WITH_TIMEOUT(under() != QColor(0xC0, 0xFF, 0xC0), qPrintable(under().name()), kStateWait);
        const QString folder = QStringLiteral(PAGAREL_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        // Saves only the union of the form's frame and the menu rectangle, not the whole screen.
        QVERIFY(screen.copy(form_->frameGeometry().united(menu->geometry()))
                    .save(QDir(folder).filePath(QStringLiteral("haberes-menu-x11.png"))));

        // Choosing "Copiar como texto" with the pointer puts the receipt on the clipboard.
        const QPoint item = menu->mapToGlobal(menu->actionGeometry(menu->actions().at(2)).center());
        // Action index 2 is "Copiar como texto" in the list checked above; the pointer moves to
        // the centre of that action and clicks the left button.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(item.x()), QString::number(item.y()),
                         QStringLiteral("click"), QStringLiteral("1")}));
        // The menu closing is awaited first, so the clipboard check that follows runs after the
        // action fires.
        QVERIFY(QTest::qWaitFor([&] { return !menu->isVisible(); }, kStateWait));
        QVERIFY(QTest::qWaitFor(
            [&] { return QGuiApplication::clipboard()->text() == fx::receiptAsText(receipt_, *form_); }, kStateWait));
    }

    void commentBoxKeepsItsOwnMenu()
    {
        QVERIFY(pointAt(control(QStringLiteral("Text11")), QPoint(30, 30)));
        // Button 3 is the right button; the pointer was placed inside the comment box Text11 just
        // above.
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        QVERIFY(QTest::qWaitFor([] { return fx::openPopup() != nullptr; }, kStateWait));
        // The comment box must show a menu of its own, not the receipt menu.
        QVERIFY(fx::openPopup()->objectName() != QStringLiteral("menuRecibo"));
    }

    void menuKeyOpensTheMenu()
    {
        control(QStringLiteral("Volver"))->setFocus(Qt::OtherFocusReason);
        QVERIFY(pointAt(form_, QPoint(300, 200)));
        // The Menu key goes to the active receipt window and must open the same receipt menu that
        // the right click opens.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Menu")}));
        QVERIFY(QTest::qWaitFor([] { return fx::openPopup() != nullptr; }, kStateWait));
        QCOMPARE(fx::openPopup()->objectName(), QStringLiteral("menuRecibo"));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        // Waiting until no popup remains leaves the screen clear for cleanup.
        QVERIFY(QTest::qWaitFor([] { return fx::openPopup() == nullptr; }, kStateWait));
    }

    void fileDialogLeavesTheOtherFormsUsable()
    {
        // The data-entry form beside the receipt, as a user would arrange them.
        // Side by side: the receipt on the left, the data-entry form on the right.
        QWidget &entry = forms_->ingresoForm();
        // At x=1000 the entry form sits clear of the receipt at x=0. The wait below checks that
        // the frames do not overlap, so the later real click lands on the entry form and not on
        // the receipt or the dialog.
        entry.move(1000, 40);
        entry.show();
        QVERIFY(QTest::qWaitForWindowExposed(&entry, kStateWait));
        form_->move(0, 0);
        QVERIFY(
            QTest::qWaitFor([&] { return form_->frameGeometry().right() < entry.frameGeometry().left(); }, kStateWait));
        // The receipt is made active again so that Ctrl+S reaches it and not the entry form shown
        // just before.
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_, kStateWait));

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}));
        QFileDialog *dialog = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The dialog is looked up by its object name as a child of the receipt form.
                dialog = form_->findChild<QFileDialog *>(QStringLiteral("dialogoPdf"));
                return dialog && dialog->isVisible();
            },
            kStateWait));
        QVERIFY(QTest::qWaitForWindowExposed(dialog, kStateWait));
        const QString folder = QStringLiteral(PAGAREL_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(folder).filePath(QStringLiteral("haberes-save-dialog-x11.png"))));

        // A real click on the data-entry form goes through.
        auto *iosper = entry.findChild<QAbstractButton *>(QStringLiteral("Iosper"));
        QVERIFY(iosper);
        // The earlier state is recorded so the check works whether Iosper starts checked or
        // unchecked.
        const bool wasOn = iosper->isChecked();
        QVERIFY(pointAt(iosper, iosper->rect().center()));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY2(QTest::qWaitFor([&] { return iosper->isChecked() != wasOn; }, kStateWait),
                 "the data-entry form answers while the dialog is open");
        // The click on the other form must not have closed the dialog.
        QVERIFY(dialog->isVisible());

        // Back in the dialog: a name typed and Enter save the page.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QVERIFY(pointAt(name, name->rect().center()));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY(QTest::qWaitFor([&] { return name->hasFocus(); }, kStateWait));
        const QString target = dir_.filePath(QStringLiteral("desde-el-dialogo"));
        // Clears whatever name the dialog suggests before the path is typed.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")}));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), target}));
        // Return is sent only once the whole path is in the box, so a name that is only partly
        // typed cannot be saved.
        QVERIFY(QTest::qWaitFor([&] { return name->text() == target; }, kStateWait));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        // The file appears with ".pdf" added to the typed name.
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(target + QStringLiteral(".pdf")); }, kStateWait));
        QFile pdf(target + QStringLiteral(".pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file starts with these five bytes.
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
    }

    void shortcutsFromTheKeyboard()
    {
        control(QStringLiteral("numcargo"))->setFocus(Qt::OtherFocusReason);
        // Sets a known value first, so the wait below shows that Ctrl+C replaced it.
        QGuiApplication::clipboard()->setText(QStringLiteral("sentinel"));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")}));
        QVERIFY(QTest::qWaitFor(
            [&] { return QGuiApplication::clipboard()->text() == fx::receiptAsText(receipt_, *form_); }, kStateWait));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+p")}));
        // One Ctrl+P means exactly one print, and the first numbered file is print-1.pdf.
        QVERIFY(QTest::qWaitFor([&] { return prints_ == 1; }, kStateWait));
        QVERIFY(
            QTest::qWaitFor([&] { return QFile::exists(dir_.filePath(QStringLiteral("print-1.pdf"))); }, kStateWait));
    }
};

int main(int argc, char **argv)
{
    // Runs the test class under X with the openbox configuration, passing skipReason by reference.
    return pagarel::test::execUnderX<TestExportX11>(argc, argv, PAGAREL_OPENBOX_RC, skipReason);
}

#include "tst_export_x11.moc"
