/*
 * Reads a web page or an XHTML chapter with libxml2 and flattens its tree into a list of text
 * blocks. Both parsing functions end in walk(), where one Walker visits the nodes in document
 * order. Inline content gathers in m_text, and a block element calls flush() before and after its
 * children to turn the gathered text into a block. The heading, preformatted and list state at the
 * moment of the flush decides the block's kind, so that state changes only after the text before
 * it is flushed.
 */
#include "HtmlReader.h"

#include "Cancellation.h"
#include "ConversionBudget.h"
#include "ConversionLimits.h"
#include "HtmlEntities.h"
#include "PackageXml.h"
#include "ServiceFailure.h"
#include "SourceFile.h"
#include "TextDecoding.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QRegularExpression>
#include <QSet>

#include <memory>
#include <vector>

namespace {

// Elements whose whole subtree is left out, text included.
bool isSkipped(const QByteArray& tag)
{
    static const QSet<QByteArray> skipped{"head", "script", "style", "noscript", "template", "svg", "math",
                                          "iframe", "object", "select", "button", "title"};
    return skipped.contains(tag);
}

// Elements that end the running text. Table cells are missing on purpose of the walk: the cells of
// a row gather in one text, which the row flushes. A name not listed here is treated as inline.
bool isBlock(const QByteArray& tag)
{
    static const QSet<QByteArray> blocks{"p", "div", "section", "article", "header", "footer", "main", "nav",
                                         "aside", "blockquote", "ul", "ol", "dl", "dt", "dd", "table", "tr",
                                         "figure", "figcaption", "address", "form", "fieldset", "hr", "caption",
                                         "body", "center", "details", "summary", "li", "pre",
                                         "h1", "h2", "h3", "h4", "h5", "h6"};
    return blocks.contains(tag);
}

int headingLevel(const QByteArray& tag)
{
    if (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6')
        return tag[1] - '0';
    return 0;
}

/// Walks the tree once, keeping the open block's text and its kind.
class Walker {
public:
    TextBlocks blocks;

    // Loops over siblings and recurses only into children, so depth measures nesting and a long
    // run of siblings uses no extra stack. A null node, as from an empty element, ends the loop at
    // once.
    void visit(xmlNode* node, int depth)
    {
        if (depth > ConversionLimits::kMaxMarkupDepth)
            throw ServiceFailure(422, QStringLiteral("This web page nests its parts more than %1 levels deep, too "
                                                     "deep to read. It may be damaged.")
                                          .arg(ConversionLimits::kMaxMarkupDepth));
        for (xmlNode* n = node; n; n = n->next) {
            Cancellation::check();
            if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
                appendText(QString::fromUtf8(reinterpret_cast<const char*>(n->content)));
                continue;
            }
            if (n->type == XML_ENTITY_REF_NODE) {
                appendEntity(n);
                continue;
            }
            if (n->type != XML_ELEMENT_NODE)
                continue;
            // The XML parser keeps the case of names, while the sets hold lower case only.
            const QByteArray tag = QByteArray(reinterpret_cast<const char*>(n->name)).toLower();
            if (isSkipped(tag))
                continue;
            if (tag == "br") {
                m_text += QLatin1Char('\n');
                continue;
            }
            if (tag == "td" || tag == "th") {
                if (!m_text.trimmed().isEmpty())
                    m_text += QStringLiteral("  ");
            }
            if (tag == "img") {
                appendAltText(n);
                continue;
            }
            if (!isBlock(tag)) {
                visit(n->children, depth + 1);
                continue;
            }
            // Text before an inner block becomes a block of its own: a div holding "one", a
            // paragraph "two" and then "three" gives three blocks.
            flush();
            const int level = headingLevel(tag);
            if (level > 0)
                m_heading = level;
            if (tag == "pre")
                ++m_preformatted;
            if (tag == "ul" || tag == "ol")
                m_lists.push_back(tag == "ol" ? startOf(n) : 0);
            // Assigned, not appended: after the flush m_text is empty or holds only a waiting
            // marker, as when an item begins with a nested list, and the new marker replaces it.
            // An ordered list starting at 3 yields "3. " and then "4. ".
            if (tag == "li")
                m_text = !m_lists.empty() && m_lists.back() > 0 ? QString::number(m_lists.back()++) + QStringLiteral(". ")
                                                                : QStringLiteral("\u2022 ");
            visit(n->children, depth + 1);
            flush();
            // A marker still alone has found no text; dropping it keeps it from being put before a
            // later block.
            if (isMarkerOnly())
                m_text.clear();
            m_heading = 0;
            if (tag == "pre")
                --m_preformatted;
            // Popped after the flush, so the last text inside the list still carries its depth.
            if ((tag == "ul" || tag == "ol") && !m_lists.empty())
                m_lists.pop_back();
        }
    }

    // Stores the gathered text as one block and empties m_text, except for a lone list marker,
    // which stays to be joined by the text that follows. Text of white space only is discarded.
    void flush()
    {
        QString text = m_preformatted > 0 ? m_text : TextDecoding::collapseSpaces(m_text);
        while (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        // A preformatted block's first line break belongs to the markup.
        if (m_preformatted > 0 && text.startsWith(QLatin1Char('\n')))
            text.remove(0, 1);
        // A bullet waits for the first paragraph of its list item.
        if (isMarkerOnly())
            return;
        if (!text.trimmed().isEmpty()) {
            ConversionBudget::addText(text.size());
            blocks.push_back(TextBlock::enclosed(text, m_preformatted > 0, m_heading, int(m_lists.size())));
        }
        m_text.clear();
    }

private:
    // Trimmed first, because a marker ends in a space and white space from the source may follow
    // it.
    [[nodiscard]] bool isMarkerOnly() const
    {
        thread_local const QRegularExpression marker(QStringLiteral(R"(^(?:\x{2022}|\d+\.)$)"));
        return marker.match(m_text.trimmed()).hasMatch();
    }

    // Gives 1 when the attribute is missing, zero, negative or not a number. Zero must not get
    // through, since in m_lists it stands for an unordered list.
    static unsigned startOf(xmlNode* list)
    {
        xmlChar* start = xmlGetProp(list, reinterpret_cast<const xmlChar*>("start"));
        if (!start)
            return 1;
        bool ok = false;
        const unsigned value = QByteArray(reinterpret_cast<const char*>(start)).trimmed().toUInt(&ok);
        xmlFree(start);
        return ok && value > 0 ? std::min<unsigned>(value, ConversionLimits::kMaxListStart) : 1;
    }

    void appendText(QString text)
    {
        // Outside <pre>, a newline in the source is only white space; '\n'
        // in m_text marks a <br>.
        if (m_preformatted == 0) {
            // isSpace() also covers tabs and the no-break space, so these become plain spaces too.
            for (QChar& c : text) {
                if (c.isSpace())
                    c = QLatin1Char(' ');
            }
        }
        m_text += text;
    }

    /// An entity of a chapter read as XML: one it declares itself, or one
    /// of the web's named characters, which XHTML leaves to its DTD.
    void appendEntity(const xmlNode* node)
    {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(node->name));
        appendText(PackageXml::isText(node) ? PackageXml::text(node)
                                            : HtmlEntities::decode(QLatin1Char('&') + name + QLatin1Char(';')));
        // A short reference can stand for a long text, so the size is checked as m_text grows and
        // not only at the flush.
        ConversionBudget::checkTotal(m_text.size(), 0);
    }

    void appendAltText(xmlNode* node)
    {
        xmlChar* alt = xmlGetProp(node, reinterpret_cast<const xmlChar*>("alt"));
        if (!alt)
            return;
        // simplified() removes line breaks, which in m_text would count as br; the spaces added
        // below keep the text apart from neighbouring words.
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(alt)).simplified();
        xmlFree(alt);
        if (!text.isEmpty())
            m_text += QLatin1Char(' ') + text + QLatin1Char(' ');
    }

