/*
 * Registers the reading typefaces' regular and bold files with Qt's font database and builds
 * outline fonts from the family names it reports. load() writes those names into the shared list
 * behind families(), which familyOf() reads, so a font built before load() carries the declared
 * name. Reading and monospaced fonts both get their PDF settings from forPdf().
 */
#include "ReadingFonts.h"

#include "TypesetLog.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

/// The registered family of each typeface, in kReadingTypefaces' order; the
/// family its files declare until they are registered.
QStringList& families()
{
    static QStringList names = [] {
        QStringList list;
        for (const ReadingTypeface& face : kReadingTypefaces)
            list << QString::fromUtf8(face.family);
        return list;
    }();
    return names;
}

QString addFont(const char* file)
{
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/larkmoor-arcd/fonts/") + QLatin1String(file));
    if (id < 0)
        qCWarning(lcTypeset, "the reading typeface %s is not in this build or cannot be read", file);
    return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
}

} // namespace

bool ReadingFonts::load()
{
    // The static initialiser runs once; later calls return the stored result, even false.
    static const bool loaded = [] {
        bool ok = true;
        for (qsizetype i = 0; i < qsizetype(kReadingTypefaces.size()); ++i) {
            // The bold file comes second, so its family name stays in the list if the two differ.
            for (const char* file : {kReadingTypefaces[i].regularFile, kReadingTypefaces[i].boldFile}) {
                const QString family = addFont(file);
                // A failed file makes the result false, yet the loop goes on and registers the
                // rest.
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

QString familyOf(ReadingFont font)
{
    for (qsizetype i = 0; i < qsizetype(kReadingTypefaces.size()); ++i) {
        if (kReadingTypefaces[i].font == font)
            return families().at(i);
    }
    // A font absent from the table falls back to the first typeface.
    return families().constFirst();
}

} // namespace

QFont ReadingFonts::font(ReadingFont font, double pointSize, bool bold)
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
