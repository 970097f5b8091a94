// How the service reads each kind of document into headings and paragraphs,
// and the small checks that guard its input.

#include "ArcSettings.h"
#include "ConversionPool.h"
#include "DocumentKind.h"
#include "EpubReader.h"
#include "HtmlReader.h"
#include "LineGrouper.h"
#include "MarkdownReader.h"
#include "OpenDocumentReader.h"
#include "PackagedDocuments.h"
#include "PlainTextReader.h"
#include "ServiceFailure.h"
#include "TextDecoding.h"
#include "UploadReceiver.h"
#include "WordDocumentReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QStringEncoder>
#include <QTest>

#include <latch>

using Blocks = TextBlocks;
using Fields = std::map<std::string, std::string>;

namespace {

TextBlock h(int level, const char* text)
{
    return TextBlock::heading(level, QString::fromUtf8(text));
}

TextBlock p(const char* text)
{
    return TextBlock::paragraph(QString::fromUtf8(text));
}

TextBlock li(int depth, const char* text)
{
    return TextBlock::listItem(depth, QString::fromUtf8(text));
}

TextBlock linked(TextBlock block, qsizetype start, qsizetype length, const char* target)
{
    block.links.push_back({start, length, QString::fromUtf8(target)});
    return block;
}

TextBlock named(TextBlock block, const char* anchor)
{
    block.anchors << QString::fromUtf8(anchor);
    return block;
}

TextBlock code(const char* text)
{
    return TextBlock::code(QString::fromUtf8(text));
}

TextBlock table(const QList<QStringList>& rows)
{
    return TextBlock::table(rows);
}

char* toString(const Blocks& blocks)
{
    QStringList out;
    for (const TextBlock& b : blocks)
        out << (b.role == TextBlock::Role::Heading    ? QStringLiteral("H%1:").arg(b.level)
                    : b.role == TextBlock::Role::ListItem ? QStringLiteral("L%1:").arg(b.level)
                    : b.role == TextBlock::Role::Code     ? QStringLiteral("C:")
                    : b.role == TextBlock::Role::Table    ? QStringLiteral("T:")
                    : b.role == TextBlock::Role::Picture  ? QStringLiteral("I%1:").arg(b.picture.size())
                                                          : QStringLiteral("P:"))
                + b.text;
    for (const TextBlock& b : blocks) {
        for (const TextBlock::Link& link : b.links)
            out << QStringLiteral("link %1+%2 %3").arg(link.start).arg(link.length).arg(link.target);
        if (!b.anchors.isEmpty())
            out << QStringLiteral("named ") + b.anchors.join(QLatin1Char(','));
    }
    return qstrdup(qPrintable(out.join(QStringLiteral(" | "))));
}

/// Reads a packaged document as the service does: its kind by its name, its
/// content checked against the kind, then the kind's reader.
TextBlocks readPackaged(const QString& fileName, const QByteArray& bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    const auto kind = AcceptedKinds::kindOf(fileName);
    if (!kind)
        return {};
    if (!DocumentKinds::contentMatches(*kind, fileName, bytes.left(1024)))
        throw ServiceFailure(422, DocumentKinds::mismatchMessage(*kind, fileName));
    switch (*kind) {
    case DocumentKind::WordDocument:
        return WordDocumentReader::read(path);
    case DocumentKind::OpenDocumentText:
        return OpenDocumentReader::read(path);
    case DocumentKind::Epub:
        return EpubReader::read(path);
    default:
        return {};
    }
}

QByteArray wordParagraph(const QByteArray& properties, const QByteArray& text)
{
    return "<w:p><w:pPr>" + properties + "</w:pPr><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

QByteArray wordStyled(const QByteArray& style, const QByteArray& text)
{
    return wordParagraph("<w:pStyle w:val=\"" + style + "\"/>", text);
}

QByteArray wordListed(int numId, int level, const QByteArray& text)
{
    return wordParagraph("<w:numPr><w:ilvl w:val=\"" + QByteArray::number(level) + "\"/><w:numId w:val=\""
                             + QByteArray::number(numId) + "\"/></w:numPr>",
                         text);
}

QByteArray wordRun(const QByteArray& text)
{
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

QByteArray wordCell(const QByteArrayList& paragraphs)
{
    QByteArray cell = "<w:tc><w:tcPr/>";
    for (const QByteArray& text : paragraphs)
        cell += "<w:p>" + wordRun(text) + "</w:p>";
    return cell + "</w:tc>";
}

TextLine line(const char* text, double top, double height, int page = 0, double right = 500)
{
    return {QString::fromUtf8(text), QRectF(50, top, right - 50, height), page};
}

/// A line standing in from the left at left, its letters set at size (its box may be taller).
TextLine lineAt(const char* text, double left, double top, double height, double size = 0.0)
{
    TextLine out{QString::fromUtf8(text), QRectF(left, top, 500 - left, height), 0};
    out.size = size;
    return out;
}

} // namespace

namespace QTest {
template <>
char* toString(const Blocks& blocks)
{
    return ::toString(blocks);
}
}

class TestDocumentReaders : public QObject {
    Q_OBJECT

private slots:
    void plainText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Blocks>("blocks");
        QTest::addRow("blank lines separate paragraphs")
            << "First line\nwraps here.\n\nSecond paragraph." << Blocks{p("First line wraps here."), p("Second paragraph.")};
        QTest::addRow("windows line ends") << "One.\r\n\r\nTwo.\r\n" << Blocks{p("One."), p("Two.")};
        QTest::addRow("nested list items keep their depth")
            << "Kit:\n- tent\n  - poles\n    1) long\n  - pegs\n- stove\n\nDone."
            << Blocks{p("Kit:"), li(1, "- tent"), li(2, "- poles"), li(3, "1) long"), li(2, "- pegs"), li(1, "- stove"),
                      p("Done.")};
        QTest::addRow("contents entries stand alone, leaders shortened")
            << "Contents\n\n1 Rivers ........ 3\n1.2 Where rivers begin . . . . . . 14\nIndex .......... xii\n"
            << Blocks{h(1, "Contents"), p("1\u00A0Rivers\u00A0\u2026\u00A03"), p("1.2\u00A0Where rivers begin\u00A0\u2026\u00A014"),
                      p("Index\u00A0\u2026\u00A0xii")};
        QTest::addRow("list items stand alone") << "Shopping:\n- bread\n- milk\n2. eggs"
                                                << Blocks{p("Shopping:"), li(1, "- bread"), li(1, "- milk"), li(1, "2. eggs")};
        QTest::addRow("hyphenated word joined") << "an exam-\nple of it." << Blocks{p("an example of it.")};
        QTest::addRow("short first line is the title") << "The River\n\nIt flows." << Blocks{h(1, "The River"), p("It flows.")};
        QTest::addRow("a sentence is no title") << "It rained.\n\nThen sun." << Blocks{p("It rained."), p("Then sun.")};
        QTest::addRow("a lone line is no title") << "The River" << Blocks{p("The River")};
        QTest::addRow("tabs and controls become spaces") << "a\tb\x01" "c" << Blocks{p("a b c")};
        QTest::addRow("only white space") << " \n\t\n" << Blocks{};
    }
    void plainText()
    {
        QFETCH(QString, text);
        QFETCH(Blocks, blocks);
        QCOMPARE(PlainTextReader::parse(text), blocks);
    }

    void markdown_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<Blocks>("blocks");
        QTest::addRow("headings keep their level") << QByteArray("# One\n\nText.\n\n### Three\n")
                                                   << Blocks{named(h(1, "One"), "one"), p("Text."), named(h(3, "Three"), "three")};
        QTest::addRow("headings named as links within the document call them")
            << QByteArray("## What to pack, and why?\n\nSee [above](#what-to-pack-and-why).\n")
            << Blocks{named(h(2, "What to pack, and why?"), "what-to-pack-and-why"),
                      linked(p("See above."), 4, 5, "#what-to-pack-and-why")};
        QTest::addRow("emphasis and links lose their markup")
            << QByteArray("Some *very* **bold** [link](http://x) and `code`.")
            << Blocks{linked(p("Some very bold link and code."), 15, 4, "http://x")};
        QTest::addRow("links to the web and within the document kept, to other files not")
            << QByteArray("See [the   guide](https://example.org/a(1)) and [below](#part) or [mail](mailto:a@b.org) "
                          "or [that](other.md).")
            << Blocks{linked(linked(linked(p("See the guide and below or mail or that."), 4, 9, "https://example.org/a(1)"),
                                    18, 5, "#part"),
                             27, 4, "mailto:a@b.org")};
        QTest::addRow("entities decoded") << QByteArray("Fish &amp; chips &mdash; caf&#233; &#x263A;")
                                          << Blocks{p("Fish & chips \u2014 caf\u00E9 \u263A")};
        QTest::addRow("bullets and numbers") << QByteArray("- a\n- b\n\n3. c\n4. d\n")
                                             << Blocks{li(1, "\u2022 a"), li(1, "\u2022 b"), li(1, "3. c"), li(1, "4. d")};
        QTest::addRow("loose list item keeps its bullet") << QByteArray("- first\n\n  more\n- second\n")
                                                          << Blocks{li(1, "\u2022 first"), li(1, "more"), li(1, "\u2022 second")};
        QTest::addRow("code keeps its lines") << QByteArray("```\nline one\nline two\n```\n")
                                              << Blocks{code("line one\nline two")};
        QTest::addRow("fenced code keeps its indentation")
            << QByteArray("Run:\n\n```python\ndef f(x):\n    if x:\n        return  1\n\n    return 0\n```\n")
            << Blocks{p("Run:"), code("def f(x):\n    if x:\n        return  1\n\n    return 0")};
        QTest::addRow("indented code keeps its indentation")
            << QByteArray("Text.\n\n    for i in a:\n        print(i)\n")
            << Blocks{p("Text."), code("for i in a:\n    print(i)")};
        QTest::addRow("nested lists keep their depth")
            << QByteArray("- fruit\n  - apples\n    1. red\n    2. green\n  - pears\n- bread\n")
            << Blocks{li(1, "\u2022 fruit"), li(2, "\u2022 apples"), li(3, "1. red"), li(3, "2. green"),
                      li(2, "\u2022 pears"), li(1, "\u2022 bread")};
        QTest::addRow("hard break") << QByteArray("roses are red  \nviolets blue") << Blocks{p("roses are red\nviolets blue")};
        QTest::addRow("soft break is a space") << QByteArray("one\ntwo") << Blocks{p("one two")};
        QTest::addRow("inline html dropped") << QByteArray("a <b>bold</b> word") << Blocks{p("a bold word")};
        QTest::addRow("table rows") << QByteArray("| a | b |\n|---|---|\n| 1 | 2 |\n") << Blocks{table({{"a", "b"}, {"1", "2"}})};
        QTest::addRow("a table keeps the links of its cells")
            << QByteArray("| Fell | Notes |\n|---|---|\n| Catbells | above [the  lake](https://example.org/l) |\n")
            << Blocks{linked(table({{"Fell", "Notes"}, {"Catbells", "above the lake"}}), 26, 8, "https://example.org/l")};
    }
    void markdown()
    {
        QFETCH(QByteArray, source);
        QFETCH(Blocks, blocks);
        QCOMPARE(MarkdownReader::parse(source), blocks);
    }

