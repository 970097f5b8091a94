/*
 * Fills lines greedily, adding up glyph widths from the shared cache. lines() joins words while
 * they fit and hands a word wider than the budget to splitLongWord(), which verbatim() uses for
 * whole segments. That method outputs only full lines and leaves the last one in the caller's line
 * and lineWidth, so the caller has to output it.
 */
#include "LineBreaker.h"

#include "ArcGlyphCache.h"
#include "ArcTextLayout.h"


LineBreaker::LineBreaker(ArcGlyphCache& cache, QFont font, double budget)
    : m_cache(cache), m_font(std::move(font)), m_budget(budget)
{
    m_space = m_cache.glyph(m_font, QStringLiteral(" ")).width;
}

double LineBreaker::width(const QString& text)
{
    double total = 0.0;
    for (const ArcTextLayout::Piece& piece : ArcTextLayout::pieces(text))
        total += m_cache.glyph(m_font, piece.text).width;
    return total;
}

QStringList LineBreaker::lines(const QString& text)
{
    QStringList out;
    for (const QString& segment : text.split(QLatin1Char('\n'))) {
        QString line;
        double lineWidth = 0.0;
        for (const QString& word : segment.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const double w = width(word);
            if (!line.isEmpty() && lineWidth + m_space + w <= m_budget) {
                line += QLatin1Char(' ') + word;
                lineWidth += m_space + w;
                continue;
            }
            if (!line.isEmpty())
                out << line;
            line.clear();
            lineWidth = 0.0;
            if (w <= m_budget) {
                line = word;
                lineWidth = w;
            } else {
                // The word's tail stays in line, so the next word may still join it.
                splitLongWord(word, out, line, lineWidth);
            }
        }
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

QStringList LineBreaker::verbatim(const QString& text)
{
    QStringList out;
    for (const QString& segment : text.split(QLatin1Char('\n'))) {
        QString line;
        double lineWidth = 0.0;
        splitLongWord(segment, out, line, lineWidth);
        // Added even when empty, which keeps blank lines of code; lines() drops them.
        out << line;
    }
    return out;
}

void LineBreaker::splitLongWord(const QString& word, QStringList& out, QString& line, double& lineWidth)
{
    for (const QString& cluster : ArcTextLayout::graphemes(word)) {
        const double w = m_cache.glyph(m_font, cluster).width;
        // With a budget of 10 and clusters 4 wide, the third starts a new line. A cluster wider
        // than the budget still gets a line to itself.
        if (!line.isEmpty() && lineWidth + w > m_budget) {
            out << line;
            line.clear();
            lineWidth = 0.0;
        }
        line += cluster;
        lineWidth += w;
    }
}
