/*
 * Registers the bundled font files with Qt, remembers the family names Qt reports and builds fonts
 * from them. load() belongs before font(), which otherwise asks for the preset names whether or
 * not they are registered. The names are shared without a lock, so load() must have returned
 * before other threads ask for fonts.
 */
#include "ReadingFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

QString s_sansFamily = QStringLiteral("Work Sans");
QString s_serifFamily = QStringLiteral("PT Serif");

QString addFont(const QString& resource)
{
    const int id = QFontDatabase::addApplicationFont(resource);
    return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
}

} // namespace

bool ReadingFonts::load()
{
    // The static runs the loading once, and later calls get the same result. A file that fails
    // makes the result false, but the others are still loaded and the family name stays as it was.
    static const bool loaded = [] {
        bool ok = true;
        for (const char* file : {"WorkSans_400Regular.ttf", "WorkSans_700Bold.ttf"}) {
            const QString family = addFont(QStringLiteral(":/larkmoor-arcd/fonts/") + QLatin1String(file));
            ok = ok && !family.isEmpty();
            if (!family.isEmpty())
                s_sansFamily = family;
        }
        for (const char* file : {"PTSerif_400Regular.ttf", "PTSerif_700Bold.ttf"}) {
            const QString family = addFont(QStringLiteral(":/larkmoor-arcd/fonts/") + QLatin1String(file));
            ok = ok && !family.isEmpty();
            if (!family.isEmpty())
                s_serifFamily = family;
        }
        return ok;
    }();
    return loaded;
}

namespace {

QFont forPdf(QFont f, double pointSize)
{
    f.setPointSizeF(pointSize);
    f.setKerning(false);
    // Outlines, not hinted bitmaps: the PDF is printed and zoomed.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

} // namespace

QFont ReadingFonts::font(ArcFont font, double pointSize, bool bold)
{
    QFont f = forPdf(QFont(font == ArcFont::Serif ? s_serifFamily : s_sansFamily), pointSize);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

QFont ReadingFonts::monospace(double pointSize)
{
    // load() does not register this family, so it depends on the installed fonts; the hint and
    // fixed pitch steer Qt's choice of a substitute.
    QFont f(QStringLiteral("Noto Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    // Comes last because setStyleHint() also resets the style strategy, which would undo
    // PreferOutline.
    return forPdf(f, pointSize);
}
