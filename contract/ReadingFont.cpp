/*
 * Turns a reading typeface into its wire value or family name, and a wire value back into a
 * typeface, all from one table. Going out, the enum's value is the row's index; coming in, the
 * rows are compared one by one.
 */
#include "ReadingFont.h"

#include <QStringList>

// The table's order is ReadingFont's: a member's index finds its typeface.
static_assert([] {
    for (std::size_t i = 0; i < kReadingTypefaces.size(); ++i) {
        if (static_cast<std::size_t>(kReadingTypefaces[i].font) != i)
            return false;
    }
    return true;
}());

const ReadingTypeface& typefaceOf(ReadingFont font)
{
    const auto index = static_cast<std::size_t>(font);
    // A value cast from a number outside the enum, such as 7, gets the first row instead of
    // reading past the table.
    return index < kReadingTypefaces.size() ? kReadingTypefaces[index] : kReadingTypefaces.front();
}

QString apiValue(ReadingFont font)
{
    return QLatin1String(typefaceOf(font).apiValue);
}

std::optional<ReadingFont> readingFontNamed(QStringView value)
{
    for (const ReadingTypeface& typeface : kReadingTypefaces) {
        if (value == QLatin1String(typeface.apiValue))
            return typeface.font;
    }
    return std::nullopt;
}

ReadingFont readingFontFromApiValue(const std::optional<QString>& value)
{
    if (!value)
        return ReadingFont::sans;
    return readingFontNamed(*value).value_or(ReadingFont::sans);
}

QString readingFontChoices()
{
    QStringList names;
    for (const ReadingTypeface& typeface : kReadingTypefaces)
        names << QLatin1String(typeface.apiValue);
    // Taken off before the join, so that "or" and not a comma precedes it.
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

QString typefaceFamily(ReadingFont font)
{
    return QString::fromUtf8(typefaceOf(font).family);
}
