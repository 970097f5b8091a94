#include "ReadingFont.h"

QString apiValue(ReadingFont font)
{
    switch (font) {
    case ReadingFont::serif:
        return QStringLiteral("serif");
    case ReadingFont::sans:
        break;
    }
    return QStringLiteral("sans");
}

ReadingFont readingFontFromApiValue(const std::optional<QString>& value)
{
    if (value && *value == apiValue(ReadingFont::serif))
        return ReadingFont::serif;
    return ReadingFont::sans;
}

QString typefaceFamily(ReadingFont font)
{
    switch (font) {
    case ReadingFont::serif:
        return QStringLiteral("PT Serif");
    case ReadingFont::sans:
        break;
    }
    return QStringLiteral("Work Sans");
}
