#include "SettingRange.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace {

/// shown moved by step in the direction (+1 or -1).
double stepFrom(double shown, double step, int direction, int decimals)
{
    // Work in units of the shown precision, where the shown value and the step
    // are whole numbers, so that 1.6 + 0.1 is 1.7 and not 1.7000000000000002.
    const double unit = std::pow(10.0, decimals);
    return (std::round(shown * unit) + direction * std::round(step * unit)) / unit;
}

} // namespace

double SettingRange::shown(double value) const
{
    if (decimals <= 0)
        return std::round(value);
    // Fixed notation converts the exact binary value, as the row's text does.
    return QString::number(value, 'f', decimals).toDouble();
}

std::optional<double> SettingRange::afterKey(int key, double value) const
{
    const double now = shown(std::clamp(value, minimum, maximum));
    double next = 0.0;
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Up:
        next = stepFrom(now, keyStep, +1, decimals);
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        next = stepFrom(now, keyStep, -1, decimals);
        break;
    case Qt::Key_PageUp:
        next = stepFrom(now, pageStep, +1, decimals);
        break;
    case Qt::Key_PageDown:
        next = stepFrom(now, pageStep, -1, decimals);
        break;
    case Qt::Key_Home:
        return minimum;
    case Qt::Key_End:
        return maximum;
    default:
        return std::nullopt;
    }
    return std::clamp(next, minimum, maximum);
}

QVariant SettingRange::valueAfterKey(int key, double value) const
{
    const auto next = afterKey(key, value);
    return next ? QVariant(*next) : QVariant();
}
