#pragma once

#include <QAccessible>
#include <QList>
#include <QString>

class QWindow;

/// One object of the accessibility tree, as a screen reader is told of it.
struct AccessibleNode {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    QAccessible::State state;
    /// The range a value interface reports; 0 to 0 without one.
    double minimum = 0.0;
    double maximum = 0.0;
    /// The object's class and objectName, to say which one fails.
    QString origin;
};

/// Every object of window's accessibility tree that a screen reader shows
/// (on screen, not hidden), depth first; with includeHidden the hidden ones too.
QList<AccessibleNode> shownAccessibleNodes(QWindow* window, bool includeHidden = false);

/// The nodes one per line, for a failure message.
QString describeNodes(const QList<AccessibleNode>& nodes);

/// The focus stops Tab walks through in window, from the item that has focus
/// round to it again: the objectNames (or class names) in order.
QStringList tabStops(QWindow* window, int limit = 64);
