#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

/// @brief Shows the pointing hand while the pointer is over the item, which
/// takes no input itself: put it beside a control's mouse area, or alone over
/// an area that takes its clicks elsewhere. Disabled, it shows nothing.
///
/// A C++ item rather than `cursorShape: Qt.PointingHandCursor`: the first
/// `Qt.` name a view reads builds the type information of the whole Qt
/// namespace, a few milliseconds of the first screen.
class HandCursor : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit HandCursor(QQuickItem* parent = nullptr);
};
