#pragma once

#include <functional>

class QObject;
class QQuickItem;

/// @brief Runs work once an item's window has drawn a frame, so that nothing
/// but the picture itself stands between the start and the first frame.
class NextFrame {
public:
    /// Calls action on context's thread after the next frame item's window
    /// swaps (waiting first for the item to be put in a window); never once
    /// context is gone.
    static void after(QQuickItem* item, QObject* context, std::function<void()> action);
};
