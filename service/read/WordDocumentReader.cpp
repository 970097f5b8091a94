/*
 * Turns a Word package into text blocks. The entry point turns away a password-locked file, finds
 * the main part through the package's relationships, and parses it along with the numbering,
 * styles and notes. These become lookup tables for a Walker, which goes through the body in
 * document order and pushes headings, list items, code, paragraphs and tables. List counters,
 * pending links and pending bookmarks live in the Walker and pass from one element to the next, so
 * order matters: web links are set before the body is walked, and the notes are appended after it.
 */
#include "WordDocumentReader.h"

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

#include <QFile>
#include <QHash>

#include <array>
#include <optional>
#include <utility>

namespace {

using Xml = PackageXml;

// How one level of a list is numbered. The defaults, decimal from 1, also stand in for an outer
// level that the document does not define.
struct ListLevel {
    bool bullet = false;
    QChar style = QLatin1Char('1');
    int start = 1;
    QString pattern; // "%1." or "%1.%2." : the numbers of the levels up to this one
};

// A paragraph's format is found in two steps, since several lists may share one definition: numId
// "5" may lead to abstractNumId "2", and that to the format of level 0.
struct Numbering {
    QHash<QString, QString> abstractOf;                   // numId -> abstractNumId
    QHash<QString, QHash<int, ListLevel>> levels;         // abstractNumId -> level -> format
};

// What one style states itself, before inheritance. Heading 0 and an empty numId mean that it
// states nothing, so effectiveStyle goes on to basedOn.
struct ParagraphStyle {
    int heading = 0;
    /// A style for program code (lines and spaces kept as they stand).
    bool code = false;
    QString numId;
    int listLevel = 0;
    QString basedOn;
};

// Levels run from 0 to 8. The same bound sizes the counter array and is the range passed whenever
// a level is read, because a level is used as an index.
constexpr int kListLevels = 9;

/// The relationships of a part (of the package itself for an empty name):
/// type, by the last segment of its address -> target entry.
QHash<QString, QString> relationships(ZipPackage& package, const QString& part)
{
    // "word/document.xml" gives "word/_rels/document.xml.rels". An empty part has no slash, so the
    // index is -1 and the name becomes "_rels/.rels".
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    const QString rels = part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
    QHash<QString, QString> found;
    const auto bytes = package.read(rels);
    if (!bytes)
        return found;
    const auto doc = Xml::parse(*bytes);
    for (xmlNode* n = Xml::root(doc) ? Xml::root(doc)->children : nullptr; n; n = n->next) {
        if (!Xml::is(n, "Relationship") || Xml::attribute(n, "TargetMode") == QLatin1String("External"))
            continue;
        const QString type = Xml::attribute(n, "Type").section(QLatin1Char('/'), -1);
        // The first target of a type wins; later ones of the same type are ignored.
        if (const auto target = ZipPackage::resolve(part, Xml::attribute(n, "Target")); target && !found.contains(type))
            found.insert(type, *target);
    }
    return found;
}

/// The web addresses a part's hyperlinks name, by relationship id.
QHash<QString, QString> webLinks(ZipPackage& package, const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    const QString rels = part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
    QHash<QString, QString> found;
    const auto bytes = package.read(rels);
    const auto doc = Xml::parse(bytes.value_or(QByteArray()));
    for (xmlNode* n = Xml::root(doc) ? Xml::root(doc)->children : nullptr; n; n = n->next) {
        const QString target = Xml::attribute(n, "Target");
        // Only external targets count here, the reverse of relationships() and pictureEntries(),
        // which skip them.
        if (Xml::is(n, "Relationship") && Xml::attribute(n, "TargetMode") == QLatin1String("External")
            && Xml::attribute(n, "Type").endsWith(QLatin1String("/hyperlink")) && TextBlock::isWebLink(target))
            found.insert(Xml::attribute(n, "Id"), target);
    }
    return found;
}

/// The pictures a part refers to: relationship id -> picture entry.
QHash<QString, QString> pictureEntries(ZipPackage& package, const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    const auto bytes = package.read(part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1)
                                    + QStringLiteral(".rels"));
    QHash<QString, QString> found;
    const auto doc = Xml::parse(bytes.value_or(QByteArray()));
    for (xmlNode* n = Xml::root(doc) ? Xml::root(doc)->children : nullptr; n; n = n->next) {
        if (!Xml::is(n, "Relationship") || Xml::attribute(n, "TargetMode") == QLatin1String("External")
            || !Xml::attribute(n, "Type").endsWith(QLatin1String("/image")))
            continue;
        // Keyed by id and not by type, since a part may hold many pictures. A repeated id keeps
        // the last target.
        if (const auto target = ZipPackage::resolve(part, Xml::attribute(n, "Target")))
            found.insert(Xml::attribute(n, "Id"), *target);
    }
    return found;
}

