#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// @brief Where a scrolling page must stand so that the control the keyboard
/// moved to is in view, with a little room around it.
class ScrollReveal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ScrollReveal* create(QQmlEngine*, QJSEngine*);
    static ScrollReveal& instance();

    /// @brief The content position nearest to contentY that shows the span
    /// [top - margin, bottom + margin] of the content, within the content's
    /// scroll range; contentY itself when the span is already in view. A span
    /// taller than the view shows from its top.
    Q_INVOKABLE static double contentYShowing(double contentY, double viewHeight, double contentHeight,
                                              double top, double bottom, double margin);

    /// @brief The content position that keeps [top, bottom] of the content
    /// clear of a band of height band along the view's bottom edge (where the
    /// message bar shows): when part of the span is under the band, the page
    /// moves up just enough, within its scroll range, never taking the span's
    /// top out of view; otherwise contentY itself.
    Q_INVOKABLE static double contentYClearOfBottom(double contentY, double viewHeight, double contentHeight,
                                                    double top, double bottom, double band);

private:
    ScrollReveal() = default;
};
