/*
 * Splits decoded text into blocks: cleaned lines are joined into one paragraph until a blank line
 * or a list marker ends it. List items come out as paragraphs with the marker still in their text.
 * The first paragraph may become a level 1 heading, which is settled only at the end, once it is
 * known whether more text follows.
 */
#include "PlainTextReader.h"

#include "ConversionLimits.h"
#include "SourceFile.h"
#include "TextDecoding.h"

#include <QRegularExpression>

namespace {

bool startsListItem(const QString& line)
{
    // "12. " and "- " at the start of a line match, but "1990. " has too many digits and "-5"
    // lacks the space.
    thread_local const QRegularExpression marker(QStringLiteral(R"(^(?:[-*+\x{2022}\x{2013}]|\d{1,3}[.)])\s)"));
    return marker.match(line).hasMatch();
}

QString cleanLine(QString line)
{
    // simplified() handles white space only, so other control characters, such as a NUL, are made
    // spaces first.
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
    bool titleCandidate = false;
    auto flush = [&] {
        if (!paragraph.isEmpty()) {
            if (blocks.empty())
                titleCandidate = lines == 1 && isTitle(paragraph);
            blocks.push_back(TextBlock::paragraph(paragraph));
        }
        paragraph.clear();
        lines = 0;
    };
    QString normalised = text;
    // Pairs go first: replacing a lone \r before them would turn one \r\n into two line ends, and
    // the blank line between would end the paragraph.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalised.replace(QChar(0x2029), QLatin1Char('\n'));
    for (const QString& raw : normalised.split(QLatin1Char('\n'))) {
        const QString line = cleanLine(raw);
        if (line.isEmpty()) {
            flush();
            continue;
        }
        if (startsListItem(line))
            flush();
        TextDecoding::appendLine(paragraph, line);
        ++lines;
    }
    // Text that does not end in a line break leaves its last paragraph open until here.
    flush();
    if (titleCandidate && blocks.size() > 1)
        blocks.front() = TextBlock::heading(1, blocks.front().text);
    return blocks;
}
