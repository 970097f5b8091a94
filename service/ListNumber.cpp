/*
 * Turns an item's number into digits, letters or Roman numerals; the capital styles upper-case the
 * result of the small ones.
 */
#include "ListNumber.h"

#include <array>
#include <utility>

namespace {

// 26 gives z, 27 aa, 28 bb and 53 aaa; value must be at least 1.
QString letters(int value)
{
    // a..z, then aa, bb... as word processors count on.
    const int repeat = (value - 1) / 26 + 1;
    return QString(repeat, QChar(u'a' + (value - 1) % 26));
}

QString roman(int value)
{
    static constexpr std::array<std::pair<int, const char*>, 13> digits{{{1000, "m"}, {900, "cm"}, {500, "d"},
                                                                         {400, "cd"}, {100, "c"}, {90, "xc"},
                                                                         {50, "l"}, {40, "xl"}, {10, "x"},
                                                                         {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}}};
    QString out;
    // Larger amounts go first, with the subtractive pairs among them: 1994 loses 1000, 900, 90 and
    // 4, giving mcmxciv.
    for (const auto& [amount, digit] : digits) {
        while (value >= amount) {
            out += QLatin1String(digit);
            value -= amount;
        }
    }
    return out;
}

} // namespace

QString ListNumber::format(int value, QChar style)
{
    // Zero, negatives and numbers from 4000 up are written in digits whatever the style.
    if (value < 1 || value > 3999)
        return QString::number(value);
    switch (style.unicode()) {
    case 'a':
        return letters(value);
    case 'A':
        return letters(value).toUpper();
    case 'i':
        return roman(value);
    case 'I':
        return roman(value).toUpper();
    default:
        return QString::number(value);
    }
}
