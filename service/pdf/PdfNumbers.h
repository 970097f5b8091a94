#pragma once

#include <QByteArray>

#include <charconv>
#include <cmath>

/// Appends a whole number in its shortest form.
inline void putInt(QByteArray& out, long long value)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end - buffer);
}

/// The value a reader takes from putFixed(value, decimals).
inline double fixedValue(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return double(std::llround(value * scale)) / scale;
}

/// Appends a number with at most `decimals` (0 to 9) decimals and no
/// trailing zeros: content streams hold hundreds of thousands of them.
inline void putFixed(QByteArray& out, double value, int decimals)
{
    static constexpr long long kScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    const long long scale = kScales[decimals];
    long long n = std::llround(value * double(scale));
    if (n < 0) {
        out += '-';
        n = -n;
    }
    long long fraction = n % scale;
    // ".25" for 0.25: readers take either, and the turns are nearly all below one.
    if (n / scale != 0 || fraction == 0)
        putInt(out, n / scale);
    if (fraction == 0)
        return;
    char digits[10];
    for (int i = decimals - 1; i >= 0; --i) {
        digits[i] = char('0' + fraction % 10);
        fraction /= 10;
    }
    int length = decimals;
    while (digits[length - 1] == '0')
        --length;
    out += '.';
    out.append(digits, length);
}
