#include "CoverPainter.h"

#include "ArcedLines.h"
#include "Theme.h"

#include <QPainter>
#include <QPicture>

#include <algorithm>

namespace {
// The shadow is the cover grown on every side and dropped a little.
constexpr double kShadowGrowth = 2.0;
constexpr double kShadowDrop = 3.0;
// How far the drawing reaches beyond the cover on each side to hold the shadow.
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

CoverPainter::CoverPainter(QSizeF coverSize, const QString& title, const QStringList& lines, bool showsText)
    : m_coverSize(coverSize)
{
    const QRectF cover = coverRect();
    const double columnWidth = cover.width() - 2.0 * kColumnInset;
    if (!showsText || columnWidth <= 0.0)
        return;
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
    place(title, glyphFontOf(kTitleStyle), kTitleStyle, theme.ink);
    const QFont lineFont = glyphFontOf(kLineStyle);
    for (const QString& line : lines)
        place(line, lineFont, kLineStyle, theme.inkFaint);
}

QSizeF CoverPainter::size() const
{
    return {m_coverSize.width() + 2.0 * kReachSide, m_coverSize.height() + kReachTop + kReachBottom};
}

QRectF CoverPainter::coverRect() const
{
    return {QPointF(kReachSide, kReachTop), m_coverSize};
}

QRectF CoverPainter::titleRect() const
{
    return m_rows.empty() ? QRectF() : m_rows.front().rect();
}

QList<QRectF> CoverPainter::lineRects() const
{
    QList<QRectF> rects;
    for (auto row = std::next(m_rows.cbegin(), m_rows.empty() ? 0 : 1); row != m_rows.cend(); ++row)
        rects.append(row->rect());
    return rects;
}

bool CoverPainter::fits(const Row& row) const
{
    return row.rect().bottom() <= coverRect().bottom();
}

QColor CoverPainter::shadowColor()
{
    const QColor ink = Theme::instance().ink;
    return QColor::fromRgbF(ink.redF(), ink.greenF(), ink.blueF(), 0.07f);
}

void CoverPainter::paint(QPainter& painter) const
{
    const Theme& theme = Theme::instance();
    const QRectF cover = coverRect();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    painter.setPen(Qt::NoPen);
    painter.setBrush(shadowColor());
    const double shadowRadius = kRadius + kShadowGrowth;
    painter.drawRoundedRect(
        cover.adjusted(-kShadowGrowth, -kShadowGrowth, kShadowGrowth, kShadowGrowth).translated(0.0, kShadowDrop),
        shadowRadius, shadowRadius);

    // The hairline lies inside the cover's edge, as a bordered rectangle's does.
    painter.setPen(QPen(theme.hairline, kHairline));
    painter.setBrush(theme.surface);
    const double half = kHairline / 2.0;
    const double cardRadius = std::max(0.0, kRadius - half);
    painter.drawRoundedRect(cover.adjusted(half, half, -half, -half), cardRadius, cardRadius);

    for (const Row& row : m_rows) {
        // The cover cuts off what does not fit on it; a row past its bottom is left out whole.
        if (!fits(row))
            break;
        painter.save();
        painter.translate(row.topCentre);
        painter.scale(row.scale, row.scale);
        painter.setPen(row.colour);
        row.layout.paint(painter, QPointF(-row.layout.size().width() / 2.0, 0.0));
        painter.restore();
    }
}

QImage CoverPainter::image(qreal devicePixelRatio) const
{
    // Recorded, then replayed: the app's other arced texts are drawn so
    // (DirectPaintedItem), and a replay sets each glyph anew, so a cover
    // drawn straight would stand its glyphs a pixel apart from theirs.
    QPicture recorded;
    {
        QPainter p(&recorded);
        paint(p);
    }
    QImage drawing((size() * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    drawing.setDevicePixelRatio(devicePixelRatio);
    drawing.fill(Qt::transparent);
    QPainter p(&drawing);
    p.drawPicture(QPointF(0.0, 0.0), recorded);
    return drawing;
}
