#pragma once

#include <QHash>
#include <QImage>
#include <QPointF>

/// @brief The images every book of the shelf shares, made once for the
/// window's pixel ratio: the plain card that stands in for a book's own
/// cover, the selection border, the keyboard's ring and the select-mode
/// check at each step between its two looks.
class ShelfMarks {
public:
    /// Makes the images anew for devicePixelRatio; false when they were made for it already.
    bool setDevicePixelRatio(qreal devicePixelRatio);
    [[nodiscard]] qreal devicePixelRatio() const { return m_ratio; }

    [[nodiscard]] const QImage& plainCover() const { return m_plainCover; }
    [[nodiscard]] const QImage& border() const { return m_border; }
    [[nodiscard]] const QImage& ring() const { return m_ring; }
    /// The check at amount (0 unselected, 1 selected), made on first use.
    [[nodiscard]] QImage check(double amount);

    /// Where the ring's image lies from the cover's top left: it stands outside the cover.
    [[nodiscard]] static QPointF ringOrigin();
    /// Where the check's image lies from the cover's top left: in its top-right corner.
    [[nodiscard]] static QPointF checkOrigin();

private:
    qreal m_ratio = 0.0;
    QImage m_plainCover;
    QImage m_border;
    QImage m_ring;
    QHash<int, QImage> m_checks;
};
