/*
 * Divides lines, taken in reading order, into code, contents entries, headings and paragraphs in a
 * single pass. The height of body text and the furthest right edge are measured first, since
 * heading levels and paragraph ends are judged against them. Ordinary lines gather in one buffer,
 * which becomes a block when a break is found; monospaced runs and contents entries empty it and
 * then add a block of their own. The buffer and its heading level belong together, so the buffer
 * has to be emptied before the level changes.
 */
#include "LineGrouper.h"

#include "ContentsEntry.h"
#include "TextDecoding.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

/// The height of body text: the line height that half of all characters sit at or below.
double bodyHeight(const std::vector<TextLine>& lines)
{
    // Weighting by characters keeps a few tall titles from setting the body height: 80 characters
    // at 10 and 10 at 20 give 10, as 80 * 2 reaches the total of 90.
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

// With a body of 10, a height of 18 gives level 1, 15 level 2, 12 level 3 and 11 plain text. The
// body height must be above zero, which group ensures.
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
    // Closing quotes and brackets may follow the mark, so a line ending in "done.)" counts as
    // finished.
    thread_local const QRegularExpression end(QStringLiteral(R"([.!?:;]["'\x{201D}\x{2019})]*$)"));
    return end.match(text).hasMatch();
}

// Character width decides here, not the monospaced flag: after a width of 6.0, a line less than
// 0.18 away from it can continue the run.
bool continuesCode(const TextLine& line, const TextLine& previous)
{
    const double width = previous.charWidth;
    return line.charWidth > 0.0 && std::abs(line.charWidth - width) < 0.03 * width && line.page == previous.page
        && line.box.top() - previous.box.bottom() < 2.5 * previous.box.height();
}

/// Code lines from first up to the first line that does not continue them,
/// indented by their distance from the leftmost, blank lines kept.
QString codeOf(const std::vector<TextLine>& lines, size_t first, size_t end)
{
    double left = lines[first].box.left();
    for (size_t i = first; i < end; ++i)
        left = std::min(left, lines[i].box.left());
    const double width = lines[first].charWidth;
    QString text;
    for (size_t i = first; i < end; ++i) {
        const TextLine& line = lines[i];
        if (i > first) {
            text += QLatin1Char('\n');
            const double gap = line.box.top() - lines[i - 1].box.bottom();
            if (gap > 0.6 * line.box.height())
                text += QLatin1Char('\n');
        }
        // A line starting 24 to the right of the leftmost, with characters 6 wide, gets 4 spaces.
        const auto indent = static_cast<qsizetype>(std::lround((line.box.left() - left) / width));
        text += QString(indent, QLatin1Char(' ')) + line.text;
    }
    return text;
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
    for (size_t index = 0; index < lines.size(); ++index) {
        const TextLine& line = lines[index];
        if (line.monospaced) {
            flush();
            size_t end = index + 1;
            while (end < lines.size() && continuesCode(lines[end], lines[end - 1]))
                ++end;
            blocks.push_back(TextBlock::code(codeOf(lines, index, end)));
            // The loop's own increment then lands on end, the first line after the code.
            index = end - 1;
            previous = nullptr;
            continue;
        }
        // Normalised first: the tidied entry's no-break spaces and ellipsis must stay.
        if (const auto entry = ContentsEntry::tidied(line.text.normalized(QString::NormalizationForm_KC))) {
            flush();
            blocks.push_back(TextBlock::paragraph(*entry));
            previous = nullptr;
            continue;
        }
        const int lineLevel = headingLevelFor(line.box.height(), body);
        bool startsNew = previous == nullptr || lineLevel != level;
        if (previous && !startsNew) {
            const double gap = line.box.top() - previous->box.bottom();
            const double size = std::max(line.box.height(), previous->box.height());
            // Positions on different pages cannot be compared, so this test comes before those on
            // the gap.
            if (line.page != previous->page) {
                // A paragraph may run on over a page break; a finished sentence ends it.
                startsNew = endsSentence(previous->text);
            } else if (gap > 0.6 * size || gap < -0.5 * size) {
                startsNew = true; // a blank line, or a new column
            } else if (std::abs(line.box.height() - previous->box.height()) > 0.25 * body) {
                startsNew = true; // another type size
            } else if (endsSentence(previous->text) && previous->box.right() < rightEdge - 3.0 * body) {
                // With a body of 10 and a right edge of 500, short means ending left of 470.
                startsNew = true; // the short last line of a paragraph
            }
        }
        if (startsNew && previous) {
            // flush reads the level its lines were gathered under, so it must run before level
            // takes the new line's value.
            flush();
        }
        level = lineLevel;
        TextDecoding::appendLine(text, line.text);
        previous = &line;
    }
    flush();
    return blocks;
}
