// How the service reads each kind of document into headings and paragraphs,
// and the small checks that guard its input.

#include "ArcSettings.h"
#include "ConversionPool.h"
#include "DocumentKind.h"
#include "HtmlReader.h"
#include "LineGrouper.h"
#include "MarkdownReader.h"
#include "PlainTextReader.h"
#include "TextDecoding.h"
#include "UploadReceiver.h"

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

TextBlock code(const char* text)
{
    return TextBlock::code(QString::fromUtf8(text));
}

char* toString(const Blocks& blocks)
{
    QStringList out;
    for (const TextBlock& b : blocks)
        out << (b.role == TextBlock::Role::Heading    ? QStringLiteral("H%1:").arg(b.level)
                    : b.role == TextBlock::Role::ListItem ? QStringLiteral("L%1:").arg(b.level)
                    : b.role == TextBlock::Role::Code     ? QStringLiteral("C:")
                                                          : QStringLiteral("P:"))
                + b.text;
    return qstrdup(qPrintable(out.join(QStringLiteral(" | "))));
}

TextLine line(const char* text, double top, double height, int page = 0, double right = 500)
{
    return {QString::fromUtf8(text), QRectF(50, top, right - 50, height), page};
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
                                                   << Blocks{h(1, "One"), p("Text."), h(3, "Three")};
        QTest::addRow("emphasis and links lose their markup")
            << QByteArray("Some *very* **bold** [link](http://x) and `code`.")
            << Blocks{p("Some very bold link and code.")};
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
        QTest::addRow("table rows") << QByteArray("| a | b |\n|---|---|\n| 1 | 2 |\n") << Blocks{p("a b"), p("1 2")};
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
        QTest::addColumn<ArcFont>("font");
        QTest::addRow("sans") << QByteArray("sans") << ArcFont::Sans;
        QTest::addRow("serif") << QByteArray("serif") << ArcFont::Serif;
        QTest::addRow("hyperlegible") << QByteArray("hyperlegible") << ArcFont::Hyperlegible;
        QTest::addRow("lexend") << QByteArray("lexend") << ArcFont::Lexend;
        QTest::addRow("dyslexic") << QByteArray("dyslexic") << ArcFont::Dyslexic;
    }
    void eachFontArrives()
    {
        QFETCH(QByteArray, value);
        QFETCH(ArcFont, font);
        const auto parsed = ArcSettings::fromFields({{"font", value.toStdString()}});
        QVERIFY(parsed.settings);
        QCOMPARE(parsed.settings->font, font);
    }

    void settingsValuesArrive()
    {
        const auto parsed = ArcSettings::fromFields({{"font_size", "18.5"}, {"arc_radius", "512.3478260869565"},
                                                     {"line_spacing", "2.0"}, {"page_width", "60.0"}, {"font", "serif"}});
        QVERIFY(parsed.settings);
        QCOMPARE(*parsed.settings, (ArcSettings{18.5, 512.3478260869565, 2.0, 60.0, ArcFont::Serif}));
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
    }
    void contentMatchesItsName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, head);
        QFETCH(bool, matches);
        const auto kind = DocumentKinds::forFileName(name);
        QVERIFY(kind);
        QCOMPARE(DocumentKinds::contentMatches(*kind, name, head), matches);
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
