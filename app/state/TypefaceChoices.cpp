/*
 * Serves the typeface list and its wrap-around arithmetic from kReadingFonts, so names and indexes
 * share one order.
 */
#include "TypefaceChoices.h"

#include "ReadingFont.h"

#include <QJSEngine>
#include <QQmlEngine>

TypefaceChoices& TypefaceChoices::instance()
{
    static TypefaceChoices* choices = new TypefaceChoices;
    return *choices;
}

TypefaceChoices* TypefaceChoices::create(QQmlEngine*, QJSEngine*)
{
    TypefaceChoices* choices = &instance();
    QJSEngine::setObjectOwnership(choices, QJSEngine::CppOwnership);
    return choices;
}

QStringList TypefaceChoices::families() const
{
    QStringList names;
    for (const ReadingFont font : kReadingFonts)
        names << typefaceFamily(font);
    return names;
}

int TypefaceChoices::neighbour(int index, int step) const
{
    const int count = int(kReadingFonts.size());
    // The C++ remainder keeps the dividend's sign, so count is added: index 0 with step -1 gives
    // -1, then count - 1.
    return ((index + step) % count + count) % count;
}
