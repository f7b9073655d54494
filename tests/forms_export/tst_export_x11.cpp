// The receipt form's context menu and shortcuts under a real X server with a
// window manager (Xvfb and openbox, started and stopped here), driven by real
// input: xdotool moves the pointer and presses keys through the server, so
// the right click, the menu key and Ctrl+C reach the program as a user's do.
// A picture of the open menu is kept for people to look at.

#include "appearance.h"
#include "formset.h"
#include "haberes.h"
#include "ingreso.h"
#include "qtspanish.h"
#include "receipt_fixtures.h"
#include "receipt_text.h"
#include "form_controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <memory>

using pagarel::forms::FormSet;
using pagarel::forms::Haberes;
namespace fx = pagarel::test;

namespace
{

bool onPath(const char *program)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(program)).size() > 0;
}

pid_t spawn(const std::vector<std::string> &argv, int keepFd = -1)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Quiet, and in a process group of its own.
        ::setpgid(0, 0);
        if (std::FILE *null = std::fopen("/dev/null", "w")) {
            ::dup2(::fileno(null), 1);
            ::dup2(::fileno(null), 2);
        }
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keepFd)
                ::close(fd);
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        ::usleep(100000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// An X server of the test's own, with openbox managing its windows.
class Desktop
{
public:
    ~Desktop()
    {
        stop(openbox_);
        stop(xvfb_);
    }

    // Empty on success, otherwise why there is no desktop.
    QString start(const QString &scratch)
    {
        for (const char *tool : {"Xvfb", "openbox", "xdotool"})
            if (!onPath(tool))
                return QStringLiteral("%1 is not installed (./dev installs it)").arg(QLatin1String(tool));
        int fds[2];
        if (::pipe(fds) != 0)
            return QStringLiteral("no pipe");
        xvfb_ = spawn(
            {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1200x24", "-nolisten", "tcp"}, fds[1]);
        ::close(fds[1]);
        char buf[32] = {};
        ssize_t n = 0;
        for (ssize_t r; (r = ::read(fds[0], buf + n, sizeof buf - 1 - std::size_t(n))) > 0;) {
            n += r;
            if (std::memchr(buf, '\n', std::size_t(n)))
                break;
        }
        ::close(fds[0]);
        if (n <= 0)
            return QStringLiteral("Xvfb did not start");
        display_ = QStringLiteral(":%1").arg(QString::fromLatin1(buf).trimmed());
        qputenv("DISPLAY", display_.toLatin1());

        // openbox runs its start-up command once it manages the screen.
        const QString ready = QDir(scratch).filePath(QStringLiteral("openbox-ready"));
        openbox_ = spawn({"openbox", "--sm-disable", "--startup", "touch " + ready.toStdString()});
        for (int i = 0; i < 100 && !QFile::exists(ready); ++i)
            ::usleep(100000);
        if (!QFile::exists(ready))
            return QStringLiteral("openbox did not start");
        return {};
    }

private:
    pid_t xvfb_ = -1;
    pid_t openbox_ = -1;
    QString display_;
};

QString skipReason;

// Real input through the X server.
bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

QMenu *openPopup()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

} // namespace

class TestExportX11 : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FormSet> forms_;
    Haberes *form_ = nullptr;
    pagarel::Receipt receipt_;
    QTemporaryDir dir_;
    int prints_ = 0;

    template <typename T = QWidget> T *control(const QString &name) const
    {
        return pagarel::test::ctl<T>(*form_, name);
    }

    void pointAt(QWidget *w, QPoint local)
    {
        const QPoint at = w->mapToGlobal(local);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}));
        QVERIFY(QTest::qWaitFor([&] { return QCursor::pos() == at; }, 5000));
    }

    QString receiptAsText() const
    {
        pagarel::Receipt r = receipt_;
        r.Text10 = control<QLineEdit>(QStringLiteral("Text10"))->text().toStdString();
        return QString::fromStdString(pagarel::receiptText(r));
    }

