#include "DocumentNotes.h"

#include "Cancellation.h"
#include "ConversionBudget.h"
#include "TextDecoding.h"

namespace {

QString mark(qsizetype number)
{
    return QStringLiteral("[%1]").arg(number);
}

} // namespace

QString DocumentNotes::cite(const QString& key, const std::function<QString()>& read)
{
    if (!key.isEmpty()) {
        if (const auto known = m_numbers.constFind(key); known != m_numbers.constEnd())
            return mark(*known);
    }
    const qsizetype number = m_notes.size() + 1;
    // Numbered before it is read, so a note that cites itself finds its number.
    m_notes << QString();
    if (!key.isEmpty())
        m_numbers.insert(key, number);
    m_waiting.emplace_back(number, read);
    if (m_reading)
        return mark(number);
    m_reading = true;
    // Each note read may cite more; they wait their turn here.
    for (std::size_t next = 0; next < m_waiting.size(); ++next) {
        Cancellation::check();
        // A copy: reading may add to the list, and move what it holds.
        const auto [waiting, readIt] = m_waiting[next];
        const QString text = TextDecoding::collapseSpaces(readIt());
        ConversionBudget::addText(text.size());
        m_notes[waiting - 1] = text;
    }
    m_waiting.clear();
    m_reading = false;
    return mark(number);
}

void DocumentNotes::appendTo(TextBlocks& blocks) const
{
    for (qsizetype i = 0; i < m_notes.size(); ++i)
        blocks.push_back(TextBlock::paragraph(mark(i + 1) + QLatin1Char(' ') + m_notes.at(i)));
}
