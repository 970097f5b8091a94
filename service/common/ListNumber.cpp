/*
 * Turns an item's number into its list's style, and measures the bullet or number that a text
 * already starts with. The two methods are independent and keep no state beyond a compiled pattern
 * for each thread.
 */
#include "ListNumber.h"

#include <QRegularExpression>

#include <array>
#include <utility>

namespace {

// Needs a value of at least 1. For 28, repeat is 27 / 26 + 1 = 2 and the letter is 'a' + 1, giving
// "bb"; 26 is still a single "z".
QString letters(int value)
{
    // a..z, then aa, bb... as word processors count on.
    const int repeat = (value - 1) / 26 + 1;
    return QString(repeat, QChar(u'a' + (value - 1) % 26));
}

// Takes the largest amount that fits, again and again, so the table must stay in falling order.
// With pairs such as "cm" in it, no subtraction rule is needed: 1994 gives m, cm, xc, iv.
QString roman(int value)
{
    static constexpr std::array<std::pair<int, const char*>, 13> digits{{{1000, "m"}, {900, "cm"}, {500, "d"},
                                                                         {400, "cd"}, {100, "c"}, {90, "xc"},
                                                                         {50, "l"}, {40, "xl"}, {10, "x"},
                                                                         {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}}};
    QString out;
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
    // Zero and negative numbers have no letter or Roman form, and Roman numerals without overlines
    // end at 3999.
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

qsizetype ListNumber::markerLength(const QString& text)
{
    // The spaces after the marker are required and counted, while the text after them is only
    // looked at: "2.1. Scope" gives 5, "1.5 m" and "-5" give 0. At most three digits are allowed,
    // so a year as in "2024. " is no marker.
    thread_local const QRegularExpression marker(QStringLiteral(
        R"(^(?:[\x{2022}\x{25E6}\x{25AA}\x{25AB}\x{25B8}\x{25BA}\x{25CF}\x{25CB}\x{25A0}\x{25A1}\x{2023}\x{2043})"
        R"(\x{2219}\x{22C6}\x{2013}\x{2014}\x{2217}\x{00B7}\x{22C5}*+-]|\(?(?:\d{1,3}|[a-zA-Z]|[ivx]{1,4}|[IVX]{1,4}))"
        R"((?:\.\d{1,3})*[.)])\s+(?=\S))"));
    const QRegularExpressionMatch match = marker.match(text);
    return match.hasMatch() ? match.capturedLength(0) : 0;
}
