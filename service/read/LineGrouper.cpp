#include "LineGrouper.h"

#include "ContentsEntry.h"
#include "ListNumber.h"
#include "TextDecoding.h"
#include "TextFolding.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// A run of larger lines longer than this is text set large (a lead, or the
// body beside a smaller majority such as an index), not a heading.
constexpr int kHeadingLines = 3;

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

/// A line whose first character is a control code standing alone is an
/// item of a list: TeX's symbol fonts carry no names for their glyphs, so
/// poppler gives the bullet of the text-companion encoding as U+0088 (and
/// like codes), which no face draws.
QString withBullet(QString line)
{
    if (line.size() > 2 && line[0].category() == QChar::Other_Control && line[1] == QLatin1Char(' '))
        line[0] = QChar(0x2022);
    return line;
}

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
        const auto indent = static_cast<qsizetype>(std::lround((line.box.left() - left) / width));
        text += QString(indent, QLatin1Char(' ')) + line.text;
    }
    return text;
}

} // namespace

double LineGrouper::bodySize(const std::vector<TextLine>& lines)
{
    std::vector<std::pair<double, qsizetype>> sizes;
    for (const auto& line : lines)
        sizes.emplace_back(sizeOf(line), line.text.size());
    return sizes.empty() ? 12.0 : medianOf(std::move(sizes));
}

double LineGrouper::medianOf(std::vector<std::pair<double, qsizetype>> values)
{
    qsizetype total = 0;
    for (const auto& value : values)
        total += value.second;
    std::sort(values.begin(), values.end());
    qsizetype seen = 0;
    for (const auto& [value, count] : values) {
        seen += count;
        if (seen * 2 >= total)
            return value;
    }
    return values.empty() ? 0.0 : values.back().first;
}

TextBlocks LineGrouper::group(const std::vector<TextLine>& lines)
{
    TextBlocks blocks;
    if (lines.empty())
        return blocks;
    const double body = std::max(1.0, bodySize(lines));
    double rightEdge = 0.0;
    for (const auto& line : lines)
        rightEdge = std::max(rightEdge, line.box.right());

    QString text;
    int level = 0;
    int itemDepth = 0;
    int lineCount = 0;
    // The left edges of the bullets of the list being read, outermost first.
    std::vector<double> bullets;
    auto flush = [&] {
        const QString normalised = TextFolding::folded(text).simplified();
        if (!normalised.isEmpty()) {
            if (itemDepth > 0)
                blocks.push_back(TextBlock::listItem(itemDepth, normalised));
            else if (level > 0 && lineCount <= kHeadingLines)
                blocks.push_back(TextBlock::heading(level, normalised));
            else
                blocks.push_back(TextBlock::paragraph(normalised));
        }
        text.clear();
        lineCount = 0;
    };
    auto endList = [&] {
        flush();
        itemDepth = 0;
        bullets.clear();
    };

    const TextLine* previous = nullptr;
    for (size_t index = 0; index < lines.size(); ++index) {
        const TextLine& line = lines[index];
        if (line.picture) {
            endList();
            blocks.push_back(*line.picture);
            previous = nullptr;
            continue;
        }
        if (line.monospaced) {
            endList();
            size_t end = index + 1;
            while (end < lines.size() && continuesCode(lines[end], lines[end - 1]))
                ++end;
            blocks.push_back(TextBlock::code(codeOf(lines, index, end)));
            index = end - 1;
            previous = nullptr;
            continue;
        }
        // Normalised first: the tidied entry's no-break spaces and ellipsis must stay.
        const QString normalised = TextFolding::folded(line.text);
        if (const auto entry = ContentsEntry::tidied(normalised)) {
            endList();
            blocks.push_back(TextBlock::paragraph(*entry));
            previous = nullptr;
            continue;
        }
        // Rows of a table: two lines or more in a row with their cells apart by tabs.
        auto isRow = [](const TextLine& row) {
            return !row.monospaced && row.text.contains(QLatin1Char('\t'))
                && !ContentsEntry::tidied(TextFolding::folded(row.text));
        };
        if (isRow(line) && index + 1 < lines.size() && isRow(lines[index + 1])) {
            endList();
            QList<QStringList> rows;
            for (; index < lines.size() && isRow(lines[index]); ++index)
                rows << TextFolding::folded(lines[index].text).split(QLatin1Char('\t'));
            --index;
            blocks.push_back(TextBlock::table(rows));
            previous = nullptr;
            continue;
        }
        const double size = sizeOf(line);
        const double tolerance = 0.5 * size;
        if (const QString item = withBullet(normalised.simplified()); ListNumber::markerLength(item) > 0) {
            // A new item of a list, as deep as its bullet stands in.
            flush();
            const double left = line.box.left();
            while (!bullets.empty() && left < bullets.back() - tolerance)
                bullets.pop_back();
            if (bullets.empty() || left > bullets.back() + tolerance)
                bullets.push_back(left);
            itemDepth = int(bullets.size());
            level = 0;
            TextDecoding::appendLine(text, item);
            previous = &line;
            continue;
        }
        const int lineLevel = line.outlineLevel > 0 ? std::min(line.outlineLevel, 6) : headingLevelFor(size, body);
        if (itemDepth > 0 && previous) {
            // An item's text hangs clear of its bullet; the list ends where
            // a line starts under the bullet or further out.
            if (lineLevel > 0 || line.box.left() <= bullets.back() + tolerance) {
                endList();
                previous = nullptr;
            } else {
                const double gap = line.box.top() - previous->box.bottom();
                const bool runsOn = line.page == previous->page ? gap <= 0.6 * size && gap >= -0.5 * size
                                                                : !endsSentence(previous->text);
                if (!runsOn)
                    flush(); // a paragraph of its own inside the item
                TextDecoding::appendLine(text, line.text);
                previous = &line;
                continue;
            }
        }
        bool startsNew = previous == nullptr || lineLevel != level;
        if (previous && !startsNew) {
            const double gap = line.box.top() - previous->box.bottom();
            const double larger = std::max(size, sizeOf(*previous));
            const bool newColumn = gap < -0.5 * larger && line.box.left() > previous->box.left() + 8.0 * body;
            if (lineLevel > 0 && line.page != previous->page) {
                startsNew = true; // the headings of two pages
            } else if (line.page != previous->page || newColumn) {
                // A paragraph may run on over a page or column break; a finished sentence ends it.
                startsNew = endsSentence(previous->text);
            } else if (gap > 0.6 * larger || gap < -0.5 * larger) {
                startsNew = true; // a blank line, or text set apart
            } else if (std::abs(size - sizeOf(*previous)) > 0.25 * body) {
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
        ++lineCount;
        previous = &line;
    }
    flush();
    return blocks;
}
