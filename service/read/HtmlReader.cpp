#include "HtmlReader.h"

#include "Cancellation.h"
#include "ConversionBudget.h"
#include "ConversionLimits.h"
#include "DocumentPictures.h"
#include "HtmlEntities.h"
#include "PackageXml.h"
#include "PdfImage.h"
#include "ServiceFailure.h"
#include "SourceFile.h"
#include "TextDecoding.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

bool isSkipped(const QByteArray& tag)
{
    static const QSet<QByteArray> skipped{"head", "script", "style", "noscript", "template", "svg", "math",
                                          "iframe", "object", "select", "button", "title"};
    return skipped.contains(tag);
}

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
    explicit Walker(HtmlReader::PictureFiles pictureFiles = {}) : m_pictureFiles(std::move(pictureFiles)) {}

    TextBlocks blocks;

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
                picture(n);
                continue;
            }
            if (tag == "table" && holdsData(n, 0)) {
                flush();
                table(n, depth + 1);
                continue;
            }
            // Any element's id (and an old anchor's name) is a place a link within the document goes to.
            for (const char* name : {"id", "name"}) {
                if (const QString anchor = attribute(n, name); !anchor.isEmpty() && (name[0] == 'i' || tag == "a"))
                    m_anchors << anchor;
            }
            if (tag == "a") {
                const QString href = attribute(n, "href").trimmed();
                const qsizetype start = m_text.size();
                visit(n->children, depth + 1);
                if (TextBlock::isWebLink(href) || (href.startsWith(QLatin1Char('#')) && href.size() > 1))
                    m_links.emplace_back(m_text.mid(start), href);
                continue;
            }
            if (!isBlock(tag)) {
                visit(n->children, depth + 1);
                continue;
            }
            flush();
            const int level = headingLevel(tag);
            if (level > 0)
                m_heading = level;
            if (tag == "pre")
                ++m_preformatted;
            if (tag == "ul" || tag == "ol")
                m_lists.push_back(tag == "ol" ? startOf(n) : 0);
            if (tag == "li")
                m_text = !m_lists.empty() && m_lists.back() > 0 ? QString::number(m_lists.back()++) + QStringLiteral(". ")
                                                                : QStringLiteral("\u2022 ");
            visit(n->children, depth + 1);
            flush();
            if (isMarkerOnly())
                m_text.clear();
            m_heading = 0;
            if (tag == "pre")
                --m_preformatted;
            if ((tag == "ul" || tag == "ol") && !m_lists.empty())
                m_lists.pop_back();
        }
    }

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
            TextBlock block = TextBlock::enclosed(text, m_preformatted > 0, m_heading, int(m_lists.size()));
            block.link(m_links);
            block.anchors = std::exchange(m_anchors, QStringList());
            blocks.push_back(std::move(block));
        }
        m_links.clear();
        m_text.clear();
    }

