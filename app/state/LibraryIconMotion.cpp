/*
 * Maps animation time to opacities and an offset without keeping state; the arrow's offset and
 * opacity both go through arrowProgress, so movement and fading stay in step.
 */
#include "LibraryIconMotion.h"

#include "CubicEasing.h"

#include <algorithm>

double LibraryIconMotion::bookOpacity(double t)
{
    if (t < 0.15)
        return CubicEasing::easeOut(1.0 - t / 0.15);
    if (t > 0.8)
        return CubicEasing::easeIn((t - 0.8) / 0.2);
    return 0.0;
}

double LibraryIconMotion::arrowProgress(double t)
{
    // The fall spans t from 0.08 to 0.8, so t = 0.44 gives 0.5.
    return std::clamp((t - 0.08) / 0.72, 0.0, 1.0);
}

double LibraryIconMotion::arrowOffset(double t)
{
    return CubicEasing::easeInOutCubic(arrowProgress(t)) * 24.0 - 8.0;
}

double LibraryIconMotion::arrowOpacity(double t)
{
    const double p = arrowProgress(t);
    // Exact comparison works because the clamp returns these very bounds outside the fall.
    if (p == 0.0 || p == 1.0)
        return 0.0;
    if (p < 0.25)
        return CubicEasing::easeOut(p / 0.25);
    if (p > 0.7)
        return CubicEasing::easeIn((1.0 - p) / 0.3);
    return 1.0;
}
