/*
 * Both functions only do arithmetic on content coordinates, where the view covers contentY to
 * contentY + viewHeight, and return a position for the caller to apply.
 */
#include "ScrollReveal.h"

#include <QJSEngine>
#include <QQmlEngine>

#include <algorithm>

ScrollReveal& ScrollReveal::instance()
{
    static auto* reveal = new ScrollReveal;
    return *reveal;
}

ScrollReveal* ScrollReveal::create(QQmlEngine*, QJSEngine*)
{
    ScrollReveal* reveal = &instance();
    QJSEngine::setObjectOwnership(reveal, QJSEngine::CppOwnership);
    return reveal;
}

double ScrollReveal::contentYShowing(double contentY, double viewHeight, double contentHeight, double top,
                                     double bottom, double margin)
{
    const double spanTop = top - margin;
    const double spanBottom = bottom + margin;
    double wanted = contentY;
    // Too tall or starting above the view, the span aligns by its top; otherwise the move is the
    // smallest. At contentY 0 and viewHeight 400, a span from 380 to 420 with margin 10 gives 430
    // - 400 = 30.
    if (spanBottom - spanTop > viewHeight || spanTop < contentY)
        wanted = spanTop;
    else if (spanBottom > contentY + viewHeight)
        wanted = spanBottom - viewHeight;
    const double last = std::max(0.0, contentHeight - viewHeight);
    return std::clamp(wanted, 0.0, last);
}

double ScrollReveal::contentYClearOfBottom(double contentY, double viewHeight, double contentHeight, double top,
                                           double bottom, double band)
{
    const double bandTop = contentY + viewHeight - band;
    const bool underBand = bottom > bandTop && top < contentY + viewHeight;
    if (!underBand)
        return contentY;
    const double last = std::max(0.0, contentHeight - viewHeight);
    // Up by what the band covers, but the span's top stays in view.
    const double wanted = std::min(contentY + (bottom - bandTop), top);
    // When top already lies above the view, wanted falls below contentY; the max then leaves the
    // page where it is.
    return std::clamp(std::max(wanted, contentY), 0.0, last);
}
