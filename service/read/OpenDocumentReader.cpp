/*
 * Turns an OpenDocument package into a flat run of text blocks. read() checks the mimetype, looks
 * for encrypted entries in the manifest, collects the list formats and hands the text body of
 * content.xml to a Walker. The Walker descends through the elements: inlineText() returns the
 * words of a paragraph and, on the side, notes its links, bookmarks and notes, while add() tidies
 * a block, attaches what waits and stores it. Because links and bookmarks wait in members, a
 * block's text has to be read right before its add(). Notes are held back until finish(), which
 * has to run after body().
 */
#include "OpenDocumentReader.h"

#include "Cancellation.h"
#include "ConversionBudget.h"
#include "ConversionLimits.h"
#include "DocumentNotes.h"
#include "DocumentPictures.h"
#include "ListNumber.h"
#include "PackageXml.h"
#include "ServiceFailure.h"
#include "TextDecoding.h"
#include "ZipPackage.h"

#include <QHash>

#include <utility>
#include <vector>

namespace {

using Xml = PackageXml;

// The defaults describe a bullet, which is also what a lookup of an unknown style or level gives.
struct ListLevel {
    bool bullet = true;
    QChar style = QLatin1Char('1');
    QString prefix;
    QString suffix;
    int start = 1;
};

using ListStyles = QHash<QString, QHash<int, ListLevel>>; // style name -> level (1-based) -> format

void collectListStyles(const xmlNode* container, ListStyles& styles)
{
    for (xmlNode* n = container ? container->children : nullptr; n; n = n->next) {
        if (!Xml::is(n, "list-style"))
            continue;
        // An existing entry of the same name is reused, so a later style replaces the levels it
        // defines again and leaves the others standing.
        auto& levels = styles[Xml::attribute(n, "name")];
        for (xmlNode* l = n->children; l; l = l->next) {
            ListLevel level;
            if (Xml::is(l, "list-level-style-number")) {
                level.bullet = false;
                const QString format = Xml::attribute(l, "num-format");
                level.style = format.isEmpty() ? QLatin1Char('1') : format.at(0);
                level.prefix = Xml::attribute(l, "num-prefix");
                level.suffix = Xml::attribute(l, "num-suffix");
                level.start = Xml::number(l, "start-value", 0, ConversionLimits::kMaxListStart, 1);
            } else if (!Xml::is(l, "list-level-style-bullet") && !Xml::is(l, "list-level-style-image")) {
                continue;
            }
            // An entry under level 0 is never looked up, since list() starts at depth 1 and goes
            // deeper.
            levels.insert(Xml::number(l, "level", 0, 10, 0), level);
        }
    }
}

// Serves block level and running text alike: a name in this list drops the element with everything
// inside it.
bool isLeftOut(const xmlNode* n)
{
    // Pictures and drawings, comments, the record of tracked changes, and a
    // ruby's reading aid (its base text stays).
    for (const char* name : {"frame", "custom-shape", "g", "rect", "line", "ellipse", "polygon", "path", "control",
                             "annotation", "tracked-changes", "ruby-text", "note-citation", "sequence-decls"}) {
        if (Xml::is(n, name))
            return true;
    }
    return false;
}

class Walker {
public:
    Walker(ListStyles styles, DocumentPictures pictures) : m_styles(std::move(styles)), m_pictures(std::move(pictures))
    {
    }

    TextBlocks blocks;

    // A null node counts as empty. Unknown elements are entered as containers; an index is entered
    // through its index-body, so what stands beside that is not read.
    void body(const xmlNode* node)
    {
        for (xmlNode* n = node ? node->children : nullptr; n; n = n->next) {
            Cancellation::check();
            if (Xml::is(n, "h"))
                heading(n);
            else if (Xml::is(n, "p")) {
                add(TextBlock::paragraph(inlineText(n)));
                // inlineText() leaves frames out, so the pictures follow the paragraph's words as
                // blocks of their own.
                m_pictures.appendFrom(n, blocks);
            } else if (Xml::is(n, "list"))
                list(n, 1, QString());
            else if (Xml::is(n, "table"))
                table(n);
            else if (Xml::is(n, "index-body"))
                body(n);
            else if (!isLeftOut(n) && n->type == XML_ELEMENT_NODE)
                // Sections, indexes and other containers of paragraphs.
                body(Xml::child(n, "index-body") ? Xml::child(n, "index-body") : n);
        }
    }

