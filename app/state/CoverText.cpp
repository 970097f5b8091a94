#include "CoverText.h"

#include "ArcTextLayout.h"

namespace {
// Characters as the reader sees them: an accented letter or an emoji written
// with several code units counts once and is never split.
qsizetype endOfCharacters(const QString& text, int count)
{
    // The covers' arcs split text by the same rules.
    const QStringList characters = ArcTextLayout::graphemes(text);
    if (count >= characters.size())
        return -1;
    qsizetype end = 0;
    for (int i = 0; i < count; ++i)
        end += characters[i].size();
    return end;
}
} // namespace

QString CoverText::cut(const QString& text, int length)
{
    const qsizetype end = endOfCharacters(text, length);
    if (end < 0)
        return text;
    QString kept = text.left(end);
    while (!kept.isEmpty() && kept.back().isSpace())
        kept.chop(1);
    return kept + QChar(0x2026);
}

QString CoverText::coverTitle(const QString& title)
{
    const qsizetype dot = title.lastIndexOf(QLatin1Char('.'));
    return cut(dot > 0 ? title.left(dot) : title, kTitleLength);
}

QStringList CoverText::coverLines(const QStringList& lines)
{
    QStringList cover;
    for (const QString& line : lines.mid(0, kLineCount))
        cover.append(cut(line, kLineLength));
    return cover;
}