// Gives the sample character that ListNumber::format takes as its style. A format not listed here
// counts as decimal.
QChar styleOfFormat(const QString& format)
{
    if (format == QLatin1String("lowerLetter"))
        return QLatin1Char('a');
    if (format == QLatin1String("upperLetter"))
        return QLatin1Char('A');
    if (format == QLatin1String("lowerRoman"))
        return QLatin1Char('i');
    if (format == QLatin1String("upperRoman"))
        return QLatin1Char('I');
    return QLatin1Char('1');
}

// Definitions and the lists that use them are gathered separately and joined by id only in
// marker(), so their order in the part does not matter. A null root gives empty tables.
Numbering readNumbering(const xmlNode* root)
{
    Numbering numbering;
    for (xmlNode* n = root ? root->children : nullptr; n; n = n->next) {
        if (Xml::is(n, "abstractNum")) {
            auto& levels = numbering.levels[Xml::attribute(n, "abstractNumId")];
            for (xmlNode* l = n->children; l; l = l->next) {
                if (!Xml::is(l, "lvl"))
                    continue;
                ListLevel level;
                const QString format = Xml::attribute(Xml::child(l, "numFmt"), "val");
                // A level with the format "none" is treated as a bullet too, so its items still
                // get a mark.
                level.bullet = format == QLatin1String("bullet") || format == QLatin1String("none");
                level.style = styleOfFormat(format);
                level.start = Xml::number(Xml::child(l, "start"), "val", 0, ConversionLimits::kMaxListStart, 1);
                level.pattern = Xml::attribute(Xml::child(l, "lvlText"), "val");
                levels.insert(Xml::number(l, "ilvl", 0, kListLevels - 1, 0), level);
            }
        } else if (Xml::is(n, "num")) {
            numbering.abstractOf.insert(Xml::attribute(n, "numId"),
                                        Xml::attribute(Xml::child(n, "abstractNumId"), "val"));
        }
    }
    return numbering;
}

/// Outline level 0 is a top heading; levels beyond 5 are body text.
int headingOfOutline(const xmlNode* properties)
{
    const xmlNode* outline = Xml::child(properties, "outlineLvl");
    if (!outline)
        return 0;
    // 9 is Word's "body text"; anything past it is damage.
    const int level = Xml::number(outline, "val", 0, 9, 9) + 1;
    // Outline 0 gives heading 1 and outline 5 gives heading 6; outline 6 would give 7 and so
    // returns 0, no heading.
    return level <= 6 ? level : 0;
}

