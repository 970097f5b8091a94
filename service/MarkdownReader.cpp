/*
 * Turns Markdown into blocks by letting md4c walk the text and call back on each block, span and
 * piece of text. The callbacks share one Collector: text pieces pile up in its buffer, and block
 * borders flush the buffer into a finished block. The heading level, code depth and open lists at
 * the moment of the flush decide what kind of block it becomes, so these change only after the
 * text before them has been flushed. A failure is kept in the Collector and thrown once md4c has
 * returned.
 */
#include "MarkdownReader.h"

#include "Cancellation.h"
#include "ConversionBudget.h"
#include "ConversionLimits.h"
#include "HtmlEntities.h"
#include "ServiceFailure.h"
#include "SourceFile.h"
#include "TextDecoding.h"

#include <md4c.h>

#include <optional>
#include <vector>

namespace {

/// Collects blocks while md4c walks the document.
struct Collector {
    TextBlocks blocks;
    QString text;
    int headingLevel = 0;
    int codeDepth = 0;
    int leafDepth = 0;
    // One entry per open list: the next number of an ordered list, or 0.
    std::vector<unsigned> lists;
    std::optional<ServiceFailure> failure;

    void flush()
    {
        // Code keeps its spacing as written, since its indentation carries meaning.
        const QString cleaned = codeDepth > 0 ? text : TextDecoding::collapseSpaces(text);
        // No exception may cross md4c's C frames: the failure waits here,
        // and the callbacks stop the parse.
        try {
            Cancellation::check();
            if (!cleaned.trimmed().isEmpty()) {
                ConversionBudget::addText(cleaned.size());
                blocks.push_back(TextBlock::enclosed(cleaned, codeDepth > 0, headingLevel, int(lists.size())));
            }
        } catch (const ServiceFailure& stop) {
            // The first failure is the one reported; parse flushes once more after a stop, which
            // may fail again.
            if (!failure)
                failure = stop;
        }
        text.clear();
    }
};

int enterBlock(MD_BLOCKTYPE type, void* detail, void* userdata)
{
    auto* c = static_cast<Collector*>(userdata);
    switch (type) {
    case MD_BLOCK_UL:
        // The text of the item around a nested list belongs to the outer level.
        c->flush();
        c->lists.push_back(0);
        break;
    case MD_BLOCK_OL:
        c->flush();
        c->lists.push_back(static_cast<MD_BLOCK_OL_DETAIL*>(detail)->start);
        break;
    case MD_BLOCK_LI:
        c->flush();
        // The counter sits in the list's own entry, so a nested list leaves the outer numbering
        // alone: a list starting at 3 gives "3. ", then "4. " even with a list in between.
        if (!c->lists.empty() && c->lists.back() > 0)
            c->text = QString::number(c->lists.back()++) + QStringLiteral(". ");
        else
            c->text = QStringLiteral("\u2022 ");
        break;
    case MD_BLOCK_H:
        c->flush();
        c->headingLevel = static_cast<int>(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level);
        break;
    case MD_BLOCK_CODE:
        c->flush();
        ++c->codeDepth;
        break;
    case MD_BLOCK_P:
    case MD_BLOCK_TR:
        // A list item's first paragraph continues after its bullet.
        if (!(c->text.endsWith(QStringLiteral(". ")) || c->text.endsWith(QStringLiteral("\u2022 "))))
            c->flush();
        break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
        // The cells of a row share one block; the first finds the buffer empty and gets no gap
        // before it.
        if (!c->text.isEmpty())
            c->text += QStringLiteral("  ");
        break;
    default:
        break;
    }
    return c->failure ? 1 : 0;
}

int leaveBlock(MD_BLOCKTYPE type, void*, void* userdata)
{
    auto* c = static_cast<Collector*>(userdata);
    switch (type) {
    case MD_BLOCK_UL:
    case MD_BLOCK_OL:
        // Flushed while the list still counts as open, so that its last item keeps the right
        // depth.
        c->flush();
        if (!c->lists.empty())
            c->lists.pop_back();
        break;
    case MD_BLOCK_H:
        c->flush();
        c->headingLevel = 0;
        break;
    case MD_BLOCK_CODE:
        // The line end after the last code line would otherwise leave an empty line at the foot of
        // the block.
        while (c->text.endsWith(QLatin1Char('\n')))
            c->text.chop(1);
        // flush looks at codeDepth, so the depth drops only afterwards.
        c->flush();
        --c->codeDepth;
        break;
    case MD_BLOCK_P:
    case MD_BLOCK_LI:
    case MD_BLOCK_TR:
    case MD_BLOCK_QUOTE:
        c->flush();
        break;
    default:
        break;
    }
    return c->failure ? 1 : 0;
}

// Emphasis and links add nothing themselves: their words arrive through text, and a link's target
// is dropped.
int span(MD_SPANTYPE, void*, void*)
{
    return 0;
}

int text(MD_TEXTTYPE type, const MD_CHAR* data, MD_SIZE size, void* userdata)
{
    auto* c = static_cast<Collector*>(userdata);
    const QString piece = QString::fromUtf8(data, static_cast<qsizetype>(size));
    switch (type) {
    case MD_TEXT_NORMAL:
    case MD_TEXT_CODE:
    case MD_TEXT_LATEXMATH:
        c->text += piece;
        break;
    case MD_TEXT_ENTITY:
        c->text += HtmlEntities::decode(piece);
        break;
    case MD_TEXT_BR:
        c->text += QLatin1Char('\n');
        break;
    case MD_TEXT_SOFTBR:
        c->text += QLatin1Char(' ');
        break;
    case MD_TEXT_NULLCHAR:
        c->text += QChar::ReplacementCharacter;
        break;
    case MD_TEXT_HTML:
        // Inline tags such as <b> carry no words of their own.
        break;
    }
    // Nothing here flushes, so no failure can arise that would have to stop the parse.
    return 0;
}

} // namespace

TextBlocks MarkdownReader::read(const QString& path)
{
    const QString decoded = TextDecoding::decode(SourceFile::readAll(path, ConversionLimits::kMaxTextBytes));
    // Encoded again because md4c's pieces are read back as UTF-8, whatever the file itself used.
    return parse(decoded.toUtf8());
}

TextBlocks MarkdownReader::parse(const QByteArray& utf8)
{
    Collector collector;
    MD_PARSER parser{};
    parser.abi_version = 0;
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH;
    parser.enter_block = enterBlock;
    parser.leave_block = leaveBlock;
    parser.enter_span = span;
    parser.leave_span = span;
    parser.text = text;
    md_parse(utf8.constData(), static_cast<MD_SIZE>(utf8.size()), &parser, &collector);
    collector.flush();
    // md4c's frames are gone by now, so throwing is allowed again.
    if (collector.failure)
        throw *collector.failure;
    return collector.blocks;
}
