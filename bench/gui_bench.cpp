// The desktop program, timed against its floor.
//
//   pagarel-bench-gui startup N    start-up to the first painted `ingreso`, and
//                                  peak memory, against pagarel-bench-bare
//                                  (an empty window of the same size) and the
//                                  same with one label, N runs of each, in turn
//   pagarel-bench-gui calcular N   "Calcular" to the painted `Haberes`, N
//                                  presses of the Overview's typical run
//   pagarel-bench-gui screenshot F the typical run's receipt, as a PNG
//
// The start-up measured is pagarel-bench-startup's (startup.cpp), which is
// linked as the program is: this driver links Qt Test, which the program
// does not load.
//
// Needs a display (run under xvfb-run). Prints one "name value" line per
// figure, times in milliseconds, memory in KiB.

#include "accessibility.h"
#include "first_paint.h"
#include "formset.h"
#include "ingreso.h"
#include "look.h"
#include "qtspanish.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using pagarel::bench::monotonicNs;

namespace
{

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "pagarel-bench-gui: %s\n", what);
    std::exit(1);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

std::string selfDir()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        fail("cannot find my own path");
    std::string p(path, static_cast<std::size_t>(n));
    return p.substr(0, p.rfind('/'));
}

struct Run {
    double ms = 0;
    double cpuMs = 0; // user + system, less sensitive to a busy machine than ms
    long peakKiB = 0;
    std::string size;
};

// Starts argv as a child, returns the time from fork to its first paint and
// its peak resident set (the figure /usr/bin/time -v prints).
Run startOnce(const std::vector<std::string> &args)
{
    int fds[2];
    if (::pipe(fds) != 0)
        fail("pipe");
    const std::int64_t t0 = monotonicNs();
    const pid_t pid = ::fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0) {
        ::close(fds[0]);
        ::setenv(pagarel::bench::kReportFdVariable, std::to_string(fds[1]).c_str(), 1);
        std::vector<char *> cargv;
        for (const auto &a : args)
            cargv.push_back(const_cast<char *>(a.c_str()));
        cargv.push_back(nullptr);
        ::execv(cargv[0], cargv.data());
        std::_Exit(127);
    }
    ::close(fds[1]);
    char buf[128];
    std::size_t got = 0;
    for (;;) {
        const ssize_t n = ::read(fds[0], buf + got, sizeof buf - 1 - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fds[0]);
    buf[got] = '\0';
    int status = 0;
    rusage ru{};
    if (::wait4(pid, &status, 0, &ru) != pid)
        fail("wait4");
    long long paintedAt = 0;
    char size[32] = "";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(buf, "%lld %31s", &paintedAt, size) != 2) {
        std::fprintf(stderr, "pagarel-bench-gui: %s did not report a first paint (status %d)\n", args[0].c_str(),
                     status);
        std::exit(1);
    }
    const auto msOf = [](const timeval &tv) {
        return static_cast<double>(tv.tv_sec) * 1e3 + static_cast<double>(tv.tv_usec) / 1e3;
    };
    return Run{static_cast<double>(paintedAt - t0) / 1e6, msOf(ru.ru_utime) + msOf(ru.ru_stime), ru.ru_maxrss, size};
}

int startup(int runs)
{
    const std::string dir = selfDir();
    const std::vector<std::string> program = {dir + "/pagarel-bench-startup"};
    const std::vector<std::string> bare = {dir + "/pagarel-bench-bare"};
    const std::vector<std::string> label = {dir + "/pagarel-bench-bare", "--label"};
    // One of each first, not counted: it warms the page cache and the font cache.
    startOnce(program);
    startOnce(bare);
    startOnce(label);
    std::vector<double> tp, tb, tl, cp, cb, cl, mp, mb, ml;
    std::string sizeProgram, sizeBare;
    for (int i = 0; i < runs; ++i) {
        const Run p = startOnce(program);
        const Run b = startOnce(bare);
        const Run l = startOnce(label);
        tp.push_back(p.ms);
        tb.push_back(b.ms);
        tl.push_back(l.ms);
        cp.push_back(p.cpuMs);
        cb.push_back(b.cpuMs);
        cl.push_back(l.cpuMs);
        mp.push_back(static_cast<double>(p.peakKiB));
        mb.push_back(static_cast<double>(b.peakKiB));
        ml.push_back(static_cast<double>(l.peakKiB));
        sizeProgram = p.size;
        sizeBare = b.size;
    }
    std::printf("window_ingreso %s\nwindow_bare %s\n", sizeProgram.c_str(), sizeBare.c_str());
    std::printf("startup_ingreso_ms %.2f\nstartup_bare_ms %.2f\nstartup_label_ms %.2f\n", median(tp), median(tb),
                median(tl));
    std::printf("cpu_ingreso_ms %.2f\ncpu_bare_ms %.2f\ncpu_label_ms %.2f\n", median(cp), median(cb), median(cl));
    std::printf("peak_ingreso_kib %.0f\npeak_bare_kib %.0f\npeak_label_kib %.0f\n", median(mp), median(mb), median(ml));
    return 0;
}

// Marks the end of the first repaint of a window after arm(): the zero timer
// fires once the repaint pass, flush included, is over.
class RepaintWatch : public QObject
{
public:
    explicit RepaintWatch(const QString &windowName) : name_(windowName) { qApp->installEventFilter(this); }