// Records each paragraph style as written. Inheritance waits for effectiveStyle, because a style
// may be based on one that stands later in the part.
QHash<QString, ParagraphStyle> readStyles(const xmlNode* root)
{
    QHash<QString, ParagraphStyle> styles;
    for (xmlNode* n = root ? root->children : nullptr; n; n = n->next) {
        if (!Xml::is(n, "style") || Xml::attribute(n, "type") != QLatin1String("paragraph"))
            continue;
        ParagraphStyle style;
        const QString name = Xml::attribute(Xml::child(n, "name"), "val").toLower();
        // The name is in lower case by now, so "Heading 2" matches as well. mid(8) skips "heading
        // ": "heading 2" gives 2, "heading 9" is held to 6, and a name without a number there
        // gives 0.
        if (name == QLatin1String("title"))
            style.heading = 1;
        else if (name.startsWith(QLatin1String("heading ")))
            style.heading = std::clamp(name.mid(8).toInt(), 0, 6);
        style.code = name == QLatin1String("source code") || name == QLatin1String("html preformatted");
        const xmlNode* properties = Xml::child(n, "pPr");
        // An outline level set in the style overrides the heading taken from its name.
        if (const int outline = headingOfOutline(properties))
            style.heading = outline;
        if (const xmlNode* list = Xml::child(properties, "numPr")) {
            style.numId = Xml::attribute(Xml::child(list, "numId"), "val");
            style.listLevel = Xml::number(Xml::child(list, "ilvl"), "val", 0, kListLevels - 1, 0);
        }
        style.basedOn = Xml::attribute(Xml::child(n, "basedOn"), "val");
        styles.insert(Xml::attribute(n, "styleId"), style);
    }
    return styles;
}

/// Walks the document body once, in order.
class Walker {
public:
    // The notes are indexed by pointers into the caller's parsed documents, so those documents
    // must outlive the walker.
    Walker(Numbering numbering, QHash<QString, ParagraphStyle> styles, const xmlNode* footnotes,
           const xmlNode* endnotes, DocumentPictures pictures)
        : m_numbering(std::move(numbering)), m_styles(std::move(styles)), m_footnotes(notesById(footnotes, "footnote")),
          m_endnotes(notesById(endnotes, "endnote")), m_pictures(std::move(pictures))
    {
    }

    // Filled in document order while the body is walked; complete only after finish().
    TextBlocks blocks;

    // Wrappers are entered as if their children stood directly in the body, so a paragraph inside
    // a content control or an insertion is read in its place. An element not named here is passed
    // over with its contents, and a null node adds nothing.
    void body(const xmlNode* node)
    {
        for (xmlNode* n = node ? node->children : nullptr; n; n = n->next) {
            Cancellation::check();
            if (Xml::is(n, "p"))
                paragraph(n);
            else if (Xml::is(n, "tbl"))
                table(n);
            else if (Xml::is(n, "sdt"))
                body(Xml::child(n, "sdtContent"));
            else if (Xml::is(n, "customXml") || Xml::is(n, "ins"))
                body(n);
            else if (Xml::is(n, "bookmarkStart"))
                m_anchors << Xml::attribute(n, "name");
        }
    }

    // Call after body(): notes are cited while paragraphs and tables are read, so an earlier call
    // would miss them.
    void finish() { m_notes.appendTo(blocks); }
    void setWebLinks(QHash<QString, QString> links) { m_webLinks = std::move(links); }

private:
    using Notes = QHash<QString, const xmlNode*>;

    static Notes notesById(const xmlNode* root, const char* element)
    {
        Notes notes;
        for (xmlNode* n = root ? root->children : nullptr; n; n = n->next) {
            // The first of two notes with one id is the one cited, as it always was.
            if (const QString id = Xml::attribute(n, "id"); Xml::is(n, element) && !notes.contains(id))
                notes.insert(id, n);
        }
        return notes;
    }

    /// Adds a block with the web links its text was read with.
    void push(TextBlock block)
    {
        ConversionBudget::addText(block.text.size());
        block.link(m_links);
        m_links.clear();
        // The names are handed over and the list emptied in one step; left in place, they would
        // name the next block as well.
        block.anchors = std::exchange(m_anchors, QStringList());
        blocks.push_back(std::move(block));
    }

