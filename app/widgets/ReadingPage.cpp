/*
 * Shows one page of a document as an image, with the spoken word highlighted and, if asked for,
 * the other lines veiled. Document, page, size and screen changes lead to fetchImage(), which
 * picks up a rendering of the right width. Speech changes lead to followSpeech(), which sets the
 * highlight's target and may start a glide towards it. paint() combines the two, scaling the
 * speech shapes from page units to the item's size.
 */
#include "ReadingPage.h"

#include "ArcedDocument.h"
#include "ReadAloud.h"
#include "ReadingDocument.h"
#include "ReducedMotion.h"
#include "Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

namespace {
// Soft enough that the word stays readable through it.
constexpr int kHighlightAlpha = 90;
constexpr int kRulerAlpha = 150;
constexpr double kHighlightMargin = 1.5; // points around the glyphs

// Moves each corner the fraction t of its way from one outline to the other. Outlines with
// different corner counts have no such pairing, so the target is returned at once.
QPolygonF between(const QPolygonF& from, const QPolygonF& to, double t)
{
    if (from.size() != to.size())
        return to;
    QPolygonF mixed;
    for (qsizetype i = 0; i < to.size(); ++i)
        mixed << from[i] + (to[i] - from[i]) * t;
    return mixed;
}
} // namespace

ReadingPage::ReadingPage(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    m_glide.setStartValue(0.0);
    m_glide.setEndValue(1.0);
    m_glide.setDuration(kGlideMs);
    m_glide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_glide, &QVariantAnimation::valueChanged, this, [this] {
        update();
        emit highlightChanged();
    });
}

void ReadingPage::setDocument(ReadingDocument* document)
{
    if (document == m_document)
        return;
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    if (m_document) {
        // Renderings of other pages are announced here too, and are ignored.
        connect(m_document, &ReadingDocument::pageRendered, this, [this](int page) {
            if (page == m_pageIndex)
                fetchImage();
        });
        connect(m_document, &ReadingDocument::stateChanged, this, &ReadingPage::fetchImage);
    }
    emit documentChanged();
    fetchImage();
}

void ReadingPage::setReadAloud(ReadAloud* readAloud)
{
    if (readAloud == m_readAloud)
        return;
    if (m_readAloud)
        disconnect(m_readAloud, nullptr, this, nullptr);
    m_readAloud = readAloud;
    if (m_readAloud)
        connect(m_readAloud, &ReadAloud::stateChanged, this, &ReadingPage::followSpeech);
    emit readAloudChanged();
    followSpeech();
}

void ReadingPage::setPageIndex(int page)
{
    if (page == m_pageIndex)
        return;
    m_pageIndex = page;
    // The old page's image must go at once, since fetchImage() keeps the existing one when the new
    // page has none yet.
    m_image = QImage();
    emit pageIndexChanged();
    followSpeech();
    fetchImage();
}

void ReadingPage::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        fetchImage();
}

void ReadingPage::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        fetchImage();
}

void ReadingPage::fetchImage()
{
    // Asked here, on the user-interface thread: paint() may run on the scene graph's own thread.
    const int widthPx = int(std::lround(width() * (window() ? window()->effectiveDevicePixelRatio() : 1.0)));
    if (m_document && m_pageIndex >= 0 && widthPx > 0) {
        const QImage image = m_document->image(m_pageIndex, widthPx);
        // A null answer leaves the previous image in place, and paint() stretches it over the page
        // meanwhile. At 400 units and a ratio of 2 the page wants 800 pixels; a kept image 600
        // wide is still drawn, but m_rendered is false until one of 800 arrives.
        if (!image.isNull())
            m_image = image;
    }
    const bool current = !m_image.isNull() && m_image.width() == widthPx;
    if (current != m_rendered) {
        m_rendered = current;
        emit renderedChanged();
    }
    update();
}