private slots:
    void initTestCase()
    {
        if (!skipReason.isEmpty())
            QSKIP(qPrintable(skipReason));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        pagarel::forms::installAppearance();
        pagarel::forms::installQtSpanish();
        QVERIFY(dir_.isValid());
    }

    void init()
    {
        forms_ = std::make_unique<FormSet>();
        form_ = &forms_->haberesForm();
        receipt_ = fx::twelveRowReceipt();
        prints_ = 0;
        Haberes::PrintHooks hooks;
        hooks.defaultPrinter = [this]() {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setPageSize(QPageSize(QPageSize::A4));
            printer->setOutputFileName(dir_.filePath(QStringLiteral("print-%1.pdf").arg(++prints_)));
            return printer;
        };
        form_->setPrintHooks(hooks);
        form_->ShowReceipt(receipt_);
        QVERIFY(QTest::qWaitForWindowExposed(form_));
        QVERIFY(QTest::qWaitForWindowActive(form_));
    }

    void cleanup()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        form_ = nullptr;
        forms_.reset();
    }

    void rightClickOpensTheMenuAtThePointer()
    {
        QWidget *frame = control(QStringLiteral("sosten"));
        pointAt(frame, QPoint(200, 140));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        QVERIFY(QTest::qWaitFor([] { return openPopup() != nullptr; }, 5000));
        QMenu *menu = openPopup();
        QCOMPARE(menu->objectName(), QStringLiteral("menuRecibo"));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text();
        QCOMPARE(texts, (QStringList{QStringLiteral("Imprimir"), QStringLiteral("Guardar como PDF…"),
                                     QStringLiteral("Copiar como texto")}));
        // Its top-left corner at the pointer, on top of the receipt.
        const QPoint pointer = QCursor::pos();
        QVERIFY2((menu->geometry().topLeft() - pointer).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("menu at %1,%2, pointer at %3,%4")
                                .arg(menu->x())
                                .arg(menu->y())
                                .arg(pointer.x())
                                .arg(pointer.y())));
        QTest::qWait(200);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        // What is drawn at the pointer is the menu, not the receipt's green.
        const QColor under = screen.pixelColor(pointer + QPoint(30, 8));
        QVERIFY2(under != QColor(0xC0, 0xFF, 0xC0), qPrintable(under.name()));
        const QString folder = QStringLiteral(PAGAREL_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        QVERIFY(screen.copy(form_->frameGeometry().united(menu->geometry()))
                    .save(QDir(folder).filePath(QStringLiteral("haberes-menu-x11.png"))));

        // Choosing "Copiar como texto" with the pointer puts the receipt on the clipboard.
        const QPoint item = menu->mapToGlobal(menu->actionGeometry(menu->actions().at(2)).center());
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(item.x()), QString::number(item.y()),
                         QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY(QTest::qWaitFor([&] { return !menu->isVisible(); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == receiptAsText(); }, 5000));
    }

    void commentBoxKeepsItsOwnMenu()
    {
        pointAt(control(QStringLiteral("Text11")), QPoint(30, 30));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        QVERIFY(QTest::qWaitFor([] { return openPopup() != nullptr; }, 5000));
        QVERIFY(openPopup()->objectName() != QStringLiteral("menuRecibo"));
    }

    void menuKeyOpensTheMenu()
    {
        control(QStringLiteral("Volver"))->setFocus(Qt::OtherFocusReason);
        pointAt(form_, QPoint(300, 200));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Menu")}));
        QVERIFY(QTest::qWaitFor([] { return openPopup() != nullptr; }, 5000));
        QCOMPARE(openPopup()->objectName(), QStringLiteral("menuRecibo"));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QVERIFY(QTest::qWaitFor([] { return openPopup() == nullptr; }, 5000));
    }

    void fileDialogLeavesTheOtherFormsUsable()
    {
        // The data-entry form beside the receipt, as a user would arrange them.
        // Side by side: the receipt on the left, the data-entry form on the right.
        QWidget &entry = forms_->ingresoForm();
        entry.move(1000, 40);
        entry.show();
        QVERIFY(QTest::qWaitForWindowExposed(&entry));
        form_->move(0, 0);
        QVERIFY(QTest::qWaitFor([&] { return form_->frameGeometry().right() < entry.frameGeometry().left(); }, 5000));
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_));

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}));
        QFileDialog *dialog = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                dialog = form_->findChild<QFileDialog *>(QStringLiteral("dialogoPdf"));
                return dialog && dialog->isVisible();
            },
            5000));
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(300);
        const QString folder = QStringLiteral(PAGAREL_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(folder).filePath(QStringLiteral("haberes-save-dialog-x11.png"))));

        // A real click on the data-entry form goes through.
        auto *iosper = entry.findChild<QAbstractButton *>(QStringLiteral("Iosper"));
        QVERIFY(iosper);
        const bool wasOn = iosper->isChecked();
        pointAt(iosper, iosper->rect().center());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY2(QTest::qWaitFor([&] { return iosper->isChecked() != wasOn; }, 5000),
                 "the data-entry form answers while the dialog is open");
        QVERIFY(dialog->isVisible());

        // Back in the dialog: a name typed and Enter save the page.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        pointAt(name, name->rect().center());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY(QTest::qWaitFor([&] { return name->hasFocus(); }, 5000));
        const QString target = dir_.filePath(QStringLiteral("desde-el-dialogo"));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")}));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), target}));
        QVERIFY(QTest::qWaitFor([&] { return name->text() == target; }, 5000));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(target + QStringLiteral(".pdf")); }, 10000));
        QFile pdf(target + QStringLiteral(".pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
    }

    void shortcutsFromTheKeyboard()
    {
        control(QStringLiteral("numcargo"))->setFocus(Qt::OtherFocusReason);
        QGuiApplication::clipboard()->setText(QStringLiteral("sentinel"));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")}));
        QVERIFY(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == receiptAsText(); }, 5000));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+p")}));
        QVERIFY(QTest::qWaitFor([&] { return prints_ == 1; }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(dir_.filePath(QStringLiteral("print-1.pdf"))); }, 5000));
    }
};

int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QStringLiteral("es_AR")));
    QTemporaryDir scratch;
    qputenv("XDG_RUNTIME_DIR", scratch.path().toLocal8Bit());
    Desktop desktop;
    skipReason = desktop.start(scratch.path());
    if (skipReason.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen"); // only to say why the tests skip
        qunsetenv("DISPLAY");
    }
    QApplication app(argc, argv);
    TestExportX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_export_x11.moc"
