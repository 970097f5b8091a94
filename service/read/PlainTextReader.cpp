/*
 * Splits plain text into paragraphs, list items, contents entries and perhaps a title heading.
 * parse() joins lines into one pending paragraph, which flush() stores at an empty line, a
 * contents entry, a list marker or the end. A list item's depth comes from a stack of indentations
 * that outlives blank lines, and the title is settled last, once it is known whether more text
 * follows.
 */
#include "PlainTextReader.h"

#include "ContentsEntry.h"
#include "ConversionLimits.h"
#include "SourceFile.h"
#include "TextDecoding.h"

#include <QRegularExpression>

#include <optional>
#include <vector>

namespace {

bool startsListItem(const QString& line)
{
    // White space has to follow the marker, and a number has at most three digits: "12. Milk" is
    // an item, "3.5 kg" and "1984. A year" are not.
    thread_local const QRegularExpression marker(QStringLiteral(R"(^(?:[-*+\x{2022}\x{2013}]|\d{1,3}[.)])\s)"));
    return marker.match(line).hasMatch();
}

QString cleanLine(QString line)
{
    for (QChar& c : line) {
        if (c == QLatin1Char('\t') || (c.category() == QChar::Other_Control))
            c = QLatin1Char(' ');
    }
    return line.simplified();
}

/// A text file's first paragraph that is one short line without closing
/// punctuation, followed by more text, is its title.
bool isTitle(const QString& line)
{
    thread_local const QRegularExpression sentenceEnd(QStringLiteral(R"([.!?,;:]$)"));
    return line.size() <= 80 && !sentenceEnd.match(line).hasMatch() && !startsListItem(line);
}

/// The width of a line's leading white space, a tab counting as four.
int indentOf(const QString& line)
{
    int indent = 0;
    for (QChar c : line) {
        if (c == QLatin1Char(' '))
            ++indent;
        else if (c == QLatin1Char('\t'))
            indent += 4;
        else
            break;
    }
    return indent;
}

} // namespace

TextBlocks PlainTextReader::read(const QString& path)
{
    return parse(TextDecoding::decode(SourceFile::readAll(path, ConversionLimits::kMaxTextBytes)));
}

TextBlocks PlainTextReader::parse(const QString& text)
{
    TextBlocks blocks;
    QString paragraph;
    int lines = 0;
    int depth = 0;
    // The indentation of each open level of a list, outermost first.
    std::vector<int> listIndents;
    bool titleCandidate = false;
    auto flush = [&] {
        if (!paragraph.isEmpty()) {
            if (blocks.empty())
                titleCandidate = lines == 1 && depth == 0 && isTitle(paragraph);
            blocks.push_back(depth > 0 ? TextBlock::listItem(depth, paragraph) : TextBlock::paragraph(paragraph));
        }
        paragraph.clear();
        lines = 0;
        depth = 0;
    };
    QString normalised = text;
    // Pairs go first: replacing lone carriage returns before them would make two newlines of each
    // pair, and the empty line between would end the paragraph.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalised.replace(QChar(0x2029), QLatin1Char('\n'));
    for (const QString& raw : normalised.split(QLatin1Char('\n'))) {
        const QString line = cleanLine(raw);
        if (line.isEmpty()) {
            flush();
            continue;
        }
        if (const std::optional<QString> entry = ContentsEntry::tidied(line)) {
            flush();
            blocks.push_back(TextBlock::paragraph(*entry));
            continue;
        }
        if (startsListItem(line)) {
            flush();
            // Taken from the raw line, since cleanLine() has stripped the indentation.
            const int indent = indentOf(raw);
            // Items indented by 0, 4 and 2 give the stacks 0, then 0 and 4, then 0 and 2, so the
            // depths 1, 2 and 2.
            while (!listIndents.empty() && listIndents.back() > indent)
                listIndents.pop_back();
            if (listIndents.empty() || listIndents.back() < indent)
                listIndents.push_back(indent);
            depth = int(listIndents.size());
        } else if (paragraph.isEmpty()) {
            // Ordinary text after a blank line ends the list; a line right under an item continues
            // that item.
            listIndents.clear();
        }
        TextDecoding::appendLine(paragraph, line);
        ++lines;
    }
    flush();
    if (titleCandidate && blocks.size() > 1)
        blocks.front() = TextBlock::heading(1, blocks.front().text);
    return blocks;
}