void ReadingPage::followSpeech()
{
    std::optional<QPolygonF> next;
    if (m_readAloud && m_readAloud->state().page == m_pageIndex)
        next = m_readAloud->state().highlight;
    // Speech state can change without moving the highlight; returning here keeps a running glide
    // from being restarted.
    if (next == m_to)
        return;
    // Must be read before the glide is stopped and m_to replaced, as shownHighlight() depends on
    // both. A word that arrives in mid-glide then starts from where the highlight is seen, not
    // from the old target.
    const std::optional<QPolygonF> shown = shownHighlight();
    m_glide.stop();
    m_from = shown;
    m_to = next;
    // A glide only from a word to the next; the first word, and any with reduced motion, just appears.
    if (m_from && m_to && !ReducedMotion::instance().enabled())
        m_glide.start();
    update();
    emit highlightChanged();
}

// None without a target, the target itself when no glide runs, and otherwise the outline between
// the two at the glide's current value.
std::optional<QPolygonF> ReadingPage::shownHighlight() const
{
    if (!m_to)
        return std::nullopt;
    if (m_glide.state() != QAbstractAnimation::Running || !m_from)
        return m_to;
    return between(*m_from, *m_to, m_glide.currentValue().toDouble());
}

// Item units per page unit: a page 600 wide shown at 900 gives 1.5. It is 0 when there is no
// document or the page has no size, and callers then skip the highlight.
double ReadingPage::scale() const
{
    const QSizeF size = m_document && m_document->document() ? m_document->document()->pageSize(m_pageIndex) : QSizeF();
    return size.isEmpty() ? 0.0 : width() / size.width();
}

QRectF ReadingPage::highlightBounds() const
{
    const std::optional<QPolygonF> shown = shownHighlight();
    const double s = scale();
    if (!shown || s <= 0)
        return {};
    return QTransform::fromScale(s, s).map(*shown).boundingRect();
}

void ReadingPage::paint(QPainter* painter)
{
    const QRectF area(0, 0, width(), height());
    painter->fillRect(area, Qt::white);
    if (!m_image.isNull()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(area, m_image);
    }

    const double s = scale();
    // The speech shapes belong to the page being read, so any other page shows just its image.
    if (!m_readAloud || s <= 0 || m_readAloud->state().page != m_pageIndex)
        return;
    const ReadAloud::State& speech = m_readAloud->state();
    painter->save();
    // From here on shapes are given in page units, so margins grow with the page.
    painter->scale(s, s);
    painter->setRenderHint(QPainter::Antialiasing);
    if (speech.speech.readingRuler && !speech.line.empty()) {
        // Everything but the spoken line, along its arc, is veiled in the page's own white.
        QPainterPath line;
        for (const QPolygonF& word : speech.line) {
            line.addPolygon(word);
            line.closeSubpath();
        }
        QPainterPathStroker margin;
        // The stroke is centred on the outline, so half its width lies outside: 1.5 * 8 = 12 gives
        // 6 units around each word, which also helps to close the gaps between words.
        margin.setWidth(kHighlightMargin * 8);
        margin.setJoinStyle(Qt::RoundJoin);
        // The stroke covers only a band along the outlines; uniting it with the words fills their
        // insides too.
        line = margin.createStroke(line).united(line);
        QPainterPath veil;
        // Divided by the scale because the painter multiplies by it again, so the veil covers
        // exactly the item.
        veil.addRect(QRectF(0, 0, width() / s, height() / s));
        painter->fillPath(veil.subtracted(line), QColor(255, 255, 255, kRulerAlpha));
    }
    if (const std::optional<QPolygonF> shown = shownHighlight()) {
        QColor wash = Theme::instance().accent;
        wash.setAlpha(kHighlightAlpha);
        QPainterPath band;
        band.addPolygon(*shown);
        band.closeSubpath();
        // Grown by a rounded margin, filled once so that no part is washed twice.
        QPainterPathStroker margin;
        // Twice the margin, as only the outer half of the stroke extends beyond the word.
        margin.setWidth(kHighlightMargin * 2);
        margin.setJoinStyle(Qt::RoundJoin);
        painter->fillPath(margin.createStroke(band).united(band), wash);
    }
    painter->restore();
}
