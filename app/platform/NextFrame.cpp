/*
 * Defers an action until a window has swapped a frame, in one or two stages: an item without a
 * window is first watched until it gets one, then both paths meet in afterFrameOf().
 */
#include "NextFrame.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace {

void afterFrameOf(QQuickWindow* window, QObject* context, std::function<void()> action)
{
    // frameSwapped may come from the render thread: the call is queued to context's thread.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, context, [action = std::move(action)] { action(); },
        Qt::SingleShotConnection);
}

} // namespace

void NextFrame::after(QQuickItem* item, QObject* context, std::function<void()> action)
{
    if (QQuickWindow* window = item->window()) {
        afterFrameOf(window, context, std::move(action));
        return;
    }
    // The handle exists only after connect() returns, so the lambda shares a place for it to
    // disconnect itself.
    auto waiting = std::make_shared<QMetaObject::Connection>();
    *waiting = QObject::connect(item, &QQuickItem::windowChanged, context,
                                [waiting, context, action = std::move(action)](QQuickWindow* window) mutable {
                                    // Null means the item left a window; keep waiting.
                                    if (!window)
                                        return;
                                    // Must happen before action is moved out, or a later window
                                    // change would pass on an emptied one.
                                    QObject::disconnect(*waiting);
                                    afterFrameOf(window, context, std::move(action));
                                });
}
