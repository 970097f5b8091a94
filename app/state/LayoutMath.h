#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// @brief Sizes the upload side's views derive from the space they get: the
/// queue cards and their page thumbnails, and the scale that fits a row of
/// fixed size into a smaller window.
class LayoutMath : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr double kCardGap = 26.0;
    static constexpr double kCardTextRoom = 70.0; // name and meta line under the page
    static constexpr double kMinThumbnail = 90.0;
    static constexpr double kMaxThumbnail = 320.0;

    static LayoutMath* create(QQmlEngine*, QJSEngine*);
    static LayoutMath& instance();

    /// @brief Width of one card when three cards and their two gaps fill width.
    Q_INVOKABLE static double cardWidth(double width);
    /// @brief Page width of a card: 0.86 of the card, or what the height
    /// leaves for the page, whichever is smaller; kept within 90 to 320.
    Q_INVOKABLE static double thumbnailWidth(double width, double height);
    /// @brief Height of a page of width w (118 / 90 of its width).
    Q_INVOKABLE static double pageHeight(double w);
    /// @brief Diameter of the status badge on a page of width w.
    Q_INVOKABLE static double badgeSize(double w);
    /// @brief Inset of the ghost lines left and right on a page of width w.
    Q_INVOKABLE static double ghostPaddingX(double w);
    /// @brief Inset of the ghost lines top and bottom on a page of width w.
    Q_INVOKABLE static double ghostPaddingY(double w);
    /// @brief Scale (at most 1) at which content of the natural size fits the available size.
    Q_INVOKABLE static double fitScale(double naturalWidth, double naturalHeight, double availableWidth,
                                       double availableHeight);

private:
    LayoutMath() = default;
};
