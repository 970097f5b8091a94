/*
 * Collects the pictures of a parsed document as blocks in reading order, and holds two static
 * helpers for callers with pictures or blocks of their own. The tree walk hands each picture's
 * reference and description to one place, which loads the bytes and charges them to a running
 * total kept in the object. One instance therefore has to serve the whole document for its budget
 * to cover the whole document. Caption clean-up compares neighbouring blocks, so it belongs after
 * the list is complete.
 */
#include "DocumentPictures.h"

#include "PackageXml.h"
#include "PdfImage.h"

namespace {

using Xml = PackageXml;

/// The first element with that local name at or below node, or null.
const xmlNode* descendant(const xmlNode* node, const char* localName)
{
    // Depth first, starting with node's children: node itself is not tested.
    for (const xmlNode* n = node ? node->children : nullptr; n; n = n->next) {
        if (Xml::is(n, localName))
            return n;
        if (const xmlNode* found = descendant(n, localName))
            return found;
    }
    return nullptr;
}

QString textOf(const xmlNode* node)
{
    QString text;
    for (const xmlNode* n = node ? node->children : nullptr; n; n = n->next) {
        if (n->type == XML_TEXT_NODE)
            text += Xml::text(n);
        else
            text += textOf(n);
    }
    return text.simplified();
}

/// A caption as it is compared: its words, in lower case.
QString captionKey(const QString& text)
{
    return text.simplified().toCaseFolded();
}

} // namespace

std::optional<QByteArray> DocumentPictures::fromDataAddress(const QString& address)
{
    // The header before the first comma has to end in ";base64": "data:image/png;base64,iVBO" is
    // decoded, "data:text/plain,hello" gives none.
    const QString trimmed = address.trimmed();
    const qsizetype comma = trimmed.indexOf(QLatin1Char(','));
    if (!trimmed.startsWith(QLatin1String("data:"), Qt::CaseInsensitive) || comma < 0
        || !trimmed.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return std::nullopt;
    return QByteArray::fromBase64(trimmed.mid(comma + 1).toLatin1());
}

void DocumentPictures::readCaptionsOnce(TextBlocks& blocks)
{
    // Paragraphs are only flagged in this pass, so that i + 1 and i - 1 still mean the original
    // neighbours.
    std::vector<bool> repeated(blocks.size(), false);
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].role != TextBlock::Role::Picture || blocks[i].text.isEmpty())
            continue;
        const QString key = captionKey(blocks[i].text);
        // A paragraph with links or anchors stays, since removing it would lose them. One already
        // flagged cannot serve a second picture.
        auto isCaption = [&](size_t at) {
            return at < blocks.size() && !repeated[at] && blocks[at].role == TextBlock::Role::Paragraph
                && blocks[at].links.empty() && blocks[at].anchors.isEmpty() && captionKey(blocks[at].text) == key;
        };
        if (isCaption(i + 1))
            repeated[i + 1] = true;
        else if (i > 0 && isCaption(i - 1))
            repeated[i - 1] = true;
    }
    size_t kept = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (repeated[i])
            continue;
        // Closes the gaps in place: with block 2 of four flagged, block 3 moves to 2 and three
        // remain. The test avoids moving a block onto itself.
        if (kept != i)
            blocks[kept] = std::move(blocks[i]);
        ++kept;
    }
    blocks.resize(kept);
}

void DocumentPictures::appendFrom(const xmlNode* node, TextBlocks& blocks)
{
    for (const xmlNode* n = node ? node->children : nullptr; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (Xml::is(n, "drawing")) {
            // Word: the picture's relationship and its description.
            const xmlNode* properties = descendant(n, "docPr");
            QString alt = Xml::attribute(properties, "descr");
            if (alt.isEmpty())
                alt = Xml::attribute(properties, "title");
            // A drawing is not walked further, so it yields one block at most, from its first
            // blip.
            add(Xml::attribute(descendant(n, "blip"), "embed"), alt, blocks);
        } else if (Xml::is(n, "frame") && Xml::child(n, "image")) {
            // OpenDocument: the picture's path in the package, its title and description.
            const QString alt = (textOf(Xml::child(n, "title")) + QLatin1Char(' ') + textOf(Xml::child(n, "desc")));
            add(Xml::attribute(Xml::child(n, "image"), "href"), alt, blocks);
        } else {
            appendFrom(n, blocks);
        }
    }
}

void DocumentPictures::add(const QString& reference, const QString& altText, TextBlocks& blocks)
{
    std::optional<QByteArray> bytes = reference.isEmpty() ? std::nullopt : m_load(reference);
    if (bytes && !PdfImage::takeFromBudget(m_used, *bytes))
        bytes.reset();
    // Without bytes the block carries the description alone; with neither, nothing is added.
    // Simplifying matters here, as a frame lacking both title and desc arrives as a single space.
    if (bytes || !altText.simplified().isEmpty())
        blocks.push_back(TextBlock::pictureOf(bytes.value_or(QByteArray()), altText));
}
