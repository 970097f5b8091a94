#include "ReadingFonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <iterator>

namespace {

struct Face {
    ArcFont font;
    /// The family the files declare, used until they are registered.
    const char* family;
    const char* regular;
    const char* bold;
};

constexpr Face kFaces[] = {
    {ArcFont::Sans, "Work Sans", "WorkSans_400Regular.ttf", "WorkSans_700Bold.ttf"},
    {ArcFont::Serif, "PT Serif", "PTSerif_400Regular.ttf", "PTSerif_700Bold.ttf"},
    {ArcFont::Hyperlegible, "Atkinson Hyperlegible", "AtkinsonHyperlegible_400Regular.ttf",
     "AtkinsonHyperlegible_700Bold.ttf"},
    {ArcFont::Lexend, "Lexend", "Lexend_400Regular.ttf", "Lexend_700Bold.ttf"},
    {ArcFont::Dyslexic, "OpenDyslexic", "OpenDyslexic_400Regular.ttf", "OpenDyslexic_700Bold.ttf"},
};

/// The registered family of each face, in kFaces' order.
QStringList& families()
{
    static QStringList names = [] {
        QStringList list;
        for (const Face& face : kFaces)
            list << QLatin1String(face.family);
        return list;
    }();
    return names;
}

QString addFont(const char* file)
{
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/larkmoor-arcd/fonts/") + QLatin1String(file));
    return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
}

} // namespace

bool ReadingFonts::load()
{
    static const bool loaded = [] {
        bool ok = true;
        for (qsizetype i = 0; i < qsizetype(std::size(kFaces)); ++i) {
            for (const char* file : {kFaces[i].regular, kFaces[i].bold}) {
                const QString family = addFont(file);
                ok = ok && !family.isEmpty();
                if (!family.isEmpty())
                    families()[i] = family;
            }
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

QString familyOf(ArcFont font)
{
    for (qsizetype i = 0; i < qsizetype(std::size(kFaces)); ++i) {
        if (kFaces[i].font == font)
            return families().at(i);
    }
    return families().constFirst();
}

} // namespace

QFont ReadingFonts::font(ArcFont font, double pointSize, bool bold)
{
    QFont f = forPdf(QFont(familyOf(font)), pointSize);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

QFont ReadingFonts::monospace(double pointSize)
{
    QFont f(QStringLiteral("Noto Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return forPdf(f, pointSize);
}
