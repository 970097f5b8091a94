/*
 * Collects notes while the text is read and appends them later, numbered from 1 in the order of
 * citation.
 */
#include "DocumentNotes.h"

#include "TextDecoding.h"

namespace {

QString mark(qsizetype number)
{
    return QStringLiteral("[%1]").arg(number);
}

} // namespace

QString DocumentNotes::cite(const QString& text)
{
    // Stored before the mark is made, so the first note gets [1].
    m_notes << TextDecoding::collapseSpaces(text);
    return mark(m_notes.size());
}

void DocumentNotes::appendTo(TextBlocks& blocks) const
{
    for (qsizetype i = 0; i < m_notes.size(); ++i)
        blocks.push_back(TextBlock::paragraph(mark(i + 1) + QLatin1Char(' ') + m_notes.at(i)));
}
