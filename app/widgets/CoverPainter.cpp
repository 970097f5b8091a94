#include "CoverPainter.h"

#include "ArcedLines.h"
#include "Theme.h"

#include <QPainter>

#include <algorithm>

namespace {
// The shadow is the cover grown on every side and dropped a little.
constexpr double kShadowGrowth = 2.0;
constexpr double kShadowDrop = 3.0;
// How far the item reaches beyond the cover on each side to hold the shadow.
constexpr double kReachSide = kShadowGrowth;
constexpr double kReachTop = std::max(0.0, kShadowGrowth - kShadowDrop);
constexpr double kReachBottom = kShadowGrowth + kShadowDrop;

constexpr double kHairline = 1.0;

// The text column: inset from the cover's sides, a little way down from its top.
constexpr double kColumnInset = 10.0;
constexpr double kColumnTop = 20.0;
constexpr double kArcRadius = 400.0;

struct RowStyle {
    double pixelSize;
    QFont::Weight weight;
    double gapAfter;
};
constexpr RowStyle kTitleStyle{9.0, QFont::Bold, 8.0};
constexpr RowStyle kLineStyle{6.0, QFont::Medium, 5.0};

QFont glyphFontOf(const RowStyle& style)
{
    return ArcedLines::glyphFont(Theme::instance().displayFamily, style.weight, style.pixelSize);
}
} // namespace

QRectF CoverPainter::Row::rect() const
{
    const QSizeF size = layout.size() * scale;
    return {topCentre.x() - size.width() / 2.0, topCentre.y(), size.width(), size.height()};
}

CoverPainter::CoverPainter(QQuickItem* parent)
    : DirectPaintedItem(parent)
{
    setAntialiasing(true);
    // A cover's arced glyphs cost far more to replay than to copy, and a
    // scrolled cover is copied from its second frame on anyway.
    setCopiedFromFirstReplay(true);
}

void CoverPainter::setCoverSize(const QSizeF& size)
{
    if (size == m_coverSize)
        return;
    m_coverSize = size;
    setImplicitSize(size.width() + 2.0 * kReachSide, size.height() + kReachTop + kReachBottom);
    placeText();
    emit coverSizeChanged();
}

QRectF CoverPainter::coverRect() const
{
    return {QPointF(kReachSide, kReachTop), m_coverSize};
}

void CoverPainter::setRadius(double radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    update();
    emit radiusChanged();
}

void CoverPainter::setShadowColor(const QColor& color)
{
    if (color == m_shadowColor)
        return;
    m_shadowColor = color;
    update();
    emit shadowColorChanged();
}

void CoverPainter::setShowsText(bool shows)
{
    if (shows == m_showsText)
        return;
    m_showsText = shows;
    placeText();
    emit showsTextChanged();
}

void CoverPainter::setCoverTitle(const QString& title)
{
    if (title == m_coverTitle)
        return;
    m_coverTitle = title;
    placeText();
    emit coverTitleChanged();
}

void CoverPainter::setCoverLines(const QStringList& lines)
{
    if (lines == m_coverLines)
        return;
    m_coverLines = lines;
    placeText();
    emit coverLinesChanged();
}

QRectF CoverPainter::titleRect() const
{
    return m_rows.empty() ? QRectF() : m_rows.front().rect();
}

QVariantList CoverPainter::lineRects() const
{
    QVariantList rects;
    for (auto row = std::next(m_rows.cbegin(), m_rows.empty() ? 0 : 1); row != m_rows.cend(); ++row)
        rects.append(row->rect());
    return rects;
}

void CoverPainter::componentComplete()
{
    DirectPaintedItem::componentComplete();
    placeText();
}

void CoverPainter::placeText()
{
    // Properties arrive one by one while QML builds the item: lay out once, at
    // the end. A cover that shows no text lays out none.
    if (!isComponentComplete())
        return;
    m_rows.clear();
    const QRectF cover = coverRect();
    const double columnWidth = cover.width() - 2.0 * kColumnInset;
    if (m_showsText && columnWidth > 0.0) {
        const Theme& theme = Theme::instance();
        double top = cover.top() + kColumnTop;
        const auto place = [&](const QString& text, const QFont& font, const RowStyle& style, const QColor& colour) {
            ArcTextLayout layout = ArcedLines::layout(font, text, 0.0, kArcRadius);
            // Too wide a line shrinks to the column, from its top centre; none grows.
            const double width = layout.size().width();
            const double scale = width > columnWidth ? columnWidth / width : 1.0;
            const double height = layout.size().height() * scale;
            // Centred as a Qt Quick anchor centres an item, which puts one of odd
            // whole width half a pixel left: each line stays where it stood as an item.
            const double shift = static_cast<long long>(width) % 2 != 0 ? 0.5 : 0.0;
            m_rows.push_back({std::move(layout), colour, QPointF(cover.center().x() - shift, top), scale});
            top += height + style.gapAfter;
        };
        place(m_coverTitle, glyphFontOf(kTitleStyle), kTitleStyle, theme.ink);
        const QFont lineFont = glyphFontOf(kLineStyle);
        for (const QString& line : std::as_const(m_coverLines))
            place(line, lineFont, kLineStyle, theme.inkFaint);
    }
    update();
    emit textPlaced();
}

void CoverPainter::paint(QPainter* painter)
{
    const Theme& theme = Theme::instance();
    const QRectF cover = coverRect();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    painter->setPen(Qt::NoPen);
    painter->setBrush(m_shadowColor);
    const double shadowRadius = m_radius + kShadowGrowth;
    painter->drawRoundedRect(
        cover.adjusted(-kShadowGrowth, -kShadowGrowth, kShadowGrowth, kShadowGrowth).translated(0.0, kShadowDrop),
        shadowRadius, shadowRadius);

    // The hairline lies inside the cover's edge, as a bordered rectangle's does.
    painter->setPen(QPen(theme.hairline, kHairline));
    painter->setBrush(theme.surface);
    const double half = kHairline / 2.0;
    const double cardRadius = std::max(0.0, m_radius - half);
    painter->drawRoundedRect(cover.adjusted(half, half, -half, -half), cardRadius, cardRadius);

    for (const Row& row : m_rows) {
        // The cover cuts off what does not fit on it; a row past its bottom is left out whole.
        if (row.rect().bottom() > cover.bottom())
            break;
        painter->save();
        painter->translate(row.topCentre);
        painter->scale(row.scale, row.scale);
        painter->setPen(row.colour);
        row.layout.paint(*painter, QPointF(-row.layout.size().width() / 2.0, 0.0));
        painter->restore();
    }
}