    // Call it once, after body(): the notes are gathered while the text is read, and they belong
    // behind the last block.
    void finish() { m_notes.appendTo(blocks); }

private:
    void add(TextBlock block)
    {
        if (block.role != TextBlock::Role::Table) // its cells are tidied already
            block.text = TextDecoding::collapseSpaces(block.text);
        if (!block.text.trimmed().isEmpty()) {
            ConversionBudget::addText(block.text.size());
            // Links are found again by their words, so this comes after the spaces are collapsed.
            block.link(m_links);
            // Bookmarks are taken over only by a block that is stored. One that stands in an empty
            // paragraph waits here and marks the next block instead.
            block.anchors = std::exchange(m_anchors, QStringList());
            blocks.push_back(std::move(block));
        }
        // Unlike bookmarks, links go even when the block was dropped, or they would be sought in
        // the words of the next one.
        m_links.clear();
    }

    void heading(const xmlNode* h)
    {
        add(TextBlock::heading(Xml::number(h, "outline-level", 1, 6, 1), inlineText(h)));
    }

    /// A list at this depth; a nested list without a style of its own takes its parent's.
    void list(const xmlNode* node, int depth, QString style)
    {
        if (const QString own = Xml::attribute(node, "style-name"); !own.isEmpty())
            style = own;
        // The depth counts on through nested lists, so a list at depth 2 with a style of its own
        // uses level 2 of that style.
        const ListLevel format = m_styles.value(style).value(depth);
        int next = format.start;
        for (xmlNode* item = node->children; item; item = item->next) {
            const bool header = Xml::is(item, "list-header");
            if (!Xml::is(item, "list-item") && !header)
                continue;
            Cancellation::check();
            // An item may set its own number, and counting goes on from there: with a start of 1
            // and a second item set to 5, the items are 1, 5 and 6.
            next = Xml::number(item, "start-value", 0, ConversionLimits::kMaxListStart, next);
            QString marker;
            if (!header) {
                // The number gets its prefix and suffix, such as "(3)", or a full stop when the
                // format has neither: "3.". A list header takes no marker and uses up no number.
                marker = format.bullet ? QStringLiteral("\u2022")
                                       : format.prefix + ListNumber::format(next++, format.style)
                                             + (format.prefix.isEmpty() && format.suffix.isEmpty() ? QStringLiteral(".")
                                                                                                   : format.suffix);
            }
            for (xmlNode* n = item->children; n; n = n->next) {
                if (Xml::is(n, "list")) {
                    list(n, depth + 1, style);
                } else if (Xml::is(n, "p") || Xml::is(n, "h")) {
                    // The item's first paragraph carries its marker; the others continue it.
                    const QString text = inlineText(n);
                    // An item whose paragraph is empty still gives a block, since its marker is
                    // not blank.
                    add(TextBlock::listItem(depth, marker.isEmpty() ? text : marker + QLatin1Char(' ') + text));
                    marker.clear();
                }
            }
        }
    }

    void table(const xmlNode* node)
    {
        QList<QStringList> rows;
        rowsOf(node, rows);
        // The links of all the cells have gathered by now and go to the one table block.
        add(TextBlock::table(rows));
    }

    void rowsOf(const xmlNode* node, QList<QStringList>& rows)
    {
        // Groups of rows are opened in place, so header rows become ordinary rows in document
        // order.
        for (xmlNode* n = node->children; n; n = n->next) {
            if (Xml::is(n, "table-row"))
                rows << cellsOf(n);
            else if (Xml::is(n, "table-header-rows") || Xml::is(n, "table-rows") || Xml::is(n, "table-row-group"))
                rowsOf(n, rows);
        }
    }

    /// A row's cells side by side on one line (a table inside a cell).
    QString rowText(const xmlNode* row)
    {
        QStringList cells = cellsOf(row);
        // Empty cells would leave double spaces in the joined line.
        cells.removeAll(QString());
        return cells.join(QLatin1Char(' '));
    }

    /// The text of each cell of a row, an empty cell kept in its column.
    QStringList cellsOf(const xmlNode* row)
    {
        QStringList cells;
        for (xmlNode* cell = row->children; cell; cell = cell->next) {
            // A line break in a cell arrives as a newline; simplified() makes it a space, so each
            // cell stays on one line.
            if (Xml::is(cell, "table-cell"))
                cells << TextDecoding::collapseSpaces(containerText(cell)).simplified();
        }
        return cells;
    }

    /// The paragraphs of a cell or a note as one line of text.
    QString containerText(const xmlNode* node)
    {
        QStringList parts;
        // A note without a note-body arrives as null.
        if (!node)
            return {};
        for (xmlNode* n = node->children; n; n = n->next) {
            if (Xml::is(n, "p") || Xml::is(n, "h"))
                parts << inlineText(n);
            else if (Xml::is(n, "list"))
                for (xmlNode* item = n->children; item; item = item->next)
                    parts << containerText(item);
            else if (Xml::is(n, "table"))
                for (xmlNode* row = n->children; row; row = row->next)
                    if (Xml::is(row, "table-row"))
                        parts << rowText(row);
        }
        return parts.join(QLatin1Char(' '));
    }