    // Pictures are looked for even when the paragraph gave no text block, so one that holds only a
    // picture is not lost. They come after the words, wherever they stood among them.
    void paragraph(const xmlNode* p)
    {
        paragraphText(p);
        m_pictures.appendFrom(p, blocks);
    }

    // Picks one kind of block in a fixed order: code, heading, list item, plain paragraph. A
    // heading that also belongs to a list therefore returns before marker() and does not move the
    // list's counter.
    void paragraphText(const xmlNode* p)
    {
        // An earlier paragraph that ended without a block may have left links behind, and they
        // must not reach this one.
        m_links.clear();
        // A bookmark in a paragraph without text (as before a table) names what follows.
        const QString raw = inlineText(p);
        const QString text = TextDecoding::collapseSpaces(raw);
        if (text.trimmed().isEmpty())
            return;
        const xmlNode* properties = Xml::child(p, "pPr");
        const ParagraphStyle style = effectiveStyle(Xml::attribute(Xml::child(properties, "pStyle"), "val"));
        // Code takes the raw text, since collapseSpaces would remove its indentation.
        if (style.code) {
            push(TextBlock::code(raw));
            return;
        }
        // The paragraph's own outline level comes first; the style's heading is used only when
        // that gives none.
        int heading = headingOfOutline(properties);
        if (heading == 0)
            heading = style.heading;
        if (heading > 0) {
            push(TextBlock::heading(heading, text));
            return;
        }
        QString numId = style.numId;
        int level = style.listLevel;
        // The list and the level override the style's separately: a paragraph that gives only a
        // level stays in the list of its style.
        if (const xmlNode* list = Xml::child(properties, "numPr")) {
            if (const xmlNode* id = Xml::child(list, "numId"))
                numId = Xml::attribute(id, "val");
            if (const xmlNode* depth = Xml::child(list, "ilvl"))
                level = Xml::number(depth, "val", 0, kListLevels - 1, 0);
        }
        // Number 0 is how Word takes a paragraph out of a list.
        if (numId.isEmpty() || numId == QLatin1String("0")) {
            push(TextBlock::paragraph(text));
            return;
        }
        // Levels count from 0 in the document and from 1 in the block: level 1 with the marker
        // "b." becomes "b. text" at level 2.
        push(TextBlock::listItem(level + 1, marker(numId, level) + QLatin1Char(' ') + text));
    }

    // Takes the heading and the list each from the nearest style in the chain that states it. With
    // a list in "A" and heading 2 in its base "B", a paragraph in "A" gets both. Code is
    // different: one style in the chain is enough. An id that is not in the table ends the walk.
    ParagraphStyle effectiveStyle(QString id) const
    {
        ParagraphStyle result;
        bool haveHeading = false;
        bool haveList = false;
        // Styles inherit along basedOn; a loop in a damaged file ends at the bound.
        for (int hops = 0; hops < 16 && m_styles.contains(id); ++hops) {
            const ParagraphStyle& style = m_styles[id];
            result.code = result.code || style.code;
            if (!haveHeading && style.heading > 0) {
                result.heading = style.heading;
                haveHeading = true;
            }
            // The list and its level come from the same style, so a level is never paired with
            // another style's list. A numId of "0" is not empty and ends the search too, which
            // lets a style leave the list of its base.
            if (!haveList && !style.numId.isEmpty()) {
                result.numId = style.numId;
                result.listLevel = style.listLevel;
                haveList = true;
            }
            id = style.basedOn;
        }
        return result;
    }

