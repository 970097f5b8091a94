#include "MarkdownReader.h"

#include "Cancellation.h"
#include "ConversionBudget.h"
#include "ConversionLimits.h"
#include "DocumentPictures.h"
#include "HtmlEntities.h"
#include "PdfImage.h"
#include "ServiceFailure.h"
#include "SourceFile.h"
#include "TextDecoding.h"

#include <md4c.h>

#include <optional>
#include <vector>

namespace {

/// The name a link within a Markdown document calls a heading by: its
/// letters, digits, hyphens and underscores in lower case, each space a hyphen.
QString headingName(const QString& heading)
{
    QString name;
    for (const QChar c : heading.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            name += c;
        else if (c.isSpace())
            name += QLatin1Char('-');
    }
    return name;
}

/// Collects blocks while md4c walks the document.
struct Collector {
    TextBlocks blocks;
    QString text;
    int headingLevel = 0;
    int codeDepth = 0;
    int leafDepth = 0;
    /// The open table's rows of cells, each cell's text collapsed.
    std::optional<QList<QStringList>> table;
    // One entry per open list: the next number of an ordered list, or 0.
    std::vector<unsigned> lists;
    /// The web links of the text so far: where each began in it, and where it goes.
    struct OpenLink {
        qsizetype start;
        QString target;
    };
    std::vector<OpenLink> openLinks;
    TextBlock::FoundLinks links;
    /// The picture open now: where its alt text began in the text, and its address.
    std::optional<std::pair<qsizetype, QString>> openPicture;
    /// Pictures inside the alt text of a picture count, and stay words.
    int pictureDepth = 0;
    qint64 pictureBytes = 0;
    std::optional<ServiceFailure> failure;

    /// A picture the document carries in its address stands as a block of
    /// its own, its alt text with it. One named by a path stays its alt text:
    /// a Markdown file comes alone, without the files beside it.
    void closePicture()
    {
        const auto [start, address] = *openPicture;
        openPicture.reset();
        std::optional<QByteArray> bytes = DocumentPictures::fromDataAddress(address);
        if (!bytes || start > text.size() || !PdfImage::takeFromBudget(pictureBytes, *bytes))
            return;
        const QString altText = text.mid(start);
        text.truncate(start);
        flush();
        try {
            ConversionBudget::addText(altText.size());
            blocks.push_back(TextBlock::pictureOf(std::move(*bytes), altText));
        } catch (const ServiceFailure& stop) {
            if (!failure)
                failure = stop;
        }
    }

    void flush()
    {
        const QString cleaned = codeDepth > 0 ? text : TextDecoding::collapseSpaces(text);
        // No exception may cross md4c's C frames: the failure waits here,
        // and the callbacks stop the parse.
        try {
            Cancellation::check();
            if (!cleaned.trimmed().isEmpty()) {
                ConversionBudget::addText(cleaned.size());
                TextBlock block = TextBlock::enclosed(cleaned, codeDepth > 0, headingLevel, int(lists.size()));
                // A heading is linked to by its words in lower case, joined by hyphens.
                if (block.role == TextBlock::Role::Heading)
                    block.anchors << headingName(block.text);
                // Collapsing spaces moves the words: each link is found again by its words, in order.
                block.link(links);
                blocks.push_back(std::move(block));
            }
        } catch (const ServiceFailure& stop) {
            if (!failure)
                failure = stop;
        }
        text.clear();
        links.clear();
        openLinks.clear();
    }

    /// The table's rows as one block, with the links of all its cells.
    void flushTable()
    {
        TextBlock block = TextBlock::table(table.value_or(QList<QStringList>()));
        try {
            if (!block.text.isEmpty()) {
                ConversionBudget::addText(block.text.size());
                block.link(links);
                blocks.push_back(std::move(block));
            }
        } catch (const ServiceFailure& stop) {
            if (!failure)
                failure = stop;
        }
        table.reset();
        text.clear();
        links.clear();
        openLinks.clear();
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
    case MD_BLOCK_TABLE:
        c->flush();
        c->table.emplace();
        break;
    case MD_BLOCK_TR:
        if (c->table)
            c->table->append(QStringList());
        break;
    case MD_BLOCK_P:
        // A list item's first paragraph continues after its bullet.
        if (!(c->text.endsWith(QStringLiteral(". ")) || c->text.endsWith(QStringLiteral("\u2022 "))))
            c->flush();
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
        c->flush();
        if (!c->lists.empty())
            c->lists.pop_back();
        break;
    case MD_BLOCK_H:
        c->flush();
        c->headingLevel = 0;
        break;
    case MD_BLOCK_CODE:
        while (c->text.endsWith(QLatin1Char('\n')))
            c->text.chop(1);
        c->flush();
        --c->codeDepth;
        break;
    case MD_BLOCK_P:
    case MD_BLOCK_LI:
    case MD_BLOCK_QUOTE:
        c->flush();
        break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
        // The cell's links stay for the table's block, found again by their words.
        if (c->table && !c->table->isEmpty())
            c->table->back() << TextDecoding::collapseSpaces(c->text);
        c->text.clear();
        break;
    case MD_BLOCK_TABLE:
        c->flushTable();
        break;
    default:
        break;
    }
    return c->failure ? 1 : 0;
}

int enterSpan(MD_SPANTYPE type, void* detail, void* userdata)
{
    auto* c = static_cast<Collector*>(userdata);
    if (type == MD_SPAN_A) {
        const MD_ATTRIBUTE& href = static_cast<MD_SPAN_A_DETAIL*>(detail)->href;
        c->openLinks.push_back({c->text.size(), QString::fromUtf8(href.text, qsizetype(href.size))});
    } else if (type == MD_SPAN_IMG && ++c->pictureDepth == 1 && !c->table) {
        const MD_ATTRIBUTE& source = static_cast<MD_SPAN_IMG_DETAIL*>(detail)->src;
        c->openPicture.emplace(c->text.size(), QString::fromUtf8(source.text, qsizetype(source.size)));
    }
    return 0;
}

int leaveSpan(MD_SPANTYPE type, void*, void* userdata)
{
    auto* c = static_cast<Collector*>(userdata);
    if (type == MD_SPAN_IMG) {
        if (--c->pictureDepth == 0 && c->openPicture)
            c->closePicture();
        return c->failure ? 1 : 0;
    }
    if (type == MD_SPAN_A && !c->openLinks.empty()) {
        const Collector::OpenLink link = c->openLinks.back();
        c->openLinks.pop_back();
        const bool inside = link.target.startsWith(QLatin1Char('#')) && link.target.size() > 1;
        if ((TextBlock::isWebLink(link.target) || inside) && link.start <= c->text.size())
            c->links.emplace_back(c->text.mid(link.start), link.target);
    }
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
    return 0;
}

} // namespace

TextBlocks MarkdownReader::read(const QString& path)
{
    const QString decoded = TextDecoding::decode(SourceFile::readAll(path, ConversionLimits::kMaxTextBytes));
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
    parser.enter_span = enterSpan;
    parser.leave_span = leaveSpan;
    parser.text = text;
    md_parse(utf8.constData(), static_cast<MD_SIZE>(utf8.size()), &parser, &collector);
    collector.flush();
    if (collector.failure)
        throw *collector.failure;
    return collector.blocks;
}
