/*
 * Prepares the small images that are the same for all books, so that they are painted once and not
 * per book. setDevicePixelRatio() has to run first, since it makes the fixed images and empties
 * the check store; check() then fills that store as steps are asked for. Handing out the same
 * image each time also keeps its cache key, by which ShelfNode shares textures.
 */
#include "ShelfMarks.h"

#include "BookArtwork.h"
#include "CoverPainter.h"
#include "SelectionCheck.h"
#include "Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

/// Steps of the check between its two looks, each an image of its own.
constexpr int kCheckSteps = 16;
/// The keyboard's ring stands this far outside the cover.
constexpr double kRingGap = 4.0;
constexpr double kRingWidth = 2.0;
constexpr double kBorderWidth = 2.0;

constexpr QSizeF kCoverSize(BookArtwork::kWidth, BookArtwork::kCoverHeight);

/// A rounded outline in the accent colour, inside size.
QImage outline(QSizeF size, double width, double radius, qreal dpr)
{
    QImage image = BookArtwork::blank(size, dpr);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::instance().accent, width));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so a stroke of 2 is moved in by 1 to stay inside the image;
    // the radius shrinks by as much, which keeps the outer corner at the radius asked for.
    const double half = width / 2.0;
    p.drawRoundedRect(QRectF(QPointF(), size).adjusted(half, half, -half, -half), radius - half, radius - half);
    return image;
}

} // namespace

bool ShelfMarks::setDevicePixelRatio(qreal devicePixelRatio)
{
    // The ratio starts at 0, so the first real one always makes the images.
    if (devicePixelRatio == m_ratio)
        return false;
    m_ratio = devicePixelRatio;
    m_checks.clear();
    m_plainCover = BookArtwork::plainCover(devicePixelRatio);
    m_border = outline(kCoverSize, kBorderWidth, CoverPainter::kRadius, devicePixelRatio);
    m_ring = outline(kCoverSize + QSizeF(2 * kRingGap, 2 * kRingGap), kRingWidth, CoverPainter::kRadius + kRingGap,
                     devicePixelRatio);
    return true;
}

QImage ShelfMarks::check(double amount)
{
    // Rounds to the nearest of 17 looks, 0 to 16: 0.5 gives step 8, 0.97 gives 15.52 and so step
    // 16.
    const int step = static_cast<int>(std::lround(std::clamp(amount, 0.0, 1.0) * kCheckSteps));
    QImage& image = m_checks[step];
    if (image.isNull()) {
        image = BookArtwork::blank(QSizeF(SelectionCheck::kSide, SelectionCheck::kSide), m_ratio);
        QPainter p(&image);
        SelectionCheck::paint(p, static_cast<double>(step) / kCheckSteps);
    }
    return image;
}

QPointF ShelfMarks::ringOrigin()
{
    return {-kRingGap, -kRingGap};
}

QPointF ShelfMarks::checkOrigin()
{
    const Theme& theme = Theme::instance();
    return {static_cast<double>(BookArtwork::kWidth - theme.space3 - SelectionCheck::kSide),
            static_cast<double>(theme.space3)};
}