    void arm()
    {
        armed_ = true;
        done_ = false;
    }
    bool done() const { return done_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (armed_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            const QWidget *w = static_cast<QWidget *>(watched)->window();
            if (w->objectName() == name_) {
                armed_ = false;
                QTimer::singleShot(0, this, [this] { done_ = true; });
            }
        }
        return false;
    }

private:
    QString name_;
    bool armed_ = false;
    bool done_ = false;
};

QWidget *topLevel(const char *name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    return nullptr;
}

template <class T> T *control(QWidget *form, const char *name)
{
    T *c = form->findChild<T *>(QLatin1String(name));
    if (!c) {
        std::fprintf(stderr, "pagarel-bench-gui: %s has no control %s\n", qPrintable(form->objectName()), name);
        std::exit(1);
    }
    return c;
}

QAbstractButton *buttonWithText(QWidget *form, const QString &text)
{
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
        if (b->text() == text)
            return b;
    std::fprintf(stderr, "pagarel-bench-gui: %s has no button \"%s\"\n", qPrintable(form->objectName()),
                 qPrintable(text));
    std::exit(1);
}

// Presses "Calcular" and waits for the receipt to be painted; milliseconds.
double pressCalcular(QAbstractButton *calcular, RepaintWatch &watch)
{
    watch.arm();
    QElapsedTimer t;
    t.start();
    calcular->click();
    while (!watch.done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (t.elapsed() > 5000)
            fail("Haberes was not repainted within 5 s of \"Calcular\"");
    }
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

struct TypicalRun {
    QAbstractButton *calcular = nullptr;
    QLineEdit *docente = nullptr;
};

// The Overview's typical run, entered with clicks and keys: position 734,
// "Entre 2 y 5 años", "Alejada radio urbano", IOSPER and Aporte jubilatorio,
// "Incentivo" on as at start.
TypicalRun enterTypicalRun(pagarel::forms::ingreso &ingreso)
{
    ingreso.showInFront();
    if (!QTest::qWaitForWindowExposed(&ingreso))
        fail("ingreso was never shown");
    control<QAbstractButton>(&ingreso, "cargo")->click();
    QTest::qWait(50);
    QWidget *advertencia = topLevel("advertencia");
    if (!advertencia)
        fail("\"Cargo\" did not show the selection form");
    auto *code = control<QLineEdit>(advertencia, "codcargo");
    code->setFocus();
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("734"));
    buttonWithText(advertencia, QStringLiteral("Listo"))->click();
    buttonWithText(&ingreso, QStringLiteral("Entre 2 y 5 años"))->click();
    auto *zona = control<QComboBox>(&ingreso, "zona");
    zona->setCurrentIndex(1);
    emit zona->activated(1);
    control<QAbstractButton>(&ingreso, "Iosper")->click();
    control<QAbstractButton>(&ingreso, "APORTEJUB")->click();
    return TypicalRun{control<QAbstractButton>(&ingreso, "Command1"), control<QLineEdit>(&ingreso, "Docente")};
}

void startLikeTheProgram()
{
    QApplication::setApplicationName(QStringLiteral("Pagarel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pagarel"));
    pagarel::forms::installLook();
    pagarel::installQtSpanish();
    pagarel::forms::installAccessibility();
}

int calcular(int argc, char **argv, int presses)
{
    QApplication app(argc, argv);
    startLikeTheProgram();
    pagarel::forms::FormSet forms;
    const TypicalRun run = enterTypicalRun(forms.ingresoForm());

    RepaintWatch watch(QStringLiteral("Haberes"));
    pressCalcular(run.calcular, watch); // the first press creates the receipt form: counted apart
    QTest::qWait(100);
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(presses));
    for (int i = 0; i < presses; ++i) {
        // A different name each time, so that every receipt differs from the last.
        run.docente->setText(i % 2 ? QStringLiteral("Pérez, Ana María") : QStringLiteral("Gómez, Luis"));
        QTest::qWait(2);
        times.push_back(pressCalcular(run.calcular, watch));
    }
    std::printf("calcular_presses %d\ncalcular_median_ms %.3f\ncalcular_p90_ms %.3f\ncalcular_max_ms %.3f\n", presses,
                median(times), percentile(times, 0.9), *std::max_element(times.begin(), times.end()));
    return 0;
}

// The typical run's receipt as a PNG, for the README.
int screenshot(int argc, char **argv, const char *file)
{
    QApplication app(argc, argv);
    startLikeTheProgram();
    pagarel::forms::FormSet forms;
    const TypicalRun run = enterTypicalRun(forms.ingresoForm());
    run.docente->setText(QStringLiteral("Pérez, Ana María"));
    RepaintWatch watch(QStringLiteral("Haberes"));
    pressCalcular(run.calcular, watch);
    QTest::qWait(200);
    QWidget *haberes = topLevel("Haberes");
    if (!haberes)
        fail("\"Calcular\" did not show Haberes");
    if (!haberes->grab().save(QString::fromLocal8Bit(file)))
        fail("cannot write the screenshot");
    return 0;
}

int count(const char *text)
{
    const int n = std::atoi(text);
    if (n < 1)
        fail("the count must be a whole number above 0");
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "startup" && argc == 3)
        return startup(count(argv[2]));
    if (mode == "calcular" && argc == 3)
        return calcular(argc, argv, count(argv[2]));
    if (mode == "screenshot" && argc == 3)
        return screenshot(argc, argv, argv[2]);
    std::fprintf(stderr, "uso: pagarel-bench-gui startup N | calcular N | screenshot ARCHIVO.png\n");
    return 2;
}