    // Descends into spans and other unlisted elements for their words. Reading a node also records
    // its links, bookmarks and notes, so read each node once: a second pass would cite its notes
    // twice. Spaces and tabs become single spaces here, and add() or cellsOf() collapses the runs.
    QString inlineText(const xmlNode* node)
    {
        QString text;
        for (xmlNode* n = node->children; n; n = n->next) {
            if (Xml::isText(n)) {
                text += Xml::text(n);
                // Entities can make one short paragraph long.
                ConversionBudget::checkTotal(text.size(), 0);
            }
            else if (n->type != XML_ELEMENT_NODE || isLeftOut(n))
                continue;
            else if (Xml::is(n, "s") || Xml::is(n, "tab"))
                text += QLatin1Char(' ');
            else if (Xml::is(n, "line-break"))
                text += QLatin1Char('\n');
            else if (Xml::is(n, "note"))
                text += m_notes.cite(QString(), [this, body = Xml::child(n, "note-body")] { return containerText(body); });
            else if (Xml::is(n, "bookmark") || Xml::is(n, "bookmark-start"))
                m_anchors << Xml::attribute(n, "name");
            else if (Xml::is(n, "a"))
                text += link(n);
            else
                text += inlineText(n);
        }
        return text;
    }

    /// A link's words; kept with where it goes when that is the web or a bookmark of the document.
    QString link(const xmlNode* a)
    {
        const QString words = inlineText(a);
        const QString href = Xml::attribute(a, "href").trimmed();
        // A lone "#" names no bookmark. Links to other places, such as a file path, leave just
        // their words.
        if (TextBlock::isWebLink(href) || (href.startsWith(QLatin1Char('#')) && href.size() > 1))
            m_links.emplace_back(words, href);
        return words;
    }

    ListStyles m_styles;
    DocumentPictures m_pictures;
    DocumentNotes m_notes;
    /// The links of the block being read (their words and where they go),
    /// and the bookmarks met since the last block.
    TextBlock::FoundLinks m_links;
    QStringList m_anchors;
};

} // namespace

TextBlocks OpenDocumentReader::read(const QString& path)
{
    // The picture loader below holds a reference to the package, so it has to outlive the walker.
    ZipPackage package(path, DocumentKind::OpenDocumentText);
    const auto mimetype = package.read(QStringLiteral("mimetype"));
    // A page saved from the web editor is the same text document under its own mimetype.
    if (!mimetype
        || (mimetype->trimmed() != "application/vnd.oasis.opendocument.text"
            && mimetype->trimmed() != "application/vnd.oasis.opendocument.text-web"))
        throw ServiceFailure(422, package.notThisKind());

    // A document saved with a password keeps its parts (or the whole
    // package) encrypted; the manifest says so.
    if (const auto manifest = package.read(QStringLiteral("META-INF/manifest.xml"))) {
        // Checked before content.xml is parsed: encrypted bytes are no XML and would not lead to
        // the message about the password.
        const auto doc = Xml::parse(*manifest);
        for (xmlNode* n = Xml::root(doc) ? Xml::root(doc)->children : nullptr; n; n = n->next) {
            if (Xml::is(n, "file-entry") && Xml::child(n, "encryption-data"))
                throw ServiceFailure(422, ZipPackage::passwordMessage());
        }
    }

    // The nodes walked below belong to this document, which has to stay alive until the walk is
    // done.
    const auto content = Xml::parse(package.require(QStringLiteral("content.xml")));
    const xmlNode* root = Xml::root(content);
    if (!Xml::is(root, "document-content"))
        throw ServiceFailure(422, ZipPackage::damagedMessage());
    ListStyles styles;
    if (const auto named = package.read(QStringLiteral("styles.xml"))) {
        const auto doc = Xml::parse(*named);
        collectListStyles(Xml::child(Xml::root(doc), "styles"), styles);
    }
    // Comes after the named styles, so an automatic style of the same name wins level by level.
    collectListStyles(Xml::child(root, "automatic-styles"), styles);

    DocumentPictures loader([&package](const QString& href) -> std::optional<QByteArray> {
        const auto entry = ZipPackage::resolve(QStringLiteral("content.xml"), href);
        // A failure here costs one picture; let through, it would end the reading of the whole
        // document.
        try {
            return entry ? package.read(*entry) : std::nullopt;
        } catch (const ServiceFailure&) {
            return std::nullopt; // a picture too large to unpack leaves its alt text
        }
    });
    Walker walker(std::move(styles), std::move(loader));
    // Without a text element this is null, and body() adds nothing.
    walker.body(Xml::child(Xml::child(root, "body"), "text"));
    walker.finish();
    return walker.blocks;
}