private:
    [[nodiscard]] bool isMarkerOnly() const
    {
        thread_local const QRegularExpression marker(QStringLiteral(R"(^(?:\x{2022}|\d+\.)$)"));
        return marker.match(m_text.trimmed()).hasMatch();
    }

    static QString attribute(xmlNode* node, const char* name)
    {
        xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
        if (!value)
            return {};
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
        xmlFree(value);
        return text;
    }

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

    /// Whether a table holds data, not a page's layout: cells side by side,
    /// and none holding headings, lists, code or tables of its own.
    static bool holdsData(const xmlNode* node, int depth)
    {
        bool sideBySide = false;
        std::function<bool(const xmlNode*, int)> plain = [&](const xmlNode* parent, int level) {
            if (level > ConversionLimits::kMaxMarkupDepth)
                return false;
            for (const xmlNode* n = parent->children; n; n = n->next) {
                if (n->type != XML_ELEMENT_NODE)
                    continue;
                const QByteArray tag = QByteArray(reinterpret_cast<const char*>(n->name)).toLower();
                if ((level > 0 && tag == "table") || headingLevel(tag) > 0 || tag == "ul" || tag == "ol" || tag == "pre")
                    return false;
                if (tag == "tr") {
                    int cells = 0;
                    for (const xmlNode* cell = n->children; cell; cell = cell->next)
                        cells += cell->type == XML_ELEMENT_NODE ? 1 : 0;
                    sideBySide = sideBySide || cells >= 2;
                }
                if (!plain(n, level + 1))
                    return false;
            }
            return true;
        };
        return plain(node, depth) && sideBySide;
    }

    /// A table as rows of cells (each cell's text on one line), its caption before it.
    void table(xmlNode* node, int depth)
    {
        QList<QStringList> rows;
        m_links.clear();
        rowsOf(node, depth, rows);
        TextBlock block = TextBlock::table(rows);
        if (!block.text.isEmpty()) {
            block.link(m_links);
            block.anchors = std::exchange(m_anchors, QStringList());
            blocks.push_back(std::move(block));
        }
        m_links.clear();
    }

    void rowsOf(xmlNode* node, int depth, QList<QStringList>& rows)
    {
        if (depth > ConversionLimits::kMaxMarkupDepth)
            return;
        for (xmlNode* n = node->children; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE)
                continue;
            const QByteArray tag = QByteArray(reinterpret_cast<const char*>(n->name)).toLower();
            if (tag == "caption") {
                const QString caption = textOf(n, depth + 1, nullptr);
                if (!caption.isEmpty())
                    blocks.push_back(TextBlock::paragraph(caption));
            } else if (tag == "thead" || tag == "tbody" || tag == "tfoot") {
                rowsOf(n, depth + 1, rows);
            } else if (tag == "tr") {
                QStringList cells;
                for (xmlNode* cell = n->children; cell; cell = cell->next) {
                    const QByteArray cellTag = cell->type == XML_ELEMENT_NODE
                        ? QByteArray(reinterpret_cast<const char*>(cell->name)).toLower()
                        : QByteArray();
                    if (cellTag == "td" || cellTag == "th")
                        cells << textOf(cell, depth + 2, this);
                }
                rows << cells;
            }
        }
    }

    /// The text of what node holds, its blocks run together; the links and
    /// places named in it go to the table being read by into, if any.
    static QString textOf(xmlNode* node, int depth, Walker* into)
    {
        Walker inner;
        inner.visit(node->children, depth);
        inner.flush();
        QStringList parts;
        for (const TextBlock& block : inner.blocks) {
            parts << block.text;
            if (!into)
                continue;
            for (const TextBlock::Link& link : block.links)
                into->m_links.emplace_back(block.text.mid(link.start, link.length), link.target);
            into->m_anchors << block.anchors;
        }
        return parts.join(QLatin1Char(' ')).simplified();
    }

    void appendText(QString text)
    {
        // Outside <pre>, a newline in the source is only white space; '\n'
        // in m_text marks a <br>.
        if (m_preformatted == 0) {
            for (QChar& c : text) {
                if (c.isSpace())
                    c = QLatin1Char(' ');
            }
        }
        m_text += text;
    }

    /// A picture read stands as a block of its own; one that cannot be read
    /// (or beyond the document's budget) leaves its alt text in the text.
    void picture(xmlNode* node)
    {
        xmlChar* source = xmlGetProp(node, reinterpret_cast<const xmlChar*>("src"));
        const QString address = source ? QString::fromUtf8(reinterpret_cast<const char*>(source)).trimmed() : QString();
        xmlFree(source);
        std::optional<QByteArray> bytes;
        if (address.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
            bytes = DocumentPictures::fromDataAddress(address);
        } else if (!address.isEmpty() && m_pictureFiles) {
            bytes = m_pictureFiles(address);
        }
        if (!bytes || !PdfImage::takeFromBudget(m_pictureBytes, *bytes)) {
            appendAltText(node);
            return;
        }
        xmlChar* alt = xmlGetProp(node, reinterpret_cast<const xmlChar*>("alt"));
        const QString altText = alt ? QString::fromUtf8(reinterpret_cast<const char*>(alt)) : QString();
        xmlFree(alt);
        flush();
        blocks.push_back(TextBlock::pictureOf(std::move(*bytes), altText));
    }

    /// An entity of a chapter read as XML: one it declares itself, or one
    /// of the web's named characters, which XHTML leaves to its DTD.
    void appendEntity(const xmlNode* node)
    {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(node->name));
        appendText(PackageXml::isText(node) ? PackageXml::text(node)
                                            : HtmlEntities::decode(QLatin1Char('&') + name + QLatin1Char(';')));
        ConversionBudget::checkTotal(m_text.size(), 0);
    }

    void appendAltText(xmlNode* node)
    {
        xmlChar* alt = xmlGetProp(node, reinterpret_cast<const xmlChar*>("alt"));
        if (!alt)
            return;
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(alt)).simplified();
        xmlFree(alt);
        if (!text.isEmpty())
            m_text += QLatin1Char(' ') + text + QLatin1Char(' ');
    }

    HtmlReader::PictureFiles m_pictureFiles;
    qint64 m_pictureBytes = 0;
    QString m_text;
    int m_heading = 0;
    int m_preformatted = 0;
    // One entry per open list: the next number of an ordered list, or 0.
    std::vector<unsigned> m_lists;
    /// The links of the open block's text (their words and where they go),
    /// and the names of the places met since the last block.
    TextBlock::FoundLinks m_links;
    QStringList m_anchors;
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

TextBlocks walk(const xmlDoc* doc, const HtmlReader::PictureFiles& pictureFiles)
{
    Walker walker(pictureFiles);
    walker.visit(xmlDocGetRootElement(doc), 0);
    walker.flush();
    return walker.blocks;
}

} // namespace

TextBlocks HtmlReader::parse(const QByteArray& bytes, const PictureFiles& pictureFiles)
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
    return walk(doc.get(), pictureFiles);
}

TextBlocks HtmlReader::parseXhtml(const QByteArray& bytes, const PictureFiles& pictureFiles)
{
    // As for the parts of a package: no entity expansion, no DTD loading.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr, options));
    ConversionBudget::check();
    if (!doc)
        return parse(bytes, pictureFiles);
    return walk(doc.get(), pictureFiles);
}
