#include "framewatch.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

namespace pagarel::forms
{

FrameWatch::FrameWatch(QWidget *window, std::function<void()> changed) : window_(window), changed_(std::move(changed))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

FrameWatch::~FrameWatch() = default; // the base class leaves the application's filter list

bool FrameWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !window_)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    const WId id = window_->internalWinId();
    if (id == 0 || property->window != id)
        return false;
    // Qt reads the new frame extents only after this filter; ask afterwards.
    QMetaObject::invokeMethod(window_, changed_, Qt::QueuedConnection);
    return false;
}

} // namespace pagarel::forms