    // Counts the item and returns its marker. Each call moves the counter, so it must run once per
    // list item, in document order.
    QString marker(const QString& numId, int level)
    {
        const auto& levels = m_numbering.levels[m_numbering.abstractOf.value(numId)];
        // Counters are kept per numId, so two lists that share a definition count separately, and
        // a list goes on where it stopped after other paragraphs in between.
        auto& counters = m_counters[numId];
        // A level without a definition falls back to a bullet, the first member of ListLevel.
        const ListLevel format = levels.value(level, ListLevel{true});
        // The first item takes the start value and later ones add one: a start of 3 gives 3, 4, 5.
        // The test is whether a number was given, not whether it is zero, so a list may start at
        // 0.
        counters[level] = counters[level] ? *counters[level] + 1 : format.start;
        // A new item restarts the levels below it: after 1, 1.1, 1.2 and 2, the next sub-item is
        // 2.1 and not 2.3.
        for (int deeper = level + 1; deeper < kListLevels; ++deeper)
            counters[deeper].reset();
        if (format.bullet)
            return QStringLiteral("\u2022");
        // A pattern without a placeholder would give every item the same marker, so the number and
        // a full stop are used instead.
        if (!format.pattern.contains(QLatin1Char('%')))
            return ListNumber::format(*counters[level], format.style) + QLatin1Char('.');
        QString text = format.pattern;
        for (int shallower = 0; shallower <= level; ++shallower) {
            const ListLevel outer = levels.value(shallower);
            // An outer level without an item so far, as when a list begins at level 1, shows its
            // start value but is not counted.
            const int value = counters[shallower].value_or(outer.start);
            // arg() fills the "%1" inside "%%1" and leaves one percent sign, so level 0 looks for
            // "%1" and level 1 for "%2". With the counters at 2 and 3, "%1.%2." becomes "2.3.".
            text.replace(QStringLiteral("%%1").arg(shallower + 1), ListNumber::format(value, outer.style));
        }
        return text;
    }

    // Gathers text recursively and, as a side effect, collects links in m_links and bookmarks in
    // m_anchors. Elements not listed add nothing, which leaves out deleted text (del) and the old
    // place of moved text (moveFrom). The node must not be null.
    QString inlineText(const xmlNode* node)
    {
        QString text;
        for (xmlNode* n = node->children; n; n = n->next) {
            if (Xml::is(n, "r")) {
                text += run(n);
            } else if (Xml::is(n, "hyperlink") && m_webLinks.contains(Xml::attribute(n, "id"))) {
                // Read once and used twice: a second reading would record the bookmarks and links
                // inside it again.
                const QString words = inlineText(n);
                m_links.emplace_back(words, m_webLinks.value(Xml::attribute(n, "id")));
                text += words;
            } else if (Xml::is(n, "hyperlink") && !Xml::attribute(n, "anchor").isEmpty()) {
                // A contents entry or a cross-reference: to a bookmark of the document.
                const QString words = inlineText(n);
                // The leading "#" tells a jump within the document from a web address.
                m_links.emplace_back(words, QLatin1Char('#') + Xml::attribute(n, "anchor"));
                text += words;
            } else if (Xml::is(n, "bookmarkStart")) {
                m_anchors << Xml::attribute(n, "name");
            } else if (Xml::is(n, "hyperlink") || Xml::is(n, "smartTag") || Xml::is(n, "ins") || Xml::is(n, "fldSimple")
                       || Xml::is(n, "customXml") || Xml::is(n, "moveTo") || Xml::is(n, "dir") || Xml::is(n, "bdo")) {
                // A hyperlink gets here when it has neither an accepted web address nor an anchor;
                // its words stay as plain text.
                text += inlineText(n);
            } else if (Xml::is(n, "sdt")) {
                if (const xmlNode* content = Xml::child(n, "sdtContent"))
                    text += inlineText(content);
            }
        }
        return text;
    }

