#include "CubicEasing.h"

#include <algorithm>
#include <cmath>

namespace {
// One coordinate of the Bézier with end points 0 and 1 at parameter s.
double bezier(double p1, double p2, double s)
{
    const double r = 1.0 - s;
    return 3.0 * r * r * s * p1 + 3.0 * r * s * s * p2 + s * s * s;
}

double bezierSlope(double p1, double p2, double s)
{
    const double r = 1.0 - s;
    return 3.0 * r * r * p1 + 6.0 * r * s * (p2 - p1) + 3.0 * s * s * (1.0 - p2);
}
} // namespace

double CubicEasing::evaluate(double x1, double y1, double x2, double y2, double x)
{
    x = std::clamp(x, 0.0, 1.0);
    if (x == 0.0 || x == 1.0)
        return x;
    // x(s) rises monotonically for control x values inside 0..1: Newton steps
    // converge fast from s = x, and bisection takes over where the slope is flat.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(x1, x2, s) - x;
        if (std::abs(error) < 1e-9)
            return bezier(y1, y2, s);
        const double slope = bezierSlope(x1, x2, s);
        if (std::abs(slope) < 1e-6)
            break;
        s = std::clamp(s - error / slope, 0.0, 1.0);
    }
    double low = 0.0;
    double high = 1.0;
    s = x;
    for (int i = 0; i < 60; ++i) {
        const double value = bezier(x1, x2, s);
        if (std::abs(value - x) < 1e-10)
            break;
        (value < x ? low : high) = s;
        s = (low + high) / 2.0;
    }
    return bezier(y1, y2, s);
}

double CubicEasing::easeOut(double x)
{
    return evaluate(0.0, 0.0, 0.58, 1.0, x);
}

double CubicEasing::easeIn(double x)
{
    return evaluate(0.42, 0.0, 1.0, 1.0, x);
}

double CubicEasing::easeInOutCubic(double x)
{
    return evaluate(0.645, 0.045, 0.355, 1.0, x);
}

double CubicEasing::easeOutQuart(double x)
{
    return evaluate(0.165, 0.84, 0.44, 1.0, x);
}
