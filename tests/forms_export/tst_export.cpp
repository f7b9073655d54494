// The receipt form beyond the printer, offscreen: the context menu wherever
// the user right-clicks (but in the comment box), the menu key, the three
// shortcuts, "Copiar como texto", and "Guardar como PDF…" with its file
// dialog, which blocks no other form, and its write errors.

// Mouse events through the window system, as a user's: that is where a right
// click becomes a context menu and where a modal dialog blocks a window.
#define QTEST_QPA_MOUSE_HANDLING

#include "accessibility.h"
#include "form_controls.h"
#include "formset.h"
#include "haberes.h"
#include "ingreso.h"
#include "look.h"
#include "pdf_pages.h"
#include "qtspanish.h"
#include "receipt_fixtures.h"
#include "receipt_menu.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>

using pagarel::forms::FormSet;
using pagarel::forms::Haberes;
namespace fx = pagarel::test;

namespace
{

// The exact entries, in order, that every right click on the receipt form must show and that the
// accessible menu must expose; the first three positions are also the item indices
// menuItemsDoWhatTheySay clicks through menu->actions().
const QStringList kMenuTexts = {QStringLiteral("Imprimir"), QStringLiteral("Guardar como PDF…"),
                                QStringLiteral("Copiar como texto"), QStringLiteral("Cotejar con el recibo real…")};

// Returns an empty array when the file cannot be opened, so a missing file makes a
// startsWith("%PDF-") check fail instead of stopping the run.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed open or a short write aborts the whole run with qFatal, so no test goes on with a
// half-prepared file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Lists hidden files whose names start with ".pagarel-"; the save tests expect this list to be
// empty after a save, meaning nothing of that kind was left beside the target.
QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".pagarel-*")}, QDir::Files | QDir::Hidden);
}