    QString m_text;
    int m_heading = 0;
    // A count rather than a flag, so the end of a nested pre does not end the outer one.
    int m_preformatted = 0;
    // One entry per open list: the next number of an ordered list, or 0.
    std::vector<unsigned> m_lists;
};

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

} // namespace

TextBlocks HtmlReader::read(const QString& path)
{
    return parse(SourceFile::readAll(path, ConversionLimits::kMaxHtmlBytes));
}

namespace {

TextBlocks walk(const xmlDoc* doc)
{
    Walker walker;
    walker.visit(xmlDocGetRootElement(doc), 0);
    // Takes up text left over outside any block element.
    walker.flush();
    return walker.blocks;
}

} // namespace

TextBlocks HtmlReader::parse(const QByteArray& bytes)
{
    // HUGE lifts the parser's own depth bound of 256, past which it would
    // drop the rest of the page without a word; the walk's bound holds.
    const int options =
        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | XML_PARSE_HUGE;
    std::unique_ptr<xmlDoc, DocFree> doc(htmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()),
                                                        nullptr, nullptr, options));
    // A parse stopped by the memory budget leaves part of a tree.
    ConversionBudget::check();
    if (!doc)
        throw ServiceFailure(422, QStringLiteral("This web page could not be read. It may be damaged."));
    return walk(doc.get());
}

TextBlocks HtmlReader::parseXhtml(const QByteArray& bytes)
{
    // As for the parts of a package: no entity expansion, no DTD loading.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr, options));
    // Checked before the null test, so that a parse stopped by the budget is not simply tried
    // again as HTML.
    ConversionBudget::check();
    // Without the recover option, XML that is not well-formed gives no document; the more
    // forgiving HTML parser then reads the same bytes.
    if (!doc)
        return parse(bytes);
    return walk(doc.get());
}