    void html_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<Blocks>("blocks");
        QTest::addRow("links to the web and to places within the page, tables row by row")
            << QByteArray("<h2 id=\"tides\">Tides</h2><p>See <a href=\"https://example.org/t\">the  tables</a> and "
                          "<a href=\"#tides\">above</a> or <a href=\"page2.html\">next</a>.</p><table><tr><td>High</td>"
                          "<td>6:10</td></tr></table>")
            << Blocks{named(h(2, "Tides"), "tides"),
                      linked(linked(p("See the tables and above or next."), 4, 10, "https://example.org/t"), 19, 5, "#tides"),
                      table({{"High", "6:10"}})};
        QTest::addRow("declared windows-1252")
            << QByteArray("<html><head><meta charset=\"windows-1252\"></head><body><p>caf\xE9 \x93quoted\x94</p></body></html>")
            << Blocks{p("caf\u00E9 \u201Cquoted\u201D")};
        QTest::addRow("declared in http-equiv")
            << QByteArray("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
                          "</head><body>na\xEFve</body></html>")
            << Blocks{p("na\u00EFve")};
        QTest::addRow("utf-8 without declaration") << QByteArray("<p>\xC3\xA9t\xC3\xA9</p>") << Blocks{p("\u00E9t\u00E9")};
        QTest::addRow("head, scripts and styles left out")
            << QByteArray("<html><head><title>T</title><style>p{}</style></head><body><script>x()</script>"
                          "<h2>Title</h2><p>Body <b>text</b>.</p></body></html>")
            << Blocks{h(2, "Title"), p("Body text.")};
        QTest::addRow("source line breaks are spaces") << QByteArray("<p>one\n   two</p>") << Blocks{p("one two")};
        QTest::addRow("br breaks the line") << QByteArray("<p>one<br>two</p>") << Blocks{p("one\ntwo")};
        QTest::addRow("list items") << QByteArray("<ul><li>a</li><li><p>b</p></li></ul>")
                                    << Blocks{li(1, "\u2022 a"), li(1, "\u2022 b")};
        QTest::addRow("nested lists keep their depth")
            << QByteArray("<ul><li>fruit<ul><li>apples<ol start=\"3\"><li>red</li><li>green</li></ol></li>"
                          "<li>pears</li></ul></li><li>bread</li></ul><p>After.</p>")
            << Blocks{li(1, "\u2022 fruit"), li(2, "\u2022 apples"), li(3, "3. red"), li(3, "4. green"),
                      li(2, "\u2022 pears"), li(1, "\u2022 bread"), p("After.")};
        QTest::addRow("pre keeps its indentation")
            << QByteArray("<pre><code>int main() {\n    return 0;\n}\n</code></pre>")
            << Blocks{code("int main() {\n    return 0;\n}")};
        QTest::addRow("pre keeps its lines") << QByteArray("<pre>a  b\nc</pre>") << Blocks{code("a  b\nc")};
        QTest::addRow("image alt text") << QByteArray("<p>See <img alt=\"a map\"> here</p>") << Blocks{p("See a map here")};
        QTest::addRow("entities") << QByteArray("<p>&lt;tag&gt; &amp; &eacute;</p>") << Blocks{p("<tag> & \u00E9")};
        QTest::addRow("a table keeps its rows and cells")
            << QByteArray("<p>Before.</p><table><caption>Rivers</caption><thead><tr><th>Name</th><th>Length</th></tr>"
                          "</thead><tbody><tr><td><p>Tay</p><p>(Scotland)</p></td><td>193 km</td></tr>"
                          "<tr><td></td><td>no name</td></tr><tr><td>Inner</td><td><b>x</b> y</td></tr></tbody></table>"
                          "<p>After.</p>")
            << Blocks{p("Before."), p("Rivers"),
                      table({{"Name", "Length"}, {"Tay (Scotland)", "193 km"}, {"", "no name"}, {"Inner", "x y"}}),
                      p("After.")};
        QTest::addRow("a table that lays out a page is read as the page")
            << QByteArray("<table><tr><td><h1>News</h1><p>First story.</p></td><td><ul><li>menu</li></ul></td></tr>"
                          "</table>")
            << Blocks{h(1, "News"), p("First story."), li(1, "\u2022 menu")};
    }
    void html()
    {
        QFETCH(QByteArray, source);
        QFETCH(Blocks, blocks);
        QCOMPARE(HtmlReader::parse(source), blocks);
    }

    void linesOnPages_data()
    {
        QTest::addColumn<std::vector<TextLine>>("lines");
        QTest::addColumn<Blocks>("blocks");
        QTest::addRow("close lines are one paragraph")
            << std::vector<TextLine>{line("The first line of", 100, 12), line("a paragraph.", 114, 12, 0, 200)}
            << Blocks{p("The first line of a paragraph.")};
        QTest::addRow("a blank line ends a paragraph")
            << std::vector<TextLine>{line("One.", 100, 12), line("Two.", 130, 12)} << Blocks{p("One."), p("Two.")};
        QTest::addRow("the short last line of a sentence ends a paragraph")
            << std::vector<TextLine>{line("Ends here.", 100, 12, 0, 150), line("Next one", 114, 12)}
            << Blocks{p("Ends here."), p("Next one")};
        QTest::addRow("taller lines are headings")
            << std::vector<TextLine>{line("Big Title", 60, 24), line("Body text goes on", 100, 12),
                                     line("and on and on.", 114, 12), line("More body.", 128, 12)}
            << Blocks{h(1, "Big Title"), p("Body text goes on and on and on. More body.")};
        QTest::addRow("a sentence runs on over the page break")
            << std::vector<TextLine>{line("It goes on", 700, 12), line("and ends.", 60, 12, 1)}
            << Blocks{p("It goes on and ends.")};
        QTest::addRow("a tall formula leaves its line in the body")
            << std::vector<TextLine>{line("The sum is", 100, 12), lineAt("\u2211 x of all parts,", 50, 114, 30, 12),
                                     line("which is whole.", 146, 12)}
            << Blocks{p("The sum is \u2211 x of all parts, which is whole.")};
        QTest::addRow("bullets keep their items and depths")
            << std::vector<TextLine>{line("Kit:", 100, 12, 0, 150), lineAt("\u2022 a tent with its", 60, 114, 12),
                                     lineAt("poles", 70, 128, 12), lineAt("\u25E6 pegs", 80, 142, 12),
                                     lineAt("\u2022 a stove", 60, 156, 12), line("After the list.", 180, 12)}
            << Blocks{p("Kit:"), li(1, "\u2022 a tent with its poles"), li(2, "\u25E6 pegs"), li(1, "\u2022 a stove"),
                      p("After the list.")};
        QTest::addRow("a bullet with no name in its font is a bullet")
            << std::vector<TextLine>{line("Voxels:", 100, 12, 0, 150), lineAt("\u0088 set vgrid", 60, 114, 12),
                                     lineAt("\u0088 vfill", 60, 128, 12)}
            << Blocks{p("Voxels:"), li(1, "\u2022 set vgrid"), li(1, "\u2022 vfill")};
        QTest::addRow("a sentence runs on into the next column")
            << std::vector<TextLine>{lineAt("It goes on", 50, 700, 12), lineAt("and ends.", 320, 60, 12)}
            << Blocks{p("It goes on and ends.")};
        QTest::addRow("four lines of large type are no heading")
            << std::vector<TextLine>{line("A long lead in large", 60, 18), line("type runs on and on", 80, 18),
                                     line("over four lines until", 100, 18), line("it ends.", 120, 18, 0, 200),
                                     line("Then the body text follows in its usual size.", 150, 12),
                                     line("More body text in its usual size.", 164, 12)}
            << Blocks{p("A long lead in large type runs on and on over four lines until it ends."),
                      p("Then the body text follows in its usual size. More body text in its usual size.")};
        QTest::addRow("headings of two pages stay two")
            << std::vector<TextLine>{line("Title page", 100, 24), line("Contents", 60, 24, 1),
                                     line("What the book holds, chapter by chapter.", 100, 12, 1)}
            << Blocks{h(1, "Title page"), h(1, "Contents"), p("What the book holds, chapter by chapter.")};
        QTest::addRow("ligatures become letters") << std::vector<TextLine>{line("\uFB01sh \uFB02ow", 100, 12)}
                                                  << Blocks{p("fish flow")};
        QTest::addRow("hyphen at the end of a line") << std::vector<TextLine>{line("inter-", 100, 12),
                                                                               line("national", 114, 12)}
                                                     << Blocks{p("international")};
    }
    void linesOnPages()
    {
        QFETCH(std::vector<TextLine>, lines);
        QFETCH(Blocks, blocks);
        QCOMPARE(LineGrouper::group(lines), blocks);
    }

    void decodesText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addRow("utf-8") << QByteArray("caf\xC3\xA9") << QStringLiteral("caf\u00E9");
        QTest::addRow("utf-8 with byte order mark") << QByteArray("\xEF\xBB\xBFhi") << QStringLiteral("hi");
        QTest::addRow("utf-16 little endian") << QByteArray("\xFF\xFEh\0i\0", 6) << QStringLiteral("hi");
        QTest::addRow("windows-1252 when not utf-8") << QByteArray("caf\xE9 \x80") << QStringLiteral("caf\u00E9 \u20AC");
        // Older files in the code page of their language, and UTF-16 saved without a mark.
        const QString russian = QStringLiteral("\u041A\u043E\u043C\u0430\u043D\u0434\u044B \u043F\u043E\u043B\u044C\u0437\u043E\u0432\u0430\u0442\u0435\u043B\u044F "
                                               "\u0437\u0430\u043F\u0443\u0441\u043A\u0430\u044E\u0442 \u043F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u0443 \u0438 "
                                               "\u043F\u043E\u043A\u0430\u0437\u044B\u0432\u0430\u044E\u0442 \u0435\u0451 \u0440\u0430\u0431\u043E\u0442\u0443 "
                                               "\u043D\u0430 \u044D\u043A\u0440\u0430\u043D\u0435. \u042D\u0442\u043E \u043F\u0440\u043E\u0441\u0442\u043E\u0439 "
                                               "\u0442\u0435\u043A\u0441\u0442 \u0434\u043B\u044F \u0447\u0442\u0435\u043D\u0438\u044F.");
        const QString polish = QStringLiteral("Zaż\u00F3łć gęślą jaźń. Ta książka opowiada o małym chłopcu, kt\u00F3ry "
                                              "mieszkał nad rzeką i codziennie chodził do szkoły przez las.");
        const QString greek = QStringLiteral("\u0397 \u03BC\u03B9\u03BA\u03C1\u03AE \u03B2\u03AC\u03C1\u03BA\u03B1 "
                                             "\u03C4\u03B1\u03BE\u03AF\u03B4\u03B5\u03C8\u03B5 \u03C3\u03C4\u03B7 "
                                             "\u03B8\u03AC\u03BB\u03B1\u03C3\u03C3\u03B1 \u03BA\u03B1\u03B9 \u03C4\u03B1 "
                                             "\u03C0\u03B1\u03B9\u03B4\u03B9\u03AC \u03AD\u03C0\u03B1\u03B9\u03B6\u03B1\u03BD "
                                             "\u03C3\u03C4\u03B7\u03BD \u03B1\u03BC\u03BC\u03BF\u03C5\u03B4\u03B9\u03AC.");
        const QString english = QStringLiteral("The little boat sailed across the quiet bay while the children "
                                               "watched from the harbour wall.");
        auto encoded = [](const char* encoding, const QString& text) {
            QStringEncoder encoder(encoding);
            return QByteArray(encoder.encode(text));
        };
        QTest::addRow("windows-1251 (Russian)") << encoded("windows-1251", russian) << russian;
        QTest::addRow("koi8-r (Russian)") << encoded("KOI8-R", russian) << russian;
        QTest::addRow("windows-1250 (Polish)") << encoded("windows-1250", polish) << polish;
        QTest::addRow("windows-1253 (Greek)") << encoded("windows-1253", greek) << greek;
        QTest::addRow("utf-16 little endian without mark") << encoded("UTF-16LE", english) << english;
        QTest::addRow("utf-16 big endian without mark (Russian)") << encoded("UTF-16BE", russian) << russian;
    }
    void decodesText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(TextDecoding::decode(bytes), text);
    }

    void readsSettings_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("errors");
        QTest::addRow("app's usual values") << Fields{{"font_size", "16.0"}, {"arc_radius", "425.0"},
                                                      {"line_spacing", "1.6"}, {"page_width", "75.0"}, {"font", "serif"}}
                                            << true << QStringList();
        QTest::addRow("slider value with many digits") << Fields{{"arc_radius", "512.3478260869565"}} << true
                                                       << QStringList();
        QTest::addRow("range ends included") << Fields{{"font_size", "10"}, {"page_width", "90.0"}} << true
                                             << QStringList();
        QTest::addRow("nothing sent") << Fields{} << true << QStringList();
        QTest::addRow("font size below range") << Fields{{"font_size", "9.99"}} << false
                                               << QStringList{QStringLiteral("The font size must be between 10 and 24.")};
        QTest::addRow("page width not a number") << Fields{{"page_width", "75%"}} << false
                                                 << QStringList{QStringLiteral("The page width must be a number.")};
        QTest::addRow("not a number") << Fields{{"line_spacing", "nan"}} << false
                                      << QStringList{QStringLiteral("The line spacing must be a number.")};
        QTest::addRow("font is case-sensitive") << Fields{{"font", "Serif"}} << false
                                                << QStringList{QStringLiteral(
                                                       "The font must be sans, serif, hyperlegible, lexend or dyslexic.")};
        QTest::addRow("font by its family name") << Fields{{"font", "OpenDyslexic"}} << false
                                                 << QStringList{QStringLiteral(
                                                        "The font must be sans, serif, hyperlegible, lexend or dyslexic.")};
    }
    void readsSettings()
    {
        QFETCH(Fields, fields);
        QFETCH(bool, accepted);
        QFETCH(QStringList, errors);
        const auto parsed = ArcSettings::fromFields(fields);
        QCOMPARE(parsed.settings.has_value(), accepted);
        QCOMPARE(parsed.errors, errors);
    }

    void eachFontArrives_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<ReadingFont>("font");
        QTest::addRow("sans") << QByteArray("sans") << ReadingFont::sans;
        QTest::addRow("serif") << QByteArray("serif") << ReadingFont::serif;
        QTest::addRow("hyperlegible") << QByteArray("hyperlegible") << ReadingFont::hyperlegible;
        QTest::addRow("lexend") << QByteArray("lexend") << ReadingFont::lexend;
        QTest::addRow("dyslexic") << QByteArray("dyslexic") << ReadingFont::dyslexic;
    }
    void eachFontArrives()
    {
        QFETCH(QByteArray, value);
        QFETCH(ReadingFont, font);
        const auto parsed = ArcSettings::fromFields({{"font", value.toStdString()}});
        QVERIFY(parsed.settings);
        QCOMPARE(parsed.settings->font, font);
    }

    void settingsValuesArrive()
    {
        const auto parsed = ArcSettings::fromFields({{"font_size", "18.5"}, {"arc_radius", "512.3478260869565"},
                                                     {"line_spacing", "2.0"}, {"page_width", "60.0"}, {"font", "serif"}});
        QVERIFY(parsed.settings);
        QCOMPARE(*parsed.settings, (ArcSettings{18.5, 512.3478260869565, 2.0, 60.0, ReadingFont::serif}));
    }

    void fileNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("plain");
        QTest::addRow("ordinary") << QByteArray("Lesson 3 - Rivers.pdf") << true;
        QTest::addRow("non-ascii") << QByteArray("caf\xC3\xA9.txt") << true;
        QTest::addRow("dots inside") << QByteArray("notes..final.txt") << true;
        QTest::addRow("slash") << QByteArray("a/b.txt") << false;
        QTest::addRow("parent folder") << QByteArray("../b.txt") << false;
        QTest::addRow("backslash") << QByteArray("..\\b.txt") << false;
        QTest::addRow("just dots") << QByteArray("..") << false;
        QTest::addRow("control character") << QByteArray("a\nb.txt") << false;
        QTest::addRow("not utf-8") << QByteArray("caf\xE9.txt") << false;
        QTest::addRow("too long") << QByteArray(256, 'a') << false;
        QTest::addRow("empty") << QByteArray() << false;
    }
    void fileNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, plain);
        QCOMPARE(UploadReceiver::isPlainFileName(name.toStdString()), plain);
    }

    void contentMatchesItsName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("matches");
        QTest::addRow("pdf") << "a.PDF" << QByteArray("%PDF-1.7\n") << true;
        QTest::addRow("pdf after junk") << "a.pdf" << QByteArray("\r\n\r\n%PDF-1.4") << true;
        QTest::addRow("text named pdf") << "a.pdf" << QByteArray("hello") << false;
        QTest::addRow("png") << "a.png" << QByteArray("\x89PNG\r\n\x1A\n....") << true;
        QTest::addRow("jpeg named png") << "a.png" << QByteArray("\xFF\xD8\xFF\xE0") << false;
        QTest::addRow("jpeg") << "a.jpeg" << QByteArray("\xFF\xD8\xFF\xE0") << true;
        QTest::addRow("tiff") << "a.tif" << QByteArray("II*\0", 4) << true;
        QTest::addRow("text") << "a.md" << QByteArray("# hi") << true;
        QTest::addRow("binary named txt") << "a.txt" << QByteArray("ab\0cd", 5) << false;
        QTest::addRow("utf-16 text") << "a.txt" << QByteArray("\xFF\xFEh\0", 4) << true;
        QTest::addRow("docx") << "a.DOCX" << QByteArray("PK\x03\x04\x14\0", 6) << true;
        QTest::addRow("docx locked with a password") << "a.docx" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << true;
        QTest::addRow("pdf named docx") << "a.docx" << QByteArray("%PDF-1.7\n") << false;
        QTest::addRow("odt") << "a.odt" << QByteArray("PK\x03\x04\x14\0", 6) << true;
        QTest::addRow("text named odt") << "a.odt" << QByteArray("hello") << false;
        QTest::addRow("epub") << "a.epub" << QByteArray("PK\x03\x04\x14\0", 6) << true;
        QTest::addRow("compound file named epub") << "a.epub" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << false;
    }
    void contentMatchesItsName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, head);
        QFETCH(bool, matches);
        const auto kind = AcceptedKinds::kindOf(name);
        QVERIFY(kind);
        QCOMPARE(DocumentKinds::contentMatches(*kind, name, head), matches);
    }

    void wordDocuments_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<Blocks>("blocks");
        const QByteArray styles =
            "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/></w:style>"
            "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/></w:style>"
            "<w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:name w:val=\"heading 2\"/></w:style>"
            "<w:style w:type=\"paragraph\" w:styleId=\"Chapter\"><w:name w:val=\"Chapter\"/>"
            "<w:basedOn w:val=\"Heading1\"/></w:style>"
            "<w:style w:type=\"paragraph\" w:styleId=\"ListBullet\"><w:name w:val=\"List Bullet\"/>"
            "<w:pPr><w:numPr><w:numId w:val=\"2\"/></w:numPr></w:pPr></w:style>";
        const QByteArray numbering =
            "<w:abstractNum w:abstractNumId=\"10\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
            "<w:lvlText w:val=\"%1.\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"lowerLetter\"/>"
            "<w:lvlText w:val=\"%2)\"/></w:lvl></w:abstractNum>"
            "<w:abstractNum w:abstractNumId=\"20\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/>"
            "<w:lvlText w:val=\"\xEF\x82\xB7\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"bullet\"/>"
            "<w:lvlText w:val=\"o\"/></w:lvl></w:abstractNum>"
            "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"10\"/></w:num>"
            "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"20\"/></w:num>";
        const QByteArray footnotes =
            "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
            "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r></w:p>"
            "</w:footnote><w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r>" + wordRun(" Gravity pulls water down.")
            + "</w:p></w:footnote><w:footnote w:id=\"2\"><w:p><w:r><w:footnoteRef/></w:r>" + wordRun(" Seas are salty.")
            + "</w:p></w:footnote>";
        const QByteArray picture =
            "<w:r><w:drawing><wp:inline xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\">"
            "<wp:docPr id=\"1\" name=\"Picture 1\" descr=\"a cloud\"/></wp:inline></w:drawing></w:r>"
            "<w:r><w:pict><v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\"><v:textbox><w:txbxContent><w:p>"
            + wordRun("boxed words") + "</w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r>";

        QTest::addRow("headings, paragraphs and line breaks")
            << PackagedDocuments::docx(wordStyled("Title", "The Water Cycle") + wordStyled("Heading2", "Clouds")
                                           + "<w:p>" + wordRun("Water ") + "<w:r><w:rPr><w:b/></w:rPr><w:t>rises</w:t>"
                                           "<w:br/><w:t>and falls</w:t><w:tab/><w:t>again.</w:t></w:r></w:p>"
                                           + wordStyled("Chapter", "Rain")
                                           + wordParagraph("<w:outlineLvl w:val=\"2\"/>", "Snow"),
                                       {}, styles)
            << Blocks{h(1, "The Water Cycle"), h(2, "Clouds"), p("Water rises\nand falls again."), h(1, "Rain"),
                      h(3, "Snow")};
        QTest::addRow("lists keep their levels and numbers")
            << PackagedDocuments::docx(wordListed(1, 0, "Rain falls") + wordListed(1, 0, "Rivers fill")
                                           + wordListed(1, 1, "in spring") + wordListed(1, 1, "in autumn")
                                           + wordListed(1, 0, "Seas rise") + wordStyled("ListBullet", "Fish swim")
                                           + wordListed(2, 1, "Trout")
                                           + wordParagraph("<w:pStyle w:val=\"ListBullet\"/><w:numPr><w:numId "
                                                           "w:val=\"0\"/></w:numPr>",
                                                           "Plain again"),
                                       numbering, styles)
            << Blocks{li(1, "1. Rain falls"), li(1, "2. Rivers fill"), li(2, "a) in spring"), li(2, "b) in autumn"),
                      li(1, "3. Seas rise"), li(1, "\u2022 Fish swim"), li(2, "\u2022 Trout"), p("Plain again")};
        QTest::addRow("tables row by row")
            << PackagedDocuments::docx("<w:tbl><w:tblPr/><w:tr>" + wordCell({"Name"}) + wordCell({"Age"}) + "</w:tr><w:tr>"
                                       + wordCell({"Ann"}) + wordCell({"9", "years"}) + "</w:tr></w:tbl>"
                                       + "<w:p>" + wordRun("After the table.") + "</w:p>")
            << Blocks{table({{"Name", "Age"}, {"Ann", "9 years"}}), p("After the table.")};
        QTest::addRow("footnotes at the end")
            << PackagedDocuments::docx("<w:p>" + wordRun("Rivers flow downhill")
                                           + "<w:r><w:footnoteReference w:id=\"1\"/></w:r>" + wordRun(".") + "</w:p>"
                                           + wordStyled("Heading1", "Seas") + "<w:p>" + wordRun("The sea")
                                           + "<w:r><w:footnoteReference w:id=\"2\"/></w:r>" + wordRun(" is wide.")
                                           + "</w:p>",
                                       {}, styles, footnotes)
            << Blocks{p("Rivers flow downhill[1]."), h(1, "Seas"), p("The sea[2] is wide."),
                      p("[1] Gravity pulls water down."), p("[2] Seas are salty.")};
        QTest::addRow("a picture keeps its alt text; deleted text and field codes left out")
            << PackagedDocuments::docx("<w:p>" + wordRun("Page ") + "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                                       "<w:r><w:instrText> PAGE </w:instrText></w:r><w:r><w:fldChar "
                                       "w:fldCharType=\"separate\"/></w:r>" + wordRun("7")
                                       + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" + wordRun(" has ")
                                       + "<w:del><w:r><w:delText>old</w:delText></w:r></w:del><w:ins>" + wordRun("new")
                                       + "</w:ins>" + picture + wordRun(" words.") + "</w:p>")
            << Blocks{p("Page 7 has new words."), TextBlock::pictureOf({}, QStringLiteral("a cloud"))};
    }
    void wordDocuments()
    {
        QFETCH(QByteArray, document);
        QFETCH(Blocks, blocks);
        QVERIFY(!document.isEmpty());
        QCOMPARE(readPackaged(QStringLiteral("lesson.docx"), document), blocks);
    }

    void openDocuments_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<Blocks>("blocks");
        QTest::addRow("links to the web and to bookmarks")
            << PackagedDocuments::odt("<text:h text:outline-level=\"1\"><text:bookmark text:name=\"tides\"/>Tides</text:h>"
                                      "<text:p>See <text:a xlink:href=\"https://example.org/t\">the tables</text:a> and "
                                      "<text:a xlink:href=\"#tides\">above</text:a>.</text:p>")
            << Blocks{named(h(1, "Tides"), "tides"),
                      linked(linked(p("See the tables and above."), 4, 10, "https://example.org/t"), 19, 5, "#tides")};
        const QByteArray listStyle =
            "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" style:num-suffix=\".\" "
            "style:num-format=\"1\"/><text:list-level-style-number text:level=\"2\" style:num-suffix=\")\" "
            "style:num-format=\"a\"/></text:list-style>";
        QTest::addRow("headings, paragraphs and line breaks")
            << PackagedDocuments::odt("<text:h text:outline-level=\"1\">Volcanoes</text:h><text:p>Hot rock"
                                      "<text:line-break/>rises<text:tab/>slowly<text:s text:c=\"3\"/>up.</text:p>"
                                      "<text:h text:outline-level=\"2\">Kinds</text:h><text:p><draw:frame draw:name="
                                      "\"Picture\"><draw:image xlink:href=\"Pictures/a.png\"/></draw:frame>Some are "
                                      "<text:span>quiet</text:span>.<office:annotation><text:p>A comment</text:p>"
                                      "</office:annotation></text:p>")
            << Blocks{h(1, "Volcanoes"), p("Hot rock\nrises slowly up."), h(2, "Kinds"), p("Some are quiet.")};
        QTest::addRow("lists keep their levels and numbers")
            << PackagedDocuments::odt("<text:list text:style-name=\"L1\"><text:list-item><text:p>Magma</text:p>"
                                      "<text:list><text:list-item><text:p>hot</text:p></text:list-item><text:list-item>"
                                      "<text:p>deep</text:p></text:list-item></text:list></text:list-item>"
                                      "<text:list-item><text:p>Ash</text:p></text:list-item></text:list><text:list>"
                                      "<text:list-item><text:p>Smoke</text:p></text:list-item></text:list>",
                                      listStyle)
            << Blocks{li(1, "1. Magma"), li(2, "a) hot"), li(2, "b) deep"), li(1, "2. Ash"), li(1, "\u2022 Smoke")};
        QTest::addRow("tables row by row")
            << PackagedDocuments::odt("<table:table table:name=\"T\"><table:table-column/><table:table-header-rows>"
                                      "<table:table-row><table:table-cell><text:p>Mountain</text:p></table:table-cell>"
                                      "<table:table-cell><text:p>Height</text:p></table:table-cell></table:table-row>"
                                      "</table:table-header-rows><table:table-row><table:table-cell><text:p>Etna"
                                      "</text:p></table:table-cell><table:table-cell><text:p>3357</text:p><text:p>"
                                      "metres</text:p></table:table-cell></table:table-row></table:table>"
                                      "<text:p>After the table.</text:p>")
            << Blocks{table({{"Mountain", "Height"}, {"Etna", "3357 metres"}}), p("After the table.")};
        QTest::addRow("notes at the end")
            << PackagedDocuments::odt("<text:p>Lava cools<text:note text:id=\"ftn1\" text:note-class=\"footnote\">"
                                      "<text:note-citation>1</text:note-citation><text:note-body><text:p>It becomes "
                                      "rock.</text:p></text:note-body></text:note> fast.</text:p>"
                                      "<text:h text:outline-level=\"2\">The end</text:h>")
            << Blocks{p("Lava cools[1] fast."), h(2, "The end"), p("[1] It becomes rock.")};
    }
    void openDocuments()
    {
        QFETCH(QByteArray, document);
        QFETCH(Blocks, blocks);
        QVERIFY(!document.isEmpty());
        QCOMPARE(readPackaged(QStringLiteral("lesson.odt"), document), blocks);
    }

    void epubBooks_data()
    {
        QTest::addColumn<QByteArray>("book");
        QTest::addColumn<Blocks>("blocks");
        QTest::addRow("chapters in spine order")
            << PackagedDocuments::epub({{QStringLiteral("text/one.xhtml"), "<h1>Chapter One</h1><p>The fox ran.</p>"},
                                        {QStringLiteral("two.xhtml"), "<h2>Chapter Two</h2><ul><li>caf\xC3\xA9</li>"
                                                                      "</ul><table><tr><td>a</td><td>b</td></tr></table>"},
                                        {QStringLiteral("three%20end.xhtml"), "<p>The end<br/>at last.</p>"}})
            << Blocks{h(1, "Chapter One"), p("The fox ran."), h(2, "Chapter Two"), li(1, "\u2022 caf\u00E9"), table({{"a", "b"}}),
                      p("The end\nat last.")};
    }
    void epubBooks()
    {
        QFETCH(QByteArray, book);
        QFETCH(Blocks, blocks);
        QVERIFY(!book.isEmpty());
        QCOMPARE(readPackaged(QStringLiteral("story.epub"), book), blocks);
    }

    void refusesBadPackages_data()
    {
        using PackagedDocuments::Entries;
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");

        const QString password = QStringLiteral("This document is protected by a password. Please save a copy without "
                                                "the password and try again.");
        const QString outside = QStringLiteral("This document holds a file whose name points outside the document, so "
                                               "it was not opened.");
        const QString partTooLarge = QStringLiteral("This document holds a part that unpacks to more than 48 MB, too much "
                                                    "to arc in one go. Please split it into smaller parts.");
        const QString tooLarge = QStringLiteral("This document unpacks to more than 96 MB, too much to arc in one go. "
                                                "Please split it into smaller parts.");
        const QString missingChapter = QStringLiteral("This EPUB book lists a chapter that is not inside the book, so it "
                                                      "cannot be read. It may be damaged.");
        const QByteArray body = "<w:p><w:r><w:t>Words.</w:t></w:r></w:p>";
        const QByteArray odtText = "<text:p>Words.</text:p>";
        const QByteArray chapterItem = "<item id=\"c\" href=\"c.xhtml\" media-type=\"application/xhtml+xml\"/>";
        auto opf = [](const QByteArray& manifest, const QByteArray& spine) {
            return "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\"><manifest>"
                + manifest + "</manifest><spine>" + spine + "</spine></package>";
        };
        Entries chapterFile{{QStringLiteral("OEBPS/c.xhtml"), PackagedDocuments::chapter("<p>Words.</p>")}};

        QTest::addRow("plain ZIP named .docx")
            << "essay.docx" << PackagedDocuments::zip({{QStringLiteral("notes.txt"), "Words."}})
            << "This file ends in .docx but it is not a Word document. Please check the file and try again.";
        QTest::addRow("OpenDocument named .docx")
            << "essay.docx" << PackagedDocuments::odt(odtText)
            << "This file ends in .docx but it is not a Word document. Please check the file and try again.";
        QTest::addRow("PDF named .docx")
            << "essay.docx" << QByteArray("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n")
            << "This file ends in .docx but it is not a Word document. Please check the file and try again.";
        QTest::addRow("Word document without its main part")
            << "essay.docx" << PackagedDocuments::zip(PackagedDocuments::docxEntries(body).mid(0, 3))
            << "This file ends in .docx but it is not a Word document. Please check the file and try again.";
        QTest::addRow("EPUB named .odt")
            << "essay.odt" << PackagedDocuments::epub({{QStringLiteral("c.xhtml"), "<p>Words.</p>"}})
            << "This file ends in .odt but it is not an OpenDocument text. Please check the file and try again.";
        QTest::addRow("OpenDocument named .epub")
            << "book.epub" << PackagedDocuments::odt(odtText)
            << "This file ends in .epub but it is not an EPUB book. Please check the file and try again.";
        QByteArray damaged = PackagedDocuments::docx(body);
        // A byte of the document's packed text changed: the checksum no longer agrees.
        damaged[damaged.indexOf("word/document.xml") + 17 + 40] ^= 0x55;
        QTest::addRow("Word document with a damaged entry")
            << "essay.docx" << damaged << "This document could not be opened. It may be damaged.";
        QTest::addRow("Word document locked with a password") << "essay.docx" << PackagedDocuments::encryptedDocx()
                                                              << password;
        QTest::addRow("OpenDocument saved with a password")
            << "essay.odt"
            << PackagedDocuments::zip(PackagedDocuments::odtEntries(
                                          odtText, "<manifest:encryption-data manifest:checksum-type=\"SHA1/1K\" "
                                                   "manifest:checksum=\"AAAA\"><manifest:algorithm manifest:algorithm-"
                                                   "name=\"Blowfish CFB\" manifest:initialisation-vector=\"AAAA\"/>"
                                                   "</manifest:encryption-data>"),
                                      true)
            << password;
        QTest::addRow("ZIP entries encrypted with a password")
            << "essay.docx" << PackagedDocuments::encryptedZip(PackagedDocuments::docxEntries(body)) << password;
        QTest::addRow("entry that unpacks beyond the bounds")
            << "essay.docx"
            << PackagedDocuments::zip({PackagedDocuments::docxEntries(body).mid(0, 3)
                                       << qMakePair(QStringLiteral("word/document.xml"),
                                                    QByteArray(50 * 1024 * 1024, ' '))})
            << partTooLarge;
        QTest::addRow("entry whose headers understate what it unpacks to")
            << "essay.docx"
            << PackagedDocuments::understated(
                   PackagedDocuments::zip({{QStringLiteral("_rels/.rels"), QByteArray(50 * 1024 * 1024, ' ')}}), 100)
            << partTooLarge;
        QTest::addRow("entries that together unpack beyond the bounds")
            << "book.epub"
            << PackagedDocuments::zip(
                   PackagedDocuments::epubEntries(
                       opf("<item id=\"a\" href=\"a.xhtml\" media-type=\"application/xhtml+xml\"/>"
                           "<item id=\"b\" href=\"b.xhtml\" media-type=\"application/xhtml+xml\"/>"
                           "<item id=\"c\" href=\"c.xhtml\" media-type=\"application/xhtml+xml\"/>",
                           "<itemref idref=\"a\"/><itemref idref=\"b\"/><itemref idref=\"c\"/>"),
                       {{QStringLiteral("OEBPS/a.xhtml"), QByteArray(40 * 1024 * 1024, ' ')},
                        {QStringLiteral("OEBPS/b.xhtml"), QByteArray(40 * 1024 * 1024, ' ')},
                        {QStringLiteral("OEBPS/c.xhtml"), QByteArray(40 * 1024 * 1024, ' ')}}),
                   true)
            << tooLarge;
        Entries crowded = PackagedDocuments::docxEntries(body);
        for (int i = 0; i < 10'000; ++i)
            crowded.append({QStringLiteral("word/media/%1.bin").arg(i), QByteArray()});
        QTest::addRow("more entries than a document holds")
            << "essay.docx" << PackagedDocuments::zip(crowded)
            << "This document holds more than 10000 files inside it, too many to read.";
        QTest::addRow("entry name that climbs out")
            << "essay.docx"
            << PackagedDocuments::zip(PackagedDocuments::docxEntries(body)
                                      << qMakePair(QStringLiteral("../../home/evil.sh"), QByteArray("x")))
            << outside;
        QTest::addRow("entry name that starts at the root")
            << "essay.odt"
            << PackagedDocuments::zip(PackagedDocuments::odtEntries(odtText)
                                          << qMakePair(QStringLiteral("/etc/cron.d/evil"), QByteArray("x")),
                                      true)
            << outside;
        QTest::addRow("chapter address that climbs out")
            << "book.epub"
            << PackagedDocuments::zip(
                   PackagedDocuments::epubEntries(
                       opf("<item id=\"c\" href=\"../../c.xhtml\" media-type=\"application/xhtml+xml\"/>",
                           "<itemref idref=\"c\"/>"),
                       chapterFile),
                   true)
            << outside;
        QTest::addRow("spine names an item the manifest lacks")
            << "book.epub"
            << PackagedDocuments::zip(PackagedDocuments::epubEntries(opf(chapterItem, "<itemref idref=\"missing\"/>"),
                                                                     chapterFile),
                                      true)
            << missingChapter;
        QTest::addRow("spine points at a chapter the book lacks")
            << "book.epub"
            << PackagedDocuments::zip(PackagedDocuments::epubEntries(opf(chapterItem, "<itemref idref=\"c\"/>"), {}), true)
            << missingChapter;
        QTest::addRow("empty spine")
            << "book.epub"
            << PackagedDocuments::zip(PackagedDocuments::epubEntries(opf(chapterItem, ""), chapterFile), true)
            << "This EPUB book has no chapters in its reading order, so there is nothing to arc. It may be damaged.";
        QTest::addRow("copy-protected chapters")
            << "book.epub"
            << PackagedDocuments::zip(
                   PackagedDocuments::epubEntries(
                       opf(chapterItem, "<itemref idref=\"c\"/>"),
                       Entries(chapterFile)
                           << qMakePair(QStringLiteral("META-INF/encryption.xml"),
                                        QByteArray("<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
                                                   "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData>"
                                                   "<enc:EncryptionMethod Algorithm=\"http://www.w3.org/2001/04/"
                                                   "xmlenc#aes128-cbc\"/><enc:CipherData><enc:CipherReference "
                                                   "URI=\"OEBPS/c.xhtml\"/></enc:CipherData></enc:EncryptedData>"
                                                   "</encryption>"))),
                   true)
            << "This EPUB book is copy-protected, so its chapters cannot be read. Please use a copy without copy "
               "protection.";
    }
    void refusesBadPackages()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QVERIFY(!bytes.isEmpty());
        try {
            const TextBlocks blocks = readPackaged(fileName, bytes);
            QFAIL(qPrintable(QStringLiteral("read %1 blocks").arg(blocks.size())));
        } catch (const ServiceFailure& failure) {
            QCOMPARE(failure.status(), 422);
            QCOMPARE(failure.message(), message);
        }
    }

    void poolTurnsAwayWorkBeyondItsWaitList()
    {
        ConversionPool pool(1, 1);
        std::latch release(1);
        std::latch started(1);
        auto blocking = [&] {
            started.count_down();
            release.wait();
            return ConversionOutcome{201, {}, {}, false, false};
        };
        auto first = pool.trySubmit(blocking);
        QVERIFY(first);
        started.wait();
        auto second = pool.trySubmit([] { return ConversionOutcome{201, {}, {}, false, false}; });
        QVERIFY(second);
        QVERIFY(!pool.trySubmit([] { return ConversionOutcome{}; }));
        release.count_down();
        QCOMPARE(first->get().status, 201);
        QCOMPARE(second->get().status, 201);
        auto third = pool.trySubmit([] { return ConversionOutcome{201, {}, {}, false, false}; });
        QVERIFY(third);
        QCOMPARE(third->get().status, 201);
    }
};

QTEST_MAIN(TestDocumentReaders)
#include "tst_DocumentReaders.moc"
