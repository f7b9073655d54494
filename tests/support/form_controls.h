#pragma once

// Reaching a form's controls by object name, and typing into them, as the
// GUI tests do; and the locale they run in.

#include <QLocale>
#include <QScrollBar>
#include <QString>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>

#include <string_view>

namespace pagarel::test
{

// The control called `name` on `form`, of kind T. A missing one ends the test
// program naming both: every later step would otherwise test nothing.
template <typename T = QWidget> T *ctl(QWidget &form, const QString &name)
{
    T *w = form.findChild<T *>(name);
    if (!w)
        qFatal("%s has no control %s of the expected kind", qPrintable(form.objectName()), qPrintable(name));
    return w;
}

// Pins QLocale() to the test's locale: PAGAREL_TEST_LOCALE (es_AR or en_US,
// set by CTest beside LC_ALL), es_AR when unset. Returns its name.
inline QString pinTestLocale()
{
    QString name = qEnvironmentVariable("PAGAREL_TEST_LOCALE");
    if (name.isEmpty())
        name = QStringLiteral("es_AR");
    QLocale::setDefault(QLocale(name));
    return name;
}

// An engine text (UTF-8) as Qt holds it.
inline QString qs(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Types text as key presses; QTest::keyClicks only knows ASCII.
inline void typeKeys(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(w, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// The thumb of a scroll bar, where a person grabs it, in the bar's coordinates.
inline QRect thumbOf(QScrollBar *bar)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
}

} // namespace pagarel::test
