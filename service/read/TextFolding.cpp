/*
 * Normalises text to NFKC, except for characters whose decomposition tag marks a style that
 * carries meaning. Text without such characters is normalised in one call; otherwise the stretches
 * between them are normalised one by one and joined with the kept characters in order.
 */
#include "TextFolding.h"

#include <QList>

#include <algorithm>

namespace {

bool meansItsStyle(char32_t c)
{
    switch (QChar::decompositionTag(c)) {
    case QChar::Font:
    case QChar::Super:
    case QChar::Sub:
    case QChar::Fraction:
    case QChar::Circle:
    case QChar::Square:
        return true;
    default:
        return false;
    }
}

} // namespace

QString TextFolding::folded(const QString& text)
{
    // UCS-4 makes a surrogate pair one code, so "𝔤" is tested as one character.
    const QList<uint> codes = text.toUcs4();
    if (std::none_of(codes.begin(), codes.end(), [](uint c) { return meansItsStyle(c); }))
        return text.normalized(QString::NormalizationForm_KC);
    // Fold the runs between the forms that stay, each as a whole, so that
    // what composes across characters still does.
    QString folded;
    QString run;
    for (const uint c : codes) {
        if (!meansItsStyle(c)) {
            run += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
            continue;
        }
        // In "ﬁx²" the run "ﬁx" becomes "fix" here, then "²" is added unchanged.
        folded += run.normalized(QString::NormalizationForm_KC);
        run.clear();
        folded += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    }
    return folded + run.normalized(QString::NormalizationForm_KC);
}