    // Breaks, tabs and special hyphens are elements and not characters, so each is given a plain
    // equivalent here.
    QString run(const xmlNode* r)
    {
        QString text;
        for (xmlNode* n = r->children; n; n = n->next) {
            if (Xml::is(n, "t")) {
                for (xmlNode* t = n->children; t; t = t->next) {
                    if (Xml::isText(t))
                        text += Xml::text(t);
                }
                // Entities can make one short run long.
                ConversionBudget::checkTotal(text.size(), 0);
            } else if (Xml::is(n, "tab") || Xml::is(n, "ptab")) {
                text += QLatin1Char(' ');
            } else if (Xml::is(n, "br")) {
                const QString type = Xml::attribute(n, "type");
                // Only a line break becomes a newline, which collapseSpaces keeps. Other types,
                // such as a page break, become a space, so they do not split the paragraph's text.
                text += type.isEmpty() || type == QLatin1String("textWrapping") ? QLatin1Char('\n') : QLatin1Char(' ');
            } else if (Xml::is(n, "cr")) {
                text += QLatin1Char('\n');
            } else if (Xml::is(n, "noBreakHyphen")) {
                text += QLatin1Char('-');
            } else if (Xml::is(n, "footnoteReference")) {
                text += note(m_footnotes, QStringLiteral("footnote "), Xml::attribute(n, "id"));
            } else if (Xml::is(n, "endnoteReference")) {
                text += note(m_endnotes, QStringLiteral("endnote "), Xml::attribute(n, "id"));
            }
        }
        return text;
    }

    // An id without a note leaves nothing in the text. The kind is part of the key because
    // footnotes and endnotes are numbered separately: footnote 2 and endnote 2 must not be taken
    // for one note.
    QString note(const Notes& notes, const QString& kind, const QString& id)
    {
        const xmlNode* found = notes.value(id);
        if (!found)
            return {};
        return m_notes.cite(kind + id, [this, found] {
            QStringList paragraphs;
            for (xmlNode* p = found->children; p; p = p->next) {
                if (Xml::is(p, "p"))
                    paragraphs << inlineText(p);
            }
            return paragraphs.join(QLatin1Char(' '));
        });
    }

    void table(const xmlNode* tbl)
    {
        // The links of every cell, in the order they stand in the table's text.
        m_links.clear();
        QList<QStringList> rows;
        for (xmlNode* row = tbl->children; row; row = row->next) {
            if (!Xml::is(row, "tr"))
                continue;
            // body() checks once per element, and a long table is a single element, so each row
            // checks again.
            Cancellation::check();
            rows << cellsOf(row);
        }
        TextBlock block = TextBlock::table(rows);
        // A table without text adds no block; bookmarks read in it wait in m_anchors for the next
        // one.
        if (!block.text.isEmpty())
            push(std::move(block));
    }

    /// A row's cells side by side on one line (a table inside a cell).
    QString rowText(const xmlNode* row)
    {
        // cellsOf calls this for a table inside a cell and is called back for its rows, so deeper
        // nesting is read the same way. Empty cells can go, as no columns are kept here: "a", ""
        // and "b" give "a b".
        QStringList cells = cellsOf(row);
        cells.removeAll(QString());
        return cells.join(QLatin1Char(' '));
    }

    /// The text of each cell of a row, an empty cell kept in its column.
    QStringList cellsOf(const xmlNode* row)
    {
        QStringList cells;
        for (xmlNode* cell = row->children; cell; cell = cell->next) {
            if (!Xml::is(cell, "tc"))
                continue;
            QStringList parts;
            for (xmlNode* n = cell->children; n; n = n->next) {
                // A cell's paragraphs give only their words: no list marker is added and no list
                // counter moves.
                if (Xml::is(n, "p"))
                    parts << TextDecoding::collapseSpaces(inlineText(n));
                else if (Xml::is(n, "tbl")) {
                    for (xmlNode* inner = n->children; inner; inner = inner->next) {
                        if (Xml::is(inner, "tr"))
                            parts << rowText(inner);
                    }
                }
            }
            parts.removeAll(QString());
            cells << parts.join(QLatin1Char(' ')).trimmed();
        }
        return cells;
    }

