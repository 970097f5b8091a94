#include "LineGrouper.h"

#include "TextDecoding.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

/// The height of body text: the line height that half of all characters sit at or below.
double bodyHeight(const std::vector<TextLine>& lines)
{
    std::vector<std::pair<double, qsizetype>> heights;
    qsizetype total = 0;
    for (const auto& line : lines) {
        heights.emplace_back(line.box.height(), line.text.size());
        total += line.text.size();
    }
    std::sort(heights.begin(), heights.end());
    qsizetype seen = 0;
    for (const auto& [height, count] : heights) {
        seen += count;
        if (seen * 2 >= total)
            return height;
    }
    return heights.empty() ? 12.0 : heights.back().first;
}

int headingLevelFor(double height, double body)
{
    const double ratio = height / body;
    if (ratio >= 1.8)
        return 1;
    if (ratio >= 1.45)
        return 2;
    if (ratio >= 1.2)
        return 3;
    return 0;
}

bool endsSentence(const QString& text)
{
    thread_local const QRegularExpression end(QStringLiteral(R"([.!?:;]["'\x{201D}\x{2019})]*$)"));
    return end.match(text).hasMatch();
}

} // namespace

TextBlocks LineGrouper::group(const std::vector<TextLine>& lines)
{
    TextBlocks blocks;
    if (lines.empty())
        return blocks;
    const double body = std::max(1.0, bodyHeight(lines));
    double rightEdge = 0.0;
    for (const auto& line : lines)
        rightEdge = std::max(rightEdge, line.box.right());

    QString text;
    int level = 0;
    auto flush = [&] {
        const QString normalised = text.normalized(QString::NormalizationForm_KC).simplified();
        if (!normalised.isEmpty())
            blocks.push_back(level > 0 ? TextBlock::heading(level, normalised) : TextBlock::paragraph(normalised));
        text.clear();
    };

    const TextLine* previous = nullptr;
    for (const TextLine& line : lines) {
        const int lineLevel = headingLevelFor(line.box.height(), body);
        bool startsNew = previous == nullptr || lineLevel != level;
        if (previous && !startsNew) {
            const double gap = line.box.top() - previous->box.bottom();
            const double size = std::max(line.box.height(), previous->box.height());
            if (line.page != previous->page) {
                // A paragraph may run on over a page break; a finished sentence ends it.
                startsNew = endsSentence(previous->text);
            } else if (gap > 0.6 * size || gap < -0.5 * size) {
                startsNew = true; // a blank line, or a new column
            } else if (std::abs(line.box.height() - previous->box.height()) > 0.25 * body) {
                startsNew = true; // another type size
            } else if (endsSentence(previous->text) && previous->box.right() < rightEdge - 3.0 * body) {
                startsNew = true; // the short last line of a paragraph
            }
        }
        if (startsNew && previous) {
            flush();
        }
        level = lineLevel;
        TextDecoding::appendLine(text, line.text);
        previous = &line;
    }
    flush();
    return blocks;
}
