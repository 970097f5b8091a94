/*
 * Turns the space a view is given into sizes by plain arithmetic on the arguments, with no stored
 * state; thumbnailWidth builds on cardWidth, and the page helpers scale with a page of 90 by 118.
 */
#include "LayoutMath.h"

#include <QJSEngine>
#include <QQmlEngine>

#include <algorithm>

LayoutMath& LayoutMath::instance()
{
    static LayoutMath* math = new LayoutMath;
    return *math;
}

LayoutMath* LayoutMath::create(QQmlEngine*, QJSEngine*)
{
    LayoutMath* math = &instance();
    // Without this the engine would take ownership of the object create returns and could delete
    // the instance C++ still hands out.
    QJSEngine::setObjectOwnership(math, QJSEngine::CppOwnership);
    return math;
}

double LayoutMath::cardWidth(double width)
{
    return std::max(0.0, (width - 2.0 * kCardGap) / 3.0);
}

double LayoutMath::thumbnailWidth(double width, double height)
{
    // For 1000 by 400 the card is 316 wide, giving 271.8 by width and 251.7 by height, so 251.7 is
    // returned.
    const double byWidth = 0.86 * cardWidth(width);
    const double byHeight = (height - kCardTextRoom) * 90.0 / 118.0;
    return std::clamp(std::min(byWidth, byHeight), kMinThumbnail, kMaxThumbnail);
}

double LayoutMath::pageHeight(double w)
{
    return 118.0 * w / 90.0;
}

double LayoutMath::badgeSize(double w)
{
    return std::clamp(0.36 * w, 34.0, 52.0);
}

double LayoutMath::ghostPaddingX(double w)
{
    return 10.0 * w / 90.0;
}

double LayoutMath::ghostPaddingY(double w)
{
    return 12.0 * w / 90.0;
}

double LayoutMath::fitScale(double naturalWidth, double naturalHeight, double availableWidth, double availableHeight)
{
    // Guards the divisions below against a natural size of zero.
    if (naturalWidth <= 0.0 || naturalHeight <= 0.0)
        return 1.0;
    const double scale = std::min({1.0, availableWidth / naturalWidth, availableHeight / naturalHeight});
    return std::max(scale, 0.0);
}