    Numbering m_numbering;
    QHash<QString, ParagraphStyle> m_styles;
    Notes m_footnotes;
    Notes m_endnotes;
    DocumentPictures m_pictures;
    // The last number given at each level of a list, by numId; an empty slot means none since the
    // level was last restarted.
    QHash<QString, std::array<std::optional<int>, kListLevels>> m_counters;
    DocumentNotes m_notes;
    // Relationship id to address. Until setWebLinks() fills it, no hyperlink is matched to a web
    // address.
    QHash<QString, QString> m_webLinks;
    /// The web links of the paragraph being read: their words and where they go.
    TextBlock::FoundLinks m_links;
    /// The bookmarks read since the last block: the names of the next one.
    QStringList m_anchors;
};

/// A Word document locked with a password is not a ZIP but a compound file
/// holding a stream of this name (UTF-16).
bool isEncryptedOfficeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(8);
    // An ordinary document is a ZIP and leaves here after eight bytes; only a compound file is
    // searched to its end.
    if (head != QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return false;
    // The literal macro keeps the full length with its zero bytes; a plain C string would end
    // after the first letter.
    static const QByteArray stream = QByteArrayLiteral("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0");
    // The stream's name is in the file's directory, in its first sectors
    // for the small files Word writes, but anywhere in general.
    QByteArray previous;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1024 * 1024);
        // The end of the previous chunk is put in front, so a name cut by the boundary is still
        // found: with 10 of its 32 bytes in one chunk and 22 in the next, the joined bytes hold it
        // whole.
        if ((previous.right(stream.size()) + chunk).contains(stream))
            return true;
        previous = chunk;
    }
    return false;
}

} // namespace

TextBlocks WordDocumentReader::read(const QString& path)
{
    // Tested first, because a locked document is no ZIP for ZipPackage to open.
    if (isEncryptedOfficeFile(path))
        throw ServiceFailure(422, ZipPackage::passwordMessage());
    ZipPackage package(path, DocumentKind::WordDocument);
    // The main part is found by its relationship and not by a fixed name, so it may stand anywhere
    // in the package.
    const QString main = relationships(package, QString()).value(QStringLiteral("officeDocument"));
    if (main.isEmpty())
        throw ServiceFailure(422, package.notThisKind());
    const auto document = Xml::parse(package.require(main));
    const xmlNode* root = Xml::root(document);
    if (!Xml::is(root, "document"))
        throw ServiceFailure(422, package.notThisKind());

    const auto links = relationships(package, main);
    // These parts are optional: a missing one counts as empty, and the text is read without its
    // lists, styles or notes.
    auto partOf = [&](const char* type) {
        const QString entry = links.value(QString::fromLatin1(type));
        return entry.isEmpty() ? PackageXml::Document() : Xml::parse(package.read(entry).value_or(QByteArray()));
    };
    const auto numbering = partOf("numbering");
    const auto styles = partOf("styles");
    const auto footnotes = partOf("footnotes");
    const auto endnotes = partOf("endnotes");

    const QHash<QString, QString> pictures = pictureEntries(package, main);
    // The loader holds the package and the picture table by reference, so both must stay alive
    // until the walk is over. An id that is not in the table gives no picture.
    DocumentPictures loader([&](const QString& id) -> std::optional<QByteArray> {
        const QString entry = pictures.value(id);
        try {
            return entry.isEmpty() ? std::nullopt : package.read(entry);
        } catch (const ServiceFailure&) {
            return std::nullopt; // a picture too large to unpack leaves its alt text
        }
    });
    Walker walker(readNumbering(Xml::root(numbering)), readStyles(Xml::root(styles)), Xml::root(footnotes),
                  Xml::root(endnotes), std::move(loader));
    // Must come before body(), which looks up each hyperlink as it reads it.
    walker.setWebLinks(webLinks(package, main));
    walker.body(Xml::child(root, "body"));
    walker.finish();
    return walker.blocks;
}
