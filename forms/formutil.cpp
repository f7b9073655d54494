#include "formutil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace pagarel::forms
{

namespace
{

// The window system's frame around a window, once it has framed it.
QMargins frameOf(const QWidget *window)
{
    const QWindow *handle = window ? window->windowHandle() : nullptr;
    return handle ? handle->frameMargins() : QMargins();
}

// Marks a form that has been given its place at its first opening.
constexpr const char *kPlacedProperty = "placedOnce";

// The top-left corner that puts a frame of `outer` size at `at`, or as near as
// it takes to lie wholly inside `area`; a form larger than the area keeps its
// top-left corner in view.
QPoint inside(QPoint at, const QSize &outer, const QRect &area)
{
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
    return at;
}

// Frames differ from window to window (a form that can be resized has a
// grip), so a guessed frame may fall short: once the window system has framed
// the form, it is moved in by what the guess missed, once.
class FrameCheck : public QObject
{
public:
    FrameCheck(QWidget *window, const QRect &area) : QObject(window), area_(area) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Move && event->type() != QEvent::Resize)
            return false;
        auto *window = static_cast<QWidget *>(watched);
        const QMargins frame = frameOf(window);
        if (frame.isNull())
            return false;
        window->removeEventFilter(this);
        deleteLater();
        const QPoint at = inside(window->pos(), window->size().grownBy(frame), area_);
        if (at != window->pos())
            window->move(at);
        return false;
    }

private:
    QRect area_;
};

} // namespace

void placeInside(QWidget *window)
{
    if (window->isVisible())
        return;
    QWidget *over = QApplication::activeWindow();
    if (over == window || (over && !over->isVisible()))
        over = nullptr;
    const QScreen *screen = over ? over->screen() : window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Before its first showing a window's own frame is unknown: the frame
    // of the window it opens over is the best guess, the same manager
    // framing both.
    QMargins frame = frameOf(window);
    const bool guessed = frame.isNull();
    if (guessed)
        frame = frameOf(over);
    const QSize outer = window->size().grownBy(frame);

    QPoint at = window->pos();
    const bool first = !window->property(kPlacedProperty).toBool();
    if (first && !window->testAttribute(Qt::WA_Moved)) {
        const QPoint centre = over ? over->frameGeometry().center() : area.center();
        at = centre - QPoint(outer.width() / 2, outer.height() / 2);
    }
    at = inside(at, outer, area);
    window->setProperty(kPlacedProperty, true);
    if (first || at != window->pos())
        window->move(at);
    if (guessed)
        new FrameCheck(window, area);
}

void bringToFront(QWidget *window)
{
    placeInside(window);
    window->show();
    window->raise();
    window->activateWindow();
}

bool pressOnEnter(const QKeyEvent *event, QAbstractButton *button)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    button->click(); // does nothing while the button is disabled
    return true;
}

} // namespace pagarel::forms
