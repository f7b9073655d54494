#pragma once

// Tells a window when its window-manager frame may have changed on its own.
// A window manager that adds, removes or restyles a frame without moving or
// resizing the window inside it (X11 announces it as _NET_FRAME_EXTENTS on
// the window) raises no Qt event; this watch calls back after each property
// change of the window, once Qt has taken it in.

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace pagarel::forms
{

class FrameWatch : public QAbstractNativeEventFilter
{
public:
    // Watches the top-level `window`; `changed` runs on the window's thread,
    // after the event that announced the change has been handled.
    FrameWatch(QWidget *window, std::function<void()> changed);
    ~FrameWatch() override;
    FrameWatch(const FrameWatch &) = delete;
    FrameWatch &operator=(const FrameWatch &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    QPointer<QWidget> window_;
    std::function<void()> changed_;
};

} // namespace pagarel::forms
