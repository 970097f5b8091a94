#pragma once

#include "ArcTextLayout.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

/// @brief A book's cover drawn as one piece: its soft drop shadow, the white
/// rounded card with its hairline border and, for a text cover, the title and
/// the document's lines, each laid along a gentle arc.
///
/// A plain value that any thread may lay out and paint: the shelf draws each
/// cover once, on a worker, into an image it then only copies. The drawing
/// reaches beyond the cover by the shadow, so size() is the cover's grown by
/// the shadow and coverRect() says where the cover lies in it.
class CoverPainter {
public:
    /// Corner radius of a cover.
    static constexpr double kRadius = 10.0;

    /// Lays out title and lines on a cover of coverSize; with showsText false
    /// only the card is drawn (a cover under a picture or a placeholder).
    CoverPainter(QSizeF coverSize, const QString& title, const QStringList& lines, bool showsText = true);

    /// The whole drawing's size: the cover and its shadow.
    [[nodiscard]] QSizeF size() const;
    /// Where the cover lies in the drawing.
    [[nodiscard]] QRectF coverRect() const;
    /// Where the title is drawn; empty while no text is shown.
    [[nodiscard]] QRectF titleRect() const;
    /// Where each of the lines lies, in order.
    [[nodiscard]] QList<QRectF> lineRects() const;

    /// Draws the shadow, the card and the text with the drawing's top left at the painter's origin.
    void paint(QPainter& painter) const;
    /// The drawing as an image of size() at devicePixelRatio, as the app's painted items show it.
    [[nodiscard]] QImage image(qreal devicePixelRatio) const;

    /// The drop shadow's colour: the ink, faint.
    [[nodiscard]] static QColor shadowColor();

private:
    /// One arced line as it stands on the cover.
    struct Row {
        ArcTextLayout layout;
        QColor colour;
        QPointF topCentre; ///< the middle of the line's top edge, in the drawing
        double scale = 1.0; ///< below one when the line is shrunk to fit the cover
        [[nodiscard]] QRectF rect() const;
    };

    [[nodiscard]] bool fits(const Row& row) const;

    QSizeF m_coverSize;
    std::vector<Row> m_rows; // the title first, then the lines; empty while no text is shown
};
