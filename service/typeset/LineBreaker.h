#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class ArcGlyphCache;

/// @brief Breaks a paragraph into lines whose arc length (the sum of the
/// advances of their characters, each measured alone as on the arc) fits
/// a budget. Breaks at spaces; a word longer than a line is split.
class LineBreaker {
public:
    LineBreaker(ArcGlyphCache& cache, QFont font, double budget);

    /// The lines of text; a newline in text always breaks.
    [[nodiscard]] QStringList lines(const QString& text);
    /// Lines kept as they are (code): a newline breaks, spaces stay, and
    /// only a line longer than the budget is cut, between characters.
    [[nodiscard]] QStringList verbatim(const QString& text);
    /// The arc length of text: the sum of its characters' advances.
    [[nodiscard]] double width(const QString& text);

private:
    void splitLongWord(const QString& word, QStringList& out, QString& line, double& lineWidth);

    ArcGlyphCache& m_cache;
    QFont m_font;
    double m_budget;
    double m_space;
};
