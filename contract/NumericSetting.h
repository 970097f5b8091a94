#pragma once

#include <algorithm>

/// @brief One numeric reading setting as app and service agree on it: the
/// name of its form field (and of its key in settings.json), the closed
/// range it takes and its default. An immutable value.
struct NumericSetting {
    const char* name;
    double minimum;
    double maximum;
    double defaultValue;

    /// Whether the service takes value: within the range, ends included
    /// (never NaN or an infinity).
    [[nodiscard]] constexpr bool accepts(double value) const { return value >= minimum && value <= maximum; }
    /// value brought into the range, as the app reads a stored record.
    [[nodiscard]] constexpr double clamped(double value) const { return std::clamp(value, minimum, maximum); }
};