// Root is not stopped by a folder's permissions; for the length of this
// object it is, like anybody else (the permission-bypassing capabilities
// leave the effective set). Nothing changes for other users.
class WithoutPermissionBypass
{
public:
    // capget with pid 0 in the header reads the calling thread's sets; if it fails, the object
    // changes nothing and changed_ stays false, so the destructor restores nothing either.
    WithoutPermissionBypass()
    {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        // Version 3 spreads the 64 capability bits over two 32-bit words; only word 0 is edited
        // because the three capabilities cleared have numbers below 32.
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // Only the effective set is narrowed; the permitted set keeps these bits, which is what
        // lets the destructor raise them again.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        // Records whether capset took, so the destructor restores only a change that really
        // happened.
        changed_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutPermissionBypass()
    {
        if (changed_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    // Copying is deleted because each copy would restore the saved sets again on destruction.
    WithoutPermissionBypass(const WithoutPermissionBypass &) = delete;
    WithoutPermissionBypass &operator=(const WithoutPermissionBypass &) = delete;

private:
    // Version 3 header with pid 0, meaning the calling thread in both capget and capset.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    // The sets as they were before construction, both words; the destructor writes them back
    // unchanged.
    __user_cap_data_struct saved_[2]{};
    bool changed_ = false;
};

// Files may grow to this size only, as on a disk that is nearly full.
class FileSizeLimit
{
public:
    // Lowers only the soft RLIMIT_FSIZE to bytes; for example, with the 8192 used by saveErrors, a
    // write that would take a file past 8192 bytes fails.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN); // a failed write instead of a killed process
        // Starts from the saved limits so the hard limit stays as it was, which lets the
        // destructor raise the soft limit back.
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes both changes: the saved limit first, then the SIGXFSZ handler that was in place
    // before construction.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // Copying is deleted because two copies would each restore the limit and the handler.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    // The limits in force before construction.
    rlimit saved_{};
    // The handler that std::signal replaced with SIG_IGN, put back by the destructor.
    void (*previousHandler_)(int) = nullptr;
};

// What the user does in the dialog: types a name (a whole path will do) and presses "Guardar".
void typeFileName(QFileDialog *dialog, const QString &path)
{
    // fileNameEdit is the object name Qt gives the name field of its widget-based file dialog;
    // without it the run stops with qFatal rather than dereferencing a null pointer.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!name)
        qFatal("the file dialog has no name field");
    name->setText(path);
    // accept() is virtual, so QFileDialog's own accept runs and reads the typed name as a press on
    // "Guardar" would, including its check for an existing file.
    static_cast<QDialog *>(dialog)->accept();
}

} // namespace

// init gives each test a new FormSet with the receipt form shown, active and hooked to numbered
// files, and a clipboard holding "sentinel"; cleanup destroys the forms, so only dir_ and its
// files carry over from one test to the next.
class TestExport : public QObject
{
    Q_OBJECT

private:
    // Owns every form; form_ points into it and must be cleared no later than this is reset.
    std::unique_ptr<FormSet> forms_;
    // Not owned: the receipt form inside forms_.
    Haberes *form_ = nullptr;
    // The receipt on display; the copy tests compare the clipboard with text built from it.
    pagarel::Receipt receipt_;
    // Created once for the whole run and shared by all tests, so files printed or saved by earlier
    // tests stay in it.
    QTemporaryDir dir_;
    // Counts prints made through the default printer hook; init resets it, so a test's first print
    // is expected as print-1.pdf.
    int prints_ = 0;
    // Counts calls to askPdfPath and numbers the names it returns.
    int asked_ = 0;
    // The path the last askPdfPath call returned, so a test can read back the file the save wrote.
    QString lastSaved_;

    // Looks up a named child of the form through the fixtures' ctl; T defaults to QWidget.
    template <typename T = QWidget> T *control(const QString &name) const
    {
        return pagarel::test::ctl<T>(*form_, name);
    }
    // Actions are looked up by object name, like any other control.
    QAction *action(const char *name) const { return control<QAction>(QLatin1String(name)); }

    // Prints go to numbered PDF files; "Guardar como PDF…" asks for numbered names.
    void useFileHooks()
    {
        Haberes::PrintHooks hooks;
        hooks.defaultPrinter = fx::numberedPdfPrinter(dir_.path(), prints_);
        // Stands in for the file dialog: ignores the parent and the suggested name and returns
        // dir_/saved-N.pdf, so the first save in a test gives saved-1.pdf because init resets
        // asked_.
        hooks.askPdfPath = [this](QWidget *, const QString &) {
            lastSaved_ = dir_.filePath(QStringLiteral("saved-%1.pdf").arg(++asked_));
            return lastSaved_;
        };
        form_->setPrintHooks(hooks);
    }

    // Shows receipt_ and makes the form the active window again, so the key clicks that follow
    // reach it.
    void showActive()
    {
        form_->ShowReceipt(receipt_);
        activate();
    }

    // As a click on the receipt form does, after another window had the focus.
    void activate()
    {
        form_->activateWindow();
        // A QVERIFY inside this helper returns only from activate(); the failure is recorded, but
        // the calling test goes on.
        QVERIFY(QTest::qWaitForWindowActive(form_));
    }

private slots:
    void initTestCase()
    {
        // Standard locations point at test folders for the run, not at the user's own.
        QStandardPaths::setTestModeEnabled(true);
        // Installed once, before init creates any form, so every form in every test is built with
        // this look, the Spanish Qt texts and the accessibility support.
        pagarel::forms::installLook();
        pagarel::installQtSpanish();
        pagarel::forms::installAccessibility();
        QVERIFY(dir_.isValid());
    }

    void init()
    {
        // A new FormSet per test, so no form state carries over between tests.
        forms_ = std::make_unique<FormSet>();
        form_ = &forms_->haberesForm();
        receipt_ = fx::twelveRowReceipt();
        // Resetting both counters restarts the numbered file names at 1.
        prints_ = asked_ = 0;
        // The hooks are in place before the form is shown, so no print or save can reach a real
        // printer or dialog.
        useFileHooks();
        showActive();
        // Known clipboard content; a test that expects no copy checks that it is still "sentinel".
        QGuiApplication::clipboard()->setText(QStringLiteral("sentinel"));
    }

    void cleanup()
    {
        // Open menus and popups are closed first; form_ is cleared before forms_ is reset, so
        // nothing points into a destroyed FormSet.
        fx::closePopups();
        form_ = nullptr;
        forms_.reset();
    }

    // Texts and shortcuts of the four actions, including Ctrl+R for "Cotejar con el recibo real…",
    // which the other tests never trigger.
    void theMenuOffersFourActions()
    {
        QCOMPARE(action("accionImprimir")->text(), kMenuTexts[0]);
        QCOMPARE(action("accionGuardarPdf")->text(), kMenuTexts[1]);
        QCOMPARE(action("accionCopiarTexto")->text(), kMenuTexts[2]);
        QCOMPARE(action("accionImprimir")->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        QCOMPARE(action("accionGuardarPdf")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(action("accionCopiarTexto")->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
        QCOMPARE(action("accionCotejar")->text(), kMenuTexts[3]);
        QCOMPARE(action("accionCotejar")->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
        // Nothing new on the form itself: the menu is the only way in besides the keys.
        QCOMPARE(form_->findChildren<QPushButton *>().size(), 3);
    }

    void rightClickAnywhereOpensTheMenu_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QPoint>("at"); // within the target; null: its centre
        // For rows with no target the point is in form coordinates, on a spot the data names as
        // being outside the child widgets.
        QTest::newRow("empty form, watermark strip") << QString() << QPoint(20, 500);
        QTest::newRow("empty form, below the buttons") << QString() << QPoint(700, 460);
        QTest::newRow("receipt frame") << QStringLiteral("sosten") << QPoint(300, 520);
        QTest::newRow("row code") << QStringLiteral("cod(0)") << QPoint();
        QTest::newRow("row concept") << QStringLiteral("Label19(5)") << QPoint();
        QTest::newRow("amount") << QStringLiteral("thaberes") << QPoint();
        QTest::newRow("teacher's name") << QStringLiteral("docente") << QPoint(10, 10);
        QTest::newRow("heading") << QStringLiteral("Label3") << QPoint();
        QTest::newRow("read-only code box") << QStringLiteral("numcargo") << QPoint();
        QTest::newRow("read-only points box") << QStringLiteral("punbasicos") << QPoint();
        QTest::newRow("date box") << QStringLiteral("Text10") << QPoint();
        QTest::newRow("note") << QStringLiteral("Text1") << QPoint();
        QTest::newRow("button") << QStringLiteral("Volver") << QPoint();
        QTest::newRow("scroll bar") << QStringLiteral("movedor") << QPoint(5, 200);
    }

    void rightClickAnywhereOpensTheMenu()
    {
        QFETCH(QString, target);
        QFETCH(QPoint, at);
        // An empty target name stands for the form itself.
        QWidget *w = target.isEmpty() ? static_cast<QWidget *>(form_) : control(target);
        QVERIFY(w->isVisible());
        // A null point, (0,0), selects the centre, so no row can ask for a click at the very
        // corner of its target.
        const QPoint local = at.isNull() ? w->rect().center() : at;
        // Thanks to QTEST_QPA_MOUSE_HANDLING the click goes through the window system, which is
        // where Qt turns it into a context menu event.
        QTest::mouseClick(w, Qt::RightButton, {}, local);
        // openPopup from the fixtures yields the popup that is open, or null when none is.
        QMenu *menu = fx::openPopup();
        QVERIFY2(menu, "a menu came up");
        QCOMPARE(menu->objectName(), QStringLiteral("menuRecibo"));
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text();
        // The same four texts in the same order, and nothing else.
        QCOMPARE(texts, kMenuTexts);
        // At the pointer: its top or bottom edge where the click was, and
        // across it unless the screen's edge pushed it aside; on the screen.
        const QPoint click = w->mapToGlobal(local);
        // The menu's geometry and the click point are put into the message, so a failed check
        // shows where each one was.
        const QRect g = menu->geometry();
        const QString where = QStringLiteral("menu at %1,%2 %3x%4, click at %5,%6")
                                  .arg(g.x())
                                  .arg(g.y())
                                  .arg(g.width())
                                  .arg(g.height())
                                  .arg(click.x())
                                  .arg(click.y());
        // A 2-pixel tolerance on the edge nearest the click: the top edge when the menu opened
        // downward, the bottom edge when it opened upward near the screen's foot; with a click at
        // y=500, a top at 498 to 502 passes.
        QVERIFY2(qAbs(g.top() - click.y()) <= 2 || qAbs(g.bottom() - click.y()) <= 2, qPrintable(where));
        // Across it: the click's x lies within the menu's left and right edges, give or take 2
        // pixels.
        QVERIFY2(click.x() >= g.left() - 2 && click.x() <= g.right() + 2, qPrintable(where));
        QVERIFY2(menu->screen()->geometry().contains(g), qPrintable(where));
        // Escape closes it and nothing happened.
        QTest::keyClick(menu, Qt::Key_Escape);
        // Escape closes the menu without triggering any entry.
        QVERIFY(!menu->isVisible());
        // No print was made and the clipboard still holds "sentinel", so Escape triggered nothing.
        QCOMPARE(prints_, 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("sentinel"));
    }

    void commentBoxKeepsItsOwnMenu()
    {
        // Text11 is the comment box, a QLineEdit; its right click must open the line edit's own
        // menu.
        auto *comment = control<QLineEdit>(QStringLiteral("Text11"));
        QTest::mouseClick(comment, Qt::RightButton, {}, QPoint(20, 20));
        QMenu *menu = fx::openPopup();
        QVERIFY2(menu, "the text box's own menu came up");
        QVERIFY(menu->objectName() != QStringLiteral("menuRecibo"));
        // menuRecibo exists as a child of the form even while hidden, so the lookup succeeds and
        // the check is only on visibility.
        QVERIFY(!control<QMenu>(QStringLiteral("menuRecibo"))->isVisible());
    }

    void menuKeyOpensTheMenu_data()
    {
        QTest::addColumn<QString>("focus");
        // ours: whether the menu that comes up is expected to be menuRecibo.
        QTest::addColumn<bool>("ours");
        QTest::newRow("on a button") << QStringLiteral("Volver") << true;
        QTest::newRow("on a read-only box") << QStringLiteral("numcargo") << true;
        QTest::newRow("on the scroll bar") << QStringLiteral("movedor") << true;
        QTest::newRow("in the comment box") << QStringLiteral("Text11") << false;
    }

    void menuKeyOpensTheMenu()
    {
        QFETCH(QString, focus);
        QFETCH(bool, ours);
        QWidget *w = control(focus);
        w->setFocus(Qt::OtherFocusReason);
        // Confirms the focus really moved, since the keyboard event below is meant for the focus
        // widget.
        QCOMPARE(QApplication::focusWidget(), w);
        // What the window system makes of the menu key: a keyboard context
        // menu event for the focus widget, at its middle.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, w->rect().center(), w->mapToGlobal(w->rect().center()));
        // Sent synchronously, so the popup is open by the time openPopup looks for it.
        QApplication::sendEvent(w, &event);
        QMenu *menu = fx::openPopup();
        QVERIFY(menu);
        // For the comment box the menu must be one other than menuRecibo, as with a right click.
        QCOMPARE(menu->objectName() == QStringLiteral("menuRecibo"), ours);
    }

    void menuItemsDoWhatTheySay_data()
    {
        // Index into menu->actions(); the fourth entry, Cotejar, is not clicked here.
        QTest::addColumn<int>("item");
        QTest::newRow("Imprimir") << 0;
        QTest::newRow("Guardar como PDF…") << 1;
        QTest::newRow("Copiar como texto") << 2;
    }

    void menuItemsDoWhatTheySay()
    {
        QFETCH(int, item);
        // The same form point as the first data row of rightClickAnywhereOpensTheMenu.
        QTest::mouseClick(form_, Qt::RightButton, {}, QPoint(20, 500));
        QMenu *menu = fx::openPopup();
        QVERIFY(menu);
        QAction *a = menu->actions().at(item);
        // A left click at the centre of the item's rectangle, as a user would.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        QVERIFY(!menu->isVisible());
        // Each item has exactly its own effect: item 0 one print and no path asked for, item 1 one
        // path asked for and no print, item 2 neither.
        QCOMPARE(prints_, item == 0 ? 1 : 0);
        QCOMPARE(asked_, item == 1 ? 1 : 0);
        // The first print in a test lands in print-1.pdf, since init reset the counter.
        if (item == 0)
            QVERIFY(contents(dir_.filePath(QStringLiteral("print-1.pdf"))).startsWith("%PDF-"));
        if (item == 1)
            QVERIFY(contents(lastSaved_).startsWith("%PDF-"));
        // The clipboard changes only for item 2; any other item leaves "sentinel".
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 item == 2 ? fx::receiptAsText(receipt_, *form_) : QStringLiteral("sentinel"));
    }

    void menuIsAccessible()
    {
        QTest::mouseClick(form_, Qt::RightButton, {}, QPoint(20, 500));
        QMenu *menu = fx::openPopup();
        QVERIFY(menu);
        // The accessible view of the popup, as assistive tools would read it.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::PopupMenu);
        // Exactly one accessible child per entry, with the names in the order of kMenuTexts.
        QCOMPARE(iface->childCount(), kMenuTexts.size());
        for (int i = 0; i < kMenuTexts.size(); ++i) {
            QCOMPARE(iface->child(i)->role(), QAccessible::MenuItem);
            QCOMPARE(iface->child(i)->text(QAccessible::Name), kMenuTexts[i]);
        }
    }

    void shortcuts_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("effect"); // print, save, copy, own copy
        // Six focus targets times three keys give 18 rows; only Ctrl+C in Text11 differs, copying
        // the comment box's own selection.
        for (const char *focus : {"Volver", "Imprimir", "numcargo", "Text10", "movedor", "Text11"}) {
            const bool comment = QByteArray(focus) == "Text11";
            QTest::addRow("Ctrl+P, focus on %s", focus) << focus << int(Qt::Key_P) << "print";
            QTest::addRow("Ctrl+S, focus on %s", focus) << focus << int(Qt::Key_S) << "save";
            QTest::addRow("Ctrl+C, focus on %s", focus) << focus << int(Qt::Key_C) << (comment ? "own copy" : "copy");
        }
    }

    void shortcuts()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(QString, effect);
        auto *comment = control<QLineEdit>(QStringLiteral("Text11"));
        // The comment box gets text so that it has something to copy and so the last check can
        // show no shortcut changed it.
        comment->setText(QStringLiteral("Para presentar"));
        QWidget *w = control(focus);
        w->setFocus(Qt::OtherFocusReason);
        // Text10 and Text11 both get a selection; in Text10 Ctrl+C still copies the receipt, in
        // Text11 it copies the selection.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->selectAll(); // something of its own to copy
        // Sent to the focus widget with Ctrl held.
        QTest::keyClick(w, Qt::Key(key), Qt::ControlModifier);
        // One print only for Ctrl+P and one path asked for only for Ctrl+S, whatever had the
        // focus.
        QCOMPARE(prints_, effect == QLatin1String("print") ? 1 : 0);
        QCOMPARE(asked_, effect == QLatin1String("save") ? 1 : 0);
        const QString clip = QGuiApplication::clipboard()->text();
        // "copy" expects the receipt text, "own copy" the comment box's selection; print and save
        // must leave "sentinel".
        if (effect == QLatin1String("copy"))
            QCOMPARE(clip, fx::receiptAsText(receipt_, *form_));
        else if (effect == QLatin1String("own copy"))
            QCOMPARE(clip, QStringLiteral("Para presentar"));
        else
            QCOMPARE(clip, QStringLiteral("sentinel"));
        // No shortcut, Ctrl+C in the comment box included, changed the comment box's text.
        QCOMPARE(comment->text(), QStringLiteral("Para presentar"));
    }

    void copyAsTextIsTheAlignedReceiptOnScreen()
    {
        // Copied from Volver, a button, so Ctrl+C there copies the receipt as text.
        QTest::keyClick(control(QStringLiteral("Volver")), Qt::Key_C, Qt::ControlModifier);
        const QString text = QGuiApplication::clipboard()->text();
        // Line-by-line checks need the text split on newlines.
        const QStringList lines = text.split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("Haberes Septiembre 08"));
        QCOMPARE(lines.at(1), QStringLiteral("Recibo de sueldos de: Gómez, María Inés"));
        // For each filled row, its code starts a line and is followed by a space, and its amount
        // text appears somewhere in the text.
        for (int i = 0; i < receipt_.rowIndex; ++i) {
            const auto &row = receipt_.rows[std::size_t(i)];
            const QString code = fx::qs(row.code);
            // Requiring a newline before the code and a space after it keeps a match inside
            // another number from counting.
            QVERIFY2(text.contains(QLatin1Char('\n') + code + QLatin1Char(' ')), qPrintable(code));
            QVERIFY(text.contains(QString::fromStdString(row.amountText.str())));
        }
        // The three totals must appear as their str() texts.
        for (const auto *total : {&receipt_.thaberes, &receipt_.tdescuentos, &receipt_.liquido})
            QVERIFY(text.contains(QString::fromStdString(total->str())));
        // The date the form shows, the same as on paper.
        QCOMPARE(lines.at(lines.size() - 2), control<QLineEdit>(QStringLiteral("Text10"))->text());

        // The next receipt is the one copied next.
        receipt_ = fx::hoursReceipt();
        // Shows the second receipt on the same form, then copies again; the text must be rebuilt
        // from it, not left from the first.
        showActive();
        QTest::keyClick(control(QStringLiteral("Volver")), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), fx::receiptAsText(receipt_, *form_));
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("Ruiz, Pablo")));
    }

    void savedPageIsThePrintedPage()
    {
        // Ctrl+P then Ctrl+S in the same test, giving print-1.pdf and a saved file named by
        // askPdfPath.
        QTest::keyClick(control(QStringLiteral("Volver")), Qt::Key_P, Qt::ControlModifier);
        QTest::keyClick(control(QStringLiteral("Volver")), Qt::Key_S, Qt::ControlModifier);
        const QString printedPdf = dir_.filePath(QStringLiteral("print-1.pdf"));
        // Each file's page is turned into an image by the fixtures' pageImage, the second argument
        // being derived from that file's path.
        const QImage printed = fx::pageImage(printedPdf, printedPdf + QStringLiteral("-page"));
        const QImage saved = fx::pageImage(lastSaved_, lastSaved_ + QStringLiteral("-page"));
        QVERIFY(!printed.isNull());
        QCOMPARE(saved.size(), printed.size());
        // Pixel-for-pixel equality of the two pages.
        QVERIFY2(saved == printed, "the same drawing on the same sheet");
        // And it is the receipt: ink where the first row is.
        int ink = 0;
        // The box x 90 to 119, y 49 to 65 is 30 by 17, 510 pixels; more than 10 with gray below
        // 128 counts as ink.
        for (int y = 49; y < 66; ++y)
            for (int x = 90; x < 120; ++x)
                ink += qGray(saved.pixel(x, y)) < 128;
        QVERIFY(ink > 10);
    }

    void savingLeavesTheScreenAsItWas()
    {
        // The form's window colour as designed, 00 80 80.
        const QColor design(0x00, 0x80, 0x80);
        QCOMPARE(form_->palette().color(QPalette::Window), design);
        control(QStringLiteral("Volver"))->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control(QStringLiteral("Volver")), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(contents(lastSaved_).startsWith("%PDF-"));
        QCOMPARE(form_->palette().color(QPalette::Window), design);
        // A pixel of the grabbed form checks what is painted on screen after the save, not just
        // the palette.
        QCOMPARE(form_->grab().toImage().pixelColor(4, 400), design);
        // After the save the same controls are shown and hidden as before it.
        for (const char *n : {"Volver", "Imprimir", "Salir", "Text1", "Text12"})
            QVERIFY2(control(QLatin1String(n))->isVisible(), n);
        for (const char *n : {"Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8", "Text9"})
            QVERIFY2(!control(QLatin1String(n))->isVisible(), n);
        // The focus is back on Volver, where it was before Ctrl+S.
        QCOMPARE(form_->focusWidget(), control(QStringLiteral("Volver")));
        // Printing still turns it lighter, as it always has.
        QTest::keyClick(control(QStringLiteral("Volver")), Qt::Key_P, Qt::ControlModifier);
        // Unlike saving, printing changes the window colour, to 00 C0 C0.
        QCOMPARE(form_->palette().color(QPalette::Window), QColor(0x00, 0xC0, 0xC0));
    }

    void saveErrors_data()
    {
        // kind selects the setup in saveErrors; reason is the expected end of the message, %1
        // taking the folder.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // %1: the folder
        QTest::newRow("folder missing") << "missing"
                                        << "la carpeta «%1» no existe";
        QTest::newRow("folder not writable") << "read-only"
                                             << "no hay permiso para escribir en la carpeta «%1»";
        QTest::newRow("file larger than allowed") << "limit"
                                                  << "el archivo supera el tamaño que se permite escribir";
        QTest::newRow("disk full") << "full"
                                   << "no queda lugar en el disco";
        QTest::newRow("a folder by that name") << "folder"
                                               << "ese nombre es el de una carpeta";
    }

    void saveErrors()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // Its own scratch folder per row, so no row sees another's files or permissions.
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QString folder = scratch.path();
        QString target = QDir(folder).filePath(QStringLiteral("recibo.pdf"));
        // Content the target holds before the save; a failed save must leave it unchanged.
        const QByteArray before = "a receipt saved last month";
        // Set up only by some kinds; held in unique_ptr so they can be released right after the
        // save.
        std::unique_ptr<WithoutPermissionBypass> asUser;
        std::unique_ptr<FileSizeLimit> limit;
        bool mounted = false;

        if (kind == QLatin1String("missing")) {
            // A folder two levels below one that exists, neither level created.
            folder = QDir(folder).filePath(QStringLiteral("no/such"));
            target = QDir(folder).filePath(QStringLiteral("recibo.pdf"));
        } else if (kind == QLatin1String("read-only")) {
            // The old file exists, then the folder becomes read-only and the permission bypass is
            // dropped, so even root is refused.
            writeFile(target, before);
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
            asUser = std::make_unique<WithoutPermissionBypass>();
        } else if (kind == QLatin1String("limit")) {
            writeFile(target, before);
            // Only the soft limit is lowered to 8192 bytes while the save runs.
            limit = std::make_unique<FileSizeLimit>(8192);
        } else if (kind == QLatin1String("full")) {
            // A 16 KiB disk of its own, in a mount namespace of this thread alone.
            if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                QSKIP("a small disk of its own needs root and a mount namespace");
            // A 16 KiB tmpfs mounted over the scratch folder, hiding what the folder held.
            QVERIFY(::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=16k,mode=0755") == 0);
            mounted = true;
            // The old file is written on the small disk and takes part of its 16 KiB.
            writeFile(target, before);
        } else if (kind == QLatin1String("folder")) {
            // A folder named recibo.pdf where the file should go.
            QVERIFY(QDir().mkpath(target));
        }

        Haberes::PrintHooks hooks;
        // Captures target by reference; it outlives every call the save makes.
        hooks.askPdfPath = [&](QWidget *, const QString &) { return target; };
        form_->setPrintHooks(hooks);
        QTest::keyClick(control(QStringLiteral("Volver")), Qt::Key_S, Qt::ControlModifier);
        // Limit and capabilities are restored right after the save, so the checks below read files
        // under normal conditions.
        limit.reset();
        asUser.reset();

        // The failure message is a child of the form named printFailure.
        auto *box = form_->findChild<QMessageBox *>(QStringLiteral("printFailure"));
        QVERIFY(box);
        QVERIFY(box->isVisible());
        // Non-modal, so the message blocks no window.
        QCOMPARE(box->windowModality(), Qt::NonModal);
        // Both the target and the folder appear with native separators; for "missing" the folder
        // is the one that does not exist.
        QCOMPARE(box->text(), QStringLiteral("No se pudo guardar el archivo PDF «%1»: %2.")
                                  .arg(QDir::toNativeSeparators(target), reason.arg(QDir::toNativeSeparators(folder))));
        // Nothing half-written: the old file as it was, no temporary file beside it.
        if (kind != QLatin1String("missing")) {
            QCOMPARE(leftovers(folder), QStringList());
            // For "folder" the target is a folder, with no contents to compare.
            if (kind != QLatin1String("folder"))
                QCOMPARE(contents(target), before);
        }
        QVERIFY(form_->isVisible());
        // A lazy detach, so the tmpfs goes even if something still refers to it.
        if (mounted)
            ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
        ::chmod(QFile::encodeName(scratch.path()).constData(), 0755);
    }

    void replacingAFileKeepsNothingElse()
    {
        // A file that already exists in dir_, holding "old".
        const QString target = dir_.filePath(QStringLiteral("again.pdf"));
        writeFile(target, "old");
        Haberes::PrintHooks hooks;
        hooks.askPdfPath = [&](QWidget *, const QString &) { return target; };
        form_->setPrintHooks(hooks);
        QTest::keyClick(control(QStringLiteral("Volver")), Qt::Key_S, Qt::ControlModifier);
        // Replaced by the new PDF, not appended to.
        QVERIFY(contents(target).startsWith("%PDF-"));
        // The new file is readable by others.
        QCOMPARE(QFileInfo(target).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);
        // No leftover file with the ".pagarel-" prefix in dir_.
        QCOMPARE(leftovers(dir_.path()), QStringList());
    }

    void fileDialogBlocksNoOtherForm()
    {
        // The system hooks bring up the real file dialog instead of the numbered paths.
        form_->setPrintHooks(Haberes::systemPrintHooks());
        // The data-entry form is shown first, then the receipt form is shown and made active
        // again, so Ctrl+S reaches it.
        auto &entry = forms_->ingresoForm();
        entry.show();
        showActive();

        QTest::keyClick(control(QStringLiteral("Volver")), Qt::Key_S, Qt::ControlModifier);
        auto *dialog = form_->findChild<QFileDialog *>(QStringLiteral("dialogoPdf"));
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // Window-modal: it blocks only the window it belongs to.
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // Suggested name: "recibo-" plus today's date in ISO format, plus ".pdf".
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
                 QStringLiteral("recibo-%1.pdf").arg(QDate::currentDate().toString(Qt::ISODate)));
        QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("Guardar"));
        // Qt's own words in it are Spanish too (with Debian's Qt translations installed).
        auto *files = dialog->findChild<QAbstractItemView *>(QStringLiteral("treeView"));
        QVERIFY(files);
        // The first column header of Qt's own file list must be Spanish.
        QCOMPARE(files->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nombre"));

        // The data-entry form takes clicks meanwhile; the receipt form does not.
        auto *iosper = entry.findChild<QAbstractButton *>(QStringLiteral("Iosper"));
        QVERIFY(iosper);
        const bool wasOn = iosper->isChecked();
        QTest::mouseClick(iosper, Qt::LeftButton);
        // The click toggled it, so the data-entry form still took clicks.
        QCOMPARE(iosper->isChecked(), !wasOn);
        QTest::mouseClick(control(QStringLiteral("Volver")), Qt::LeftButton);
        // The receipt form stays visible after the click on Volver, the dialog having kept the
        // click from reaching it.
        QVERIFY2(form_->isVisible(), "the dialog keeps the receipt form for itself");

        const QString target = dir_.filePath(QStringLiteral("chosen")); // ".pdf" is added
        typeFileName(dialog, target);
        // Waits until the dialog no longer exists as a child, not merely until it is hidden.
        QVERIFY(QTest::qWaitFor([&] { return !form_->findChild<QFileDialog *>(QStringLiteral("dialogoPdf")); }));
        QVERIFY(contents(target + QStringLiteral(".pdf")).startsWith("%PDF-"));

        // The same name again: asked in Spanish, kept on "Cancelar", replaced on "Reemplazar".
        writeFile(target + QStringLiteral(".pdf"), "mine");
        // Two rounds on the same file: "cancelar" must leave "mine", so the "reemplazar" round
        // still starts from an existing file.
        for (const char *button : {"cancelar", "reemplazar"}) {
            // The dialog and the question took activation, so the form is made active again before
            // each Ctrl+S.
            activate();
            QTest::keyClick(control(QStringLiteral("Volver")), Qt::Key_S, Qt::ControlModifier);
            dialog = form_->findChild<QFileDialog *>(QStringLiteral("dialogoPdf"));
            QVERIFY(dialog);
            typeFileName(dialog, target + QStringLiteral(".pdf"));
            auto *ask = form_->findChild<QMessageBox *>(QStringLiteral("reemplazarPdf"));
            QVERIFY(ask);
            QVERIFY(ask->isVisible());
            // The question names the file only, without its folder.
            QCOMPARE(ask->text(), QStringLiteral("El archivo «chosen.pdf» ya existe. ¿Querés reemplazarlo?"));
            // The answer buttons are found by object name.
            QTest::mouseClick(ask->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
            QVERIFY(QTest::qWaitFor([&] { return !form_->findChild<QMessageBox *>(QStringLiteral("reemplazarPdf")); }));
            if (QByteArray(button) == "cancelar")
                QCOMPARE(contents(target + QStringLiteral(".pdf")), QByteArray("mine"));
            else
                QVERIFY(contents(target + QStringLiteral(".pdf")).startsWith("%PDF-"));
        }

        // Cancelled: nothing written.
        activate();
        // A name is typed, then the dialog is rejected; the file must not be created.
        QTest::keyClick(control(QStringLiteral("Volver")), Qt::Key_S, Qt::ControlModifier);
        dialog = form_->findChild<QFileDialog *>(QStringLiteral("dialogoPdf"));
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
            ->setText(dir_.filePath(QStringLiteral("never.pdf")));
        dialog->reject();
        QVERIFY(QTest::qWaitFor([&] { return !form_->findChild<QFileDialog *>(QStringLiteral("dialogoPdf")); }));
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("never.pdf"))));
    }
};

int main(int argc, char **argv)
{
    // The locale is pinned before QApplication is built.
    pagarel::test::pinTestLocale();
    QApplication app(argc, argv);
    TestExport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_export.moc"
