#pragma once

#include "ArcTextLayout.h"
#include "DirectPaintedItem.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

/// @brief A book's cover drawn as one piece: its soft drop shadow, the white
/// rounded card with its hairline border and, for a text cover, the title and
/// the document's lines, each laid along a gentle arc.
///
/// One painted piece instead of a stack of translucent ones: under the
/// software renderer a scrolled cover is then one cached image to copy.
/// The item reaches beyond the cover by the shadow, so its size is the
/// cover's grown by the shadow and coverRect says where the cover lies in it.
class CoverPainter : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief The cover's own size; the item's implicit size adds the shadow around it.
    Q_PROPERTY(QSizeF coverSize READ coverSize WRITE setCoverSize NOTIFY coverSizeChanged)
    /// @brief Where the cover lies in the item: place the item at minus its top left.
    Q_PROPERTY(QRectF coverRect READ coverRect NOTIFY coverSizeChanged)
    /// @brief Corner radius of the cover.
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    /// @brief Colour of the drop shadow.
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor NOTIFY shadowColorChanged)
    /// @brief Whether the title and lines are drawn; a cover under a picture
    /// or a placeholder shows only its card.
    Q_PROPERTY(bool showsText READ showsText WRITE setShowsText NOTIFY showsTextChanged)
    /// @brief The title, already cut to length.
    Q_PROPERTY(QString coverTitle READ coverTitle WRITE setCoverTitle NOTIFY coverTitleChanged)
    /// @brief The document's lines under the title, already cut to length.
    Q_PROPERTY(QStringList coverLines READ coverLines WRITE setCoverLines NOTIFY coverLinesChanged)
    /// @brief Where the title is drawn in the item; empty while no text is shown.
    Q_PROPERTY(QRectF titleRect READ titleRect NOTIFY textPlaced)
    /// @brief Where each of coverLines is drawn in the item (rects, in order);
    /// none while no text is shown.
    Q_PROPERTY(QVariantList lineRects READ lineRects NOTIFY textPlaced)

public:
    explicit CoverPainter(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] QSizeF coverSize() const { return m_coverSize; }
    void setCoverSize(const QSizeF& size);
    [[nodiscard]] QRectF coverRect() const;
    [[nodiscard]] double radius() const { return m_radius; }
    void setRadius(double radius);
    [[nodiscard]] QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor& color);
    [[nodiscard]] bool showsText() const { return m_showsText; }
    void setShowsText(bool shows);
    [[nodiscard]] QString coverTitle() const { return m_coverTitle; }
    void setCoverTitle(const QString& title);
    [[nodiscard]] QStringList coverLines() const { return m_coverLines; }
    void setCoverLines(const QStringList& lines);
    [[nodiscard]] QRectF titleRect() const;
    [[nodiscard]] QVariantList lineRects() const;

signals:
    void coverSizeChanged();
    void radiusChanged();
    void shadowColorChanged();
    void showsTextChanged();
    void coverTitleChanged();
    void coverLinesChanged();
    void textPlaced();

protected:
    void componentComplete() override;

private:
    /// One arced line as it stands on the cover.
    struct Row {
        ArcTextLayout layout;
        QColor colour;
        QPointF topCentre; ///< the middle of the line's top edge, in the item
        double scale = 1.0; ///< below one when the line is shrunk to fit the cover
        [[nodiscard]] QRectF rect() const;
    };

    /// Lays the shown text out anew and repaints.
    void placeText();

    QSizeF m_coverSize{0.0, 0.0};
    double m_radius = 10.0;
    QColor m_shadowColor{0, 0, 0, 18};
    bool m_showsText = true;
    QString m_coverTitle;
    QStringList m_coverLines;
    std::vector<Row> m_rows; // the title first, then the lines; empty while no text is shown
};
