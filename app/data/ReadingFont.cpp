/*
 * Maps typefaces to wire texts and family names, and wire texts back by comparing them with
 * apiValue() for each entry of kReadingFonts, so each spelling is kept in one place.
 */
#include "ReadingFont.h"

QString apiValue(ReadingFont font)
{
    switch (font) {
    case ReadingFont::serif:
        return QStringLiteral("serif");
    case ReadingFont::hyperlegible:
        return QStringLiteral("hyperlegible");
    case ReadingFont::lexend:
        return QStringLiteral("lexend");
    case ReadingFont::dyslexic:
        return QStringLiteral("dyslexic");
    case ReadingFont::sans:
        // Sans shares the return below with a value outside the enum, so some text comes back
        // either way.
        break;
    }
    return QStringLiteral("sans");
}

ReadingFont readingFontFromApiValue(const std::optional<QString>& value)
{
    if (!value)
        return ReadingFont::sans;
    // A typeface left out of kReadingFonts would still be written by apiValue() but read back as
    // sans.
    for (const ReadingFont font : kReadingFonts) {
        if (*value == apiValue(font))
            return font;
    }
    return ReadingFont::sans;
}

QString typefaceFamily(ReadingFont font)
{
    switch (font) {
    case ReadingFont::serif:
        return QStringLiteral("PT Serif");
    case ReadingFont::hyperlegible:
        return QStringLiteral("Atkinson Hyperlegible");
    case ReadingFont::lexend:
        return QStringLiteral("Lexend");
    case ReadingFont::dyslexic:
        return QStringLiteral("OpenDyslexic");
    case ReadingFont::sans:
        break;
    }
    return QStringLiteral("Work Sans");
}
