#pragma once

#include <QImage>
#include <QPointer>
#include <QPolygonF>
#include <QQuickPaintedItem>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ReadAloud;
class ReadingDocument;
Q_MOC_INCLUDE("ReadAloud.h")
Q_MOC_INCLUDE("ReadingDocument.h")

/// @brief One page of the reading screen: the arced page as drawn, the
/// spoken word's soft highlight turned along its arc and, when asked, the
/// reading ruler that dims the page's other lines.
///
/// The highlight glides from word to word; with reduced motion it jumps.
class ReadingPage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ReadingDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(ReadAloud* readAloud READ readAloud WRITE setReadAloud NOTIFY readAloudChanged)
    Q_PROPERTY(int pageIndex READ pageIndex WRITE setPageIndex NOTIFY pageIndexChanged)
    /// @brief True once the page's drawing is shown at the item's width.
    Q_PROPERTY(bool rendered READ rendered NOTIFY renderedChanged)
    /// @brief Where the highlight is drawn, in the item's coordinates; empty when none is.
    Q_PROPERTY(QRectF highlightBounds READ highlightBounds NOTIFY highlightChanged)

public:
    /// How long the highlight takes to glide to the next word.
    static constexpr int kGlideMs = 120;

    explicit ReadingPage(QQuickItem* parent = nullptr);

    [[nodiscard]] ReadingDocument* document() const { return m_document; }
    void setDocument(ReadingDocument* document);
    [[nodiscard]] ReadAloud* readAloud() const { return m_readAloud; }
    void setReadAloud(ReadAloud* readAloud);
    [[nodiscard]] int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int page);
    [[nodiscard]] bool rendered() const { return m_rendered; }
    [[nodiscard]] QRectF highlightBounds() const;

    void paint(QPainter* painter) override;

signals:
    void documentChanged();
    void readAloudChanged();
    void pageIndexChanged();
    void renderedChanged();
    void highlightChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    /// Takes the page's drawing as it is now and asks for one at the item's width when it is not.
    void fetchImage();
    void followSpeech();
    /// The highlight as drawn now, in page points.
    [[nodiscard]] std::optional<QPolygonF> shownHighlight() const;
    [[nodiscard]] double scale() const;

    QPointer<ReadingDocument> m_document;
    QPointer<ReadAloud> m_readAloud;
    int m_pageIndex = -1;
    bool m_rendered = false;
    QImage m_image;
    std::optional<QPolygonF> m_from;
    std::optional<QPolygonF> m_to;
    QVariantAnimation m_glide;
};
