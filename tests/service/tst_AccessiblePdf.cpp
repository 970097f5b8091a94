// The arced PDF as a document, through the real service: a .docx made by
// pandoc comes back with its lines whole and in order for extractors, a
// structure tree that holds what a word processor's tagged export of the
// same file holds (the reference in fixtures/), a language, an outline of
// its headings going to where they stand, its own title shown, and links.

#include "PackagedDocuments.h"
#include "ServiceClient.h"
#include "ServiceProcess.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QPolygonF>
#include <QTest>

namespace {

// A fixture that cannot be opened comes back empty, so it shows up in the caller's checks and not
// here.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(LARKMOOR_FIXTURES "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs of whitespace count as one gap, line breaks and form feeds included, so it makes no
// difference to a comparison where lines and pages turn.
QStringList wordsOf(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

/// The words of the Markdown source as a reader reads them: no markup, no link targets.
QStringList sourceWords(const QString& markdown)
{
    QStringList words;
    for (QString line : markdown.split(QLatin1Char('\n'))) {
        // Only the fence lines and the rule under a table's head are dropped; the code between the
        // fences stays, because it is text in the PDF too.
        if (line.startsWith(QStringLiteral("```")) || line.startsWith(QStringLiteral("|---")))
            continue;
        // "[words](target)" becomes "words". This works within one line, so a link in the source
        // must not be broken over two.
        line.replace(QRegularExpression(QStringLiteral(R"(\[([^\]]*)\]\([^)]*\))")), QStringLiteral("\\1"));
        // Takes off one leading marker: "## What to pack" becomes "What to pack", and "1. Map"
        // becomes "Map".
        line.replace(QRegularExpression(QStringLiteral(R"(^\s*(#+|-|\d+\.)\s)")), QString());
        // The bars are removed, not replaced by spaces, so cells need spaces around them: "| a | b
        // |" gives two words, "|a|b|" would give "ab".
        line.remove(QLatin1Char('|'));
        words += wordsOf(line);
    }
    return words;
}

/// How many of expected stand in found in the same order (their longest common subsequence).
qsizetype inOrder(const QStringList& expected, const QStringList& found)
{
    // One row of the usual table is enough: row[j] is the best count for the expected words so far
    // against the first j found words. Slot 0 stands for no found words and stays 0, which is also
    // the result when found is empty.
    std::vector<qsizetype> row(size_t(found.size() + 1), 0);
    for (const QString& word : expected) {
        // Holds the previous row's value at j - 1, which row[j - 1] no longer has because it was
        // just overwritten.
        qsizetype diagonal = 0;
        for (qsizetype j = 1; j <= found.size(); ++j) {
            const qsizetype above = row[size_t(j)];
            // For expected "a b" and found "b a", the row is 0 0 1 after "a" and 0 1 1 after "b":
            // the result is 1, as only one of the two words can be kept in order.
            row[size_t(j)] = word == found[j - 1] ? diagonal + 1 : std::max(row[size_t(j)], row[size_t(j - 1)]);
            diagonal = above;
        }
    }
    return row.back();
}

/// A structure tree as pdfinfo -struct-text prints it: each element's type
/// with its depth, and the text of each heading.
struct Structure {
    // Type and text in document order, such as "H2 What to pack".
    QStringList headings;
    QMap<QString, int> counts;
};

// Reads the print line by line and remembers only whether a heading is open, so quoted text is
// added to a heading or passed over. Nesting is not kept; treeOf() is for that.
Structure structureOf(const QString& printed)
{
    Structure structure;
    // Matches a line that is a type name and nothing more, apart from an optional word in
    // parentheses and a colon: "H2", "P (block)" and "P (block):" all fit, while quoted text and
    // lines starting with "/" do not.
    static const QRegularExpression element(QStringLiteral(R"(^(\s*)([A-Za-z][A-Za-z0-9]*)(?: \(\w+\))?:?\s*$)"));
    // The greedy group runs to the last quote on the line, so quotes within the text are kept.
    static const QRegularExpression text(QStringLiteral(R"re(^\s*"(.*)"\s*$)re"));
    QString openHeading;
    for (const QString& line : printed.split(QLatin1Char('\n'))) {
        if (const QRegularExpressionMatch m = element.match(line); m.hasMatch()) {
            const QString type = m.captured(2);
            ++structure.counts[type];
            // An element of another type closes the open heading; otherwise the text of the
            // paragraph after it would be added to it.
            openHeading = QRegularExpression(QStringLiteral("^H[1-6]$")).match(type).hasMatch() ? type : QString();
            if (!openHeading.isEmpty())
                structure.headings << type + QLatin1Char(' ');
        } else if (const QRegularExpressionMatch t = text.match(line); t.hasMatch() && !openHeading.isEmpty()) {
            // Pieces are joined with nothing between them, so a heading printed in several quoted
            // lines keeps just the spaces it has itself.
            structure.headings.last() += t.captured(1);
        } else if (!line.trimmed().startsWith(QLatin1Char('/'))) {
            // Lines starting with "/" may stand between a heading and its text, so they leave it
            // open; any other line that was not recognised closes it.
            openHeading.clear();
        }
    }
    // Evens out the spacing, so that two exports which differ only in spaces compare equal. It
    // also drops the space after the type of a heading without text.
    for (QString& heading : structure.headings)
        heading = heading.simplified();
    return structure;
}

/// An element of a structure tree as pdfinfo -struct-text prints it: its
/// type, the lines of its own marked content and the elements inside it.
struct Element {
    QString type;
    QStringList lines;
    std::vector<Element> kids;

    /// Its lines and those of every element inside it, in order, as one text.
    [[nodiscard]] QString text() const
    {
        // The element's own lines come first and then those of its kids: a cell with the line
        // "Above" and a Link "the lake" reads "Above the lake".
        QStringList all = lines;
        for (const Element& kid : kids)
            all << kid.text();
        // An element with no text gives an empty string, which is how an empty table cell is
        // recognised.
        return all.join(QLatin1Char(' ')).simplified();
    }
    /// The elements of this type inside it, outermost and first first.
    [[nodiscard]] std::vector<const Element*> all(const QString& wanted) const
    {
        // The pointers lead into kids, so they hold only while the tree they came from lives and
        // is not changed.
        std::vector<const Element*> found;
        for (const Element& kid : kids) {
            if (kid.type == wanted) {
                found.push_back(&kid);
                // The search does not go on inside a match, so a table within a table's cell would
                // not be listed beside the outer one.
                continue;
            }
            const std::vector<const Element*> deeper = kid.all(wanted);
            found.insert(found.end(), deeper.begin(), deeper.end());
        }
        return found;
    }
};

// Rebuilds the nesting from the indentation alone. With Table at 2, TR at 4 and TD at 6, another
// TR at 4 closes the TD and the first TR and becomes the Table's second kid.
Element treeOf(const QString& printed)
{
    static const QRegularExpression element(QStringLiteral(R"(^(\s*)([A-Za-z][A-Za-z0-9]*)(?: \(\w+\))?:?\s*$)"));
    static const QRegularExpression text(QStringLiteral(R"re(^(\s*)"(.*)"\s*$)re"));
    // A root without a type, entered at indentation -1, which is less than any line can have; it
    // stays open throughout, so there is always a parent to add to.
    Element root;
    // The open elements, each with its indentation.
    std::vector<std::pair<qsizetype, Element*>> open{{-1, &root}};
    for (const QString& line : printed.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch e = element.match(line);
        // A line is tried as text only when it is not an element; a default match counts as no
        // match.
        const QRegularExpressionMatch t = e.hasMatch() ? QRegularExpressionMatch() : text.match(line);
        if (!e.hasMatch() && !t.hasMatch())
            continue;
        const qsizetype indent = (e.hasMatch() ? e : t).capturedLength(1);
        // An equal indentation closes an element too, since the new line is then its sibling. Text
        // has to be indented deeper than the element it belongs to.
        while (open.size() > 1 && open.back().first >= indent)
            open.pop_back();
        if (t.hasMatch()) {
            open.back().second->lines << t.captured(2);
            continue;
        }
        // Adding a kid may move its earlier siblings in memory, but the loop above has already
        // taken those off the open list, so no pointer in the list is left dangling. Pushing
        // before that loop would break this.
        open.back().second->kids.push_back({e.captured(2), {}, {}});
        open.emplace_back(indent, &open.back().second->kids.back());
    }
    return root;
}

// Hands the PDF to a Python script through a temporary file and reads the JSON it prints. Each
// failure on the way, output that is not a JSON object included, gives an empty object, whose
// fields then read as empty strings, false and 0.
QJsonObject catalogOf(const QByteArray& pdf)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("arced.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    // Closing writes out what is still buffered; the script could otherwise read a file cut short.
    file.close();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(LARKMOOR_TEST_SOURCES "/pdf_catalog.py"), file.fileName()});
    // Also covers a Python that cannot be started, as waitForFinished() then returns false.
    if (!python.waitForFinished(60'000) || python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

/// A one-page PDF with a line of text and a title in its information.
QByteArray titledPdf(const QString& title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block matters: painter and then writer are destroyed at its end, and the PDF
        // in buffer is complete only after that.
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        QPainter painter(&writer);
        QFont font = painter.font();
        font.setPointSize(14);
        painter.setFont(font);
        // The position is in the writer's units, 1200 to the inch by default: half an inch in and
        // one inch down.
        painter.drawText(QPointF(600, 1200), QStringLiteral("High water at ten past six in the morning."));
    }
    return buffer.data();
}

} // namespace

// Sends documents through one running service and examines the PDFs that come back, by way of
// poppler's tools for text and structure and catalogOf() for the rest. initTestCase() starts the
// service and arcs the walking guide once; some tests read that copy, others upload documents of
// their own. A slot ending in _data supplies the rows for the slot of the same name, which runs
// once for each row.
class TestAccessiblePdf : public QObject {
    Q_OBJECT

    ServiceProcess m_service;
    // Keeps a reference to m_service and so has to be declared after it: members are built in this
    // order and destroyed in reverse.
    ServiceClient m_client{m_service};
    // The arced walking guide, filled by initTestCase() and only read by the tests.
    QByteArray m_guide;

    // Uploads with the app's default fields. Any status but 201 gives an empty array, and the
    // answer is logged first, so the test output shows what the service said.
    QByteArray arced(const QString& fileName, const QByteArray& content)
    {
        const ServiceClient::Answer answer = m_client.upload(fileName, content);
        if (answer.status != 201)
            qWarning("%d %s", answer.status, answer.body.constData());
        return answer.status == 201 ? answer.body : QByteArray();
    }

private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so they can rely on a
    // running service and a filled m_guide.
    void initTestCase()
    {
        QVERIFY(m_service.start());
        m_guide = arced(QStringLiteral("walking-guide.docx"), fixture(QStringLiteral("walking-guide.docx")));
        QVERIFY(!m_guide.isEmpty());
    }

    // The two rows ask for different orders: by default pdftotext works out a reading order from
    // the positions on the page, while -raw keeps the order of the content stream. Both have to
    // come out right.
    void linesExtractWholeAndInOrder_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addRow("reading layout") << QStringList();
        QTest::addRow("raw") << QStringList{QStringLiteral("-raw")};
    }
    void linesExtractWholeAndInOrder()
    {
        QFETCH(QStringList, options);
        const QString markdown = QString::fromUtf8(fixture(QStringLiteral("walking-guide.md")));
        const QString text = ServiceClient::pdfTool(QStringLiteral("pdftotext"), m_guide, options);
        const QStringList expected = sourceWords(markdown);
        const QStringList found = wordsOf(text);
        const qsizetype ordered = inOrder(expected, found);
        // Allows one word in a hundred to be lost or out of place, in whole numbers to avoid
        // rounding: of 350 words at least 347 must be in order, as 34700 reaches 34650 and 34600
        // does not.
        QVERIFY2(ordered * 100 >= expected.size() * 99,
                 qPrintable(QStringLiteral("%1 of %2 words in order:\n%3").arg(ordered).arg(expected.size()).arg(text)));
        // Every line of the code block comes out as one line, whole.
        QStringList lines;
        // Both sides are simplified before they are compared, so indentation and the width of gaps
        // do not count, but a break within a line does.
        for (const QString& line : text.split(QLatin1Char('\n')))
            lines << line.simplified();
        // Takes what stands between the first and the second fence. Text right after the opening
        // fence, such as a language name, would be looked for as a line of code.
        const QString block = markdown.section(QStringLiteral("```"), 1, 1);
        for (const QString& code : block.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QVERIFY2(lines.contains(code.simplified()), qPrintable(code + QStringLiteral("\nnot whole in:\n") + text));
    }

    void structureHoldsWhatAWordProcessorTags()
    {
        const QString info = ServiceClient::pdfTool(QStringLiteral("pdfinfo"), m_guide);
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Tagged:\\s+yes"))), qPrintable(info));
        const Structure reference =
            structureOf(QString::fromUtf8(fixture(QStringLiteral("walking-guide.libreoffice-structure.txt"))));
        const Structure ours =
            structureOf(ServiceClient::pdfTool(QStringLiteral("pdfinfo"), m_guide, {QStringLiteral("-struct-text")}));
        // Guards the comparison below: an unreadable reference has no headings, and two empty
        // lists would compare equal.
        QVERIFY(reference.headings.size() >= 5);
        QCOMPARE(ours.headings, reference.headings);
        // Headings must agree exactly in level, text and order, but these types only in number,
        // where more than the reference has is accepted and fewer is not.
        for (const char* type : {"L", "LI", "LBody", "Table", "TR", "Link"}) {
            const QString name = QString::fromLatin1(type);
            // Without this a type absent from the reference would pass with 0 against 0.
            QVERIFY2(reference.counts.value(name) > 0, type);
            QVERIFY2(ours.counts.value(name) >= reference.counts.value(name),
                     qPrintable(QStringLiteral("%1: %2 against %3").arg(name).arg(ours.counts.value(name)).arg(reference.counts.value(name))));
        }
        // Checked on its own, with no count from the reference to compare with.
        QVERIFY(ours.counts.value(QStringLiteral("Code")) > 0);
    }

    void catalogGivesLanguageOutlineAndTitle()
    {
        const QJsonObject catalog = catalogOf(m_guide);
        // Stops here with a clear message; an empty catalog would otherwise fail below as a wrong
        // language.
        QVERIFY2(!catalog.isEmpty(), "pdf_catalog.py failed (python3-pikepdf)");
        // pandoc's default style says which English.
        QCOMPARE(catalog[QStringLiteral("lang")].toString(), QStringLiteral("en-US"));
        QVERIFY(catalog[QStringLiteral("marked")].toBool());
        QVERIFY(catalog[QStringLiteral("structTree")].toBool());
        QVERIFY(catalog[QStringLiteral("displayDocTitle")].toBool());
        const QString title = QStringLiteral("Walking the Lakeland Fells");
        // A PDF can hold its title twice, in the information dictionary and in the XMP metadata,
        // and the two have to agree.
        QCOMPARE(catalog[QStringLiteral("infoTitle")].toString(), title);
        QCOMPARE(catalog[QStringLiteral("xmpTitle")].toString(), title);

        // The outline: every heading at its level, going to the page it stands on.
        const QStringList expected{QStringLiteral("1 Walking the Lakeland Fells"), QStringLiteral("2 What to pack"),
                                   QStringLiteral("2 Planning the route"), QStringLiteral("3 Distances and times"),
                                   QStringLiteral("3 Working out a pace"), QStringLiteral("2 Further reading")};
        QStringList outline;
        for (const QJsonValue& value : catalog[QStringLiteral("outline")].toArray()) {
            const QJsonObject entry = value.toObject();
            outline << QStringLiteral("%1 %2").arg(entry[QStringLiteral("level")].toInt()).arg(entry[QStringLiteral("title")].toString());
            // The script counts pages from 0 and pdftotext from 1, so page 0 is asked for as 1.
            // The same number for -f and -l picks out that single page.
            const QString page = QString::number(entry[QStringLiteral("page")].toInt() + 1);
            const QString text = ServiceClient::pdfTool(QStringLiteral("pdftotext"), m_guide,
                                                        {QStringLiteral("-f"), page, QStringLiteral("-l"), page});
            // The page's text is searched as it was printed, so a title broken over two lines
            // would not be found.
            QVERIFY2(text.contains(entry[QStringLiteral("title")].toString()), qPrintable(outline.last()));
        }
        // Catches missing entries as well: with an empty outline the loop above checks nothing.
        QCOMPARE(outline, expected);
    }

    // The same guide in two formats, so links have to survive both ways into the service.
    void webLinksStayOnTheirWords_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addRow("Markdown") << QStringLiteral("walking-guide.md");
        QTest::addRow("Word") << QStringLiteral("walking-guide.docx");
    }
    void webLinksStayOnTheirWords()
    {
        QFETCH(QString, fileName);
        const QByteArray pdf = arced(fileName, fixture(fileName));
        const QString urls = ServiceClient::pdfTool(QStringLiteral("pdfinfo"), pdf, {QStringLiteral("-url")});
        for (const char* url : {"https://www.lakedistrict.gov.uk/visiting/safety", "https://www.mountain.rescue.org.uk/advice/"})
            QVERIFY2(urls.contains(QLatin1String(url)), qPrintable(urls));
        // A link whose words run onto the next line covers them on both: one
        // annotation on each line, its quadrilaterals one per character as
        // it stands on the arc (each turned, none larger than a letter),
        // all inside the annotation's box.
        QMap<QString, int> perLine;
        const QJsonObject catalog = catalogOf(pdf);
        for (const QJsonValue& value : catalog[QStringLiteral("links")].toArray()) {
            const QJsonObject link = value.toObject();
            // Links within the document have no address and are counted under the empty key. They
            // still go through the shape checks below.
            ++perLine[link[QStringLiteral("uri")].toString()];
            const QJsonArray rect = link[QStringLiteral("rect")].toArray();
            const QRectF box(QPointF(rect[0].toDouble(), rect[1].toDouble()), QPointF(rect[2].toDouble(), rect[3].toDouble()));
            const QJsonArray quads = link[QStringLiteral("quads")].toArray();
            QVERIFY(quads.size() >= 3);
            bool turned = false;
            for (const QJsonValue& quad : quads) {
                QPolygonF corners;
                // A quadrilateral is eight numbers, the x and y of its four corners in turn.
                for (int i = 0; i < 8; i += 2)
                    corners << QPointF(quad[i].toDouble(), quad[i + 1].toDouble());
                const QRectF bounds = corners.boundingRect();
                // The margin of 0.02 keeps a small rounding difference between box and corners
                // from failing the test.
                QVERIFY2(box.adjusted(-0.02, -0.02, 0.02, 0.02).contains(bounds), qPrintable(link[QStringLiteral("uri")].toString()));
                QVERIFY(bounds.width() < 40.0 && bounds.height() < 40.0);
                // Upper left and upper right stand at different heights on an arc.
                turned = turned || std::abs(corners[0].y() - corners[1].y()) > 0.1;
            }
            // One tilted character is enough, since one at the top of the arc can stand level.
            QVERIFY(turned);
        }
        // The counts depend on where lines break: both links run over exactly two lines with the
        // default settings. A change to the guide's wording or to kDefaultFields can alter them.
        QCOMPARE(perLine.value(QStringLiteral("https://www.lakedistrict.gov.uk/visiting/safety")), 2);
        QCOMPARE(perLine.value(QStringLiteral("https://www.mountain.rescue.org.uk/advice/")), 2);

        // The cross-reference goes where the heading it names stands, as its bookmark does.
        QJsonObject heading;
        for (const QJsonValue& entry : catalog[QStringLiteral("outline")].toArray()) {
            if (entry[QStringLiteral("title")].toString() == QLatin1String("Distances and times"))
                heading = entry.toObject();
        }
        // If the heading were not found, the expected place would be made from zeros and the
        // comparison would mean nothing.
        QVERIFY(!heading.isEmpty());
        QStringList inside;
        for (const QJsonValue& value : catalog[QStringLiteral("links")].toArray()) {
            const QJsonObject link = value.toObject();
            if (!link[QStringLiteral("uri")].toString().isEmpty())
                continue;
            // Page and height go into one string, formatted as the expected place is, so a
            // mismatch shows both values at once.
            inside << QStringLiteral("page %1 at %2").arg(link[QStringLiteral("destPage")].toInt()).arg(link[QStringLiteral("destTop")].toDouble());
        }
        const QString expected =
            QStringLiteral("page %1 at %2").arg(heading[QStringLiteral("page")].toInt()).arg(heading[QStringLiteral("top")].toDouble());
        // The loop below would pass on an empty list.
        QVERIFY2(!inside.isEmpty(), "no link within the document");
        for (const QString& place : inside)
            QCOMPARE(place, expected);
    }

    // Each row gives title and language by another route, and the expected values show which
    // source counts. The paragraphs are kept short because only the metadata is examined.
    void titleAndLanguageComeFromTheSource_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("language");
        const QByteArray paragraph = "<w:p><w:r><w:t>Der Fluss fliesst ins Meer.</w:t></w:r></w:p>";
        // This document has no title of its own, so its file name without the extension is
        // expected.
        QTest::addRow("Word default style, named by its file")
            << QStringLiteral("Flussreise.docx")
            << PackagedDocuments::docx(paragraph, {},
                                       "<w:docDefaults><w:rPrDefault><w:rPr><w:lang w:val=\"de-DE\"/></w:rPr>"
                                       "</w:rPrDefault></w:docDefaults>")
            << QStringLiteral("Flussreise") << QStringLiteral("de-DE");
        PackagedDocuments::Entries word = PackagedDocuments::docxEntries(paragraph);
        // The double space in the title and the underscore in de_AT are deliberate: the expected
        // values are "Die Reise" and "de-AT", so both have to be tidied on the way.
        word.append({QStringLiteral("docProps/core.xml"),
                     "<?xml version=\"1.0\"?><cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/"
                     "2006/metadata/core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Die  "
                     "Reise</dc:title><dc:language>de_AT</dc:language></cp:coreProperties>"});
        QTest::addRow("Word properties") << QStringLiteral("reise.docx") << PackagedDocuments::zip(word)
                                         << QStringLiteral("Die Reise") << QStringLiteral("de-AT");
        // The escapes are the UTF-8 bytes of one accented letter. A \x escape takes in every hex
        // digit that follows, so a letter from a to f right after one would need the string split
        // there.
        PackagedDocuments::Entries open =
            PackagedDocuments::odtEntries("<text:p>La rivi\xC3\xA8re coule vers la mer.</text:p>");
        open.append({QStringLiteral("meta.xml"),
                     "<?xml version=\"1.0\"?><office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:"
                     "xmlns:office:1.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><office:meta><dc:title>Le "
                     "voyage</dc:title><dc:language>fr-CA</dc:language></office:meta></office:document-meta>"});
        QTest::addRow("OpenDocument meta") << QStringLiteral("voyage.odt") << PackagedDocuments::zip(open, true)
                                           << QStringLiteral("Le voyage") << QStringLiteral("fr-CA");
        const QByteArray opf =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
            "unique-identifier=\"id\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"id\">"
            "urn:uuid:1</dc:identifier><dc:title>O rio</dc:title><dc:language>pt</dc:language></metadata><manifest>"
            "<item id=\"c\" href=\"c.xhtml\" media-type=\"application/xhtml+xml\"/></manifest><spine><itemref "
            "idref=\"c\"/></spine></package>";
        // The chapter's heading differs from the package's title, so the row fails if the heading
        // is used instead.
        QTest::addRow("EPUB package")
            << QStringLiteral("rio.epub")
            << PackagedDocuments::zip(PackagedDocuments::epubEntries(
                                          opf, {{QStringLiteral("OEBPS/c.xhtml"),
                                                 PackagedDocuments::chapter("<h1>Cap\xC3\xADtulo</h1><p>O rio corre.</p>")}}),
                                      true)
            << QStringLiteral("O rio") << QStringLiteral("pt");
        // Here too the heading differs from the title in the head, which is the one expected.
        QTest::addRow("web page head")
            << QStringLiteral("viagem.html")
            << QByteArray("<html lang=\"pt-BR\"><head><title>A viagem</title></head><body><h1>Primeiro</h1>"
                          "<p>O rio corre para o mar.</p></body></html>")
            << QStringLiteral("A viagem") << QStringLiteral("pt-BR");
        // titledPdf() sets a title but no language, and "en" is expected for its English line.
        QTest::addRow("PDF information") << QStringLiteral("tides.pdf") << titledPdf(QStringLiteral("Tide tables"))
                                         << QStringLiteral("Tide tables") << QStringLiteral("en");
        // The lang value is no language tag, and its parenthesis would end a PDF string if written
        // as it stands. "en" is expected in its place, and with no title in the head the heading
        // supplies one.
        QTest::addRow("a tag that is no language is not taken")
            << QStringLiteral("river.html")
            << QByteArray("<html lang=\"en) /JavaScript (x\"><body><h1>The river</h1><p>It runs.</p></body></html>")
            << QStringLiteral("The river") << QStringLiteral("en");
    }
    void titleAndLanguageComeFromTheSource()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, title);
        QFETCH(QString, language);
        const QByteArray pdf = arced(fileName, content);
        // Reports a failed upload as such, before it can look like a wrong title.
        QVERIFY(!pdf.isEmpty());
        const QJsonObject catalog = catalogOf(pdf);
        QCOMPARE(catalog[QStringLiteral("infoTitle")].toString(), title);
        QCOMPARE(catalog[QStringLiteral("xmpTitle")].toString(), title);
        QCOMPARE(catalog[QStringLiteral("lang")].toString(), language);
    }

    void tablesAndFiguresAreTaggedCellByCell()
    {
        // A web page with a table (an empty cell, a link in a cell, a row
        // taller than a page, its first cell the tall one) and a picture with its alt text.
        QString longCell;
        for (int stage = 1; stage <= 60; ++stage)
            longCell += QStringLiteral("Stage %1 climbs on over the ridge and down to the tarn. ").arg(stage);
        // Drops the space after the last sentence. Element::text() is simplified as well, and the
        // rows are compared exactly.
        longCell = longCell.simplified();
        // The picture is made here and put into the page as a data URI, so the test needs no image
        // file and no network.
        QImage map(160, 100, QImage::Format_RGB32);
        map.fill(QColor(90, 120, 80));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        map.save(&buffer, "PNG");
        const QByteArray page =
            "<html><body><p>Before the table.</p><table><tr><th>Fell</th><th>Height</th><th>Notes</th></tr>"
            "<tr><td>Catbells</td><td></td><td>Above <a href=\"https://example.org/lake\">the lake</a></td></tr>"
            "<tr><td>" + longCell.toUtf8() + "</td><td>950 m</td><td>Round</td></tr></table><p><img src=\"data:image/png;base64,"
            + png.toBase64() + "\" alt=\"a map of the fells\"></p><p>After the picture.</p></body></html>";
        const QByteArray pdf = arced(QStringLiteral("fells.html"), page);
        QVERIFY(!pdf.isEmpty());

        const Element tree = treeOf(ServiceClient::pdfTool(QStringLiteral("pdfinfo"), pdf, {QStringLiteral("-struct-text")}));
        const std::vector<const Element*> tables = tree.all(QStringLiteral("Table"));
        // One table is expected although a row crosses a page turn: going on to the next page must
        // not start a second one.
        QCOMPARE(tables.size(), size_t(1));
        // Table > TR > TD, every cell in its column and all of its text in
        // its own TD, the tall row's too, though the page turns within it.
        QStringList rows;
        for (const Element* row : tables[0]->all(QStringLiteral("TR"))) {
            QStringList cells;
            for (const Element* cell : row->all(QStringLiteral("TD")))
                cells << cell->text();
            rows << cells.join(QStringLiteral(" | "));
        }
        // The head row's cells are collected as TD like the others. The empty cell must have a TD
        // too; it shows as two spaces between the bars, and without it the link's cell would move
        // up a column.
        QCOMPARE(rows, (QStringList{QStringLiteral("Fell | Height | Notes"), QStringLiteral("Catbells |  | Above the lake"),
                                    longCell + QStringLiteral(" | 950 m | Round")}));
        // The tall cell goes on over a page turn after the row's other cells.
        const QStringList pages = ServiceClient::pdfTool(QStringLiteral("pdftotext"), pdf).split(QLatin1Char('\f'));
        // pdftotext ends each page with a form feed, so each entry is one page. "Stage 1 climbs"
        // is searched for, not "Stage 1", which stages 10 to 19 would match as well.
        const auto rowStart = std::find_if(pages.begin(), pages.end(), [](const QString& text) {
            return text.contains(QStringLiteral("Stage 1 climbs"));
        });
        QVERIFY(rowStart != pages.end());
        // The page where the row starts has the short last cell but not the tall cell's end, which
        // proves that the page really turns within the row.
        QVERIFY2(rowStart->contains(QStringLiteral("Round")) && !rowStart->contains(QStringLiteral("Stage 60 ")),
                 qPrintable(*rowStart));
        // The indices are within range because the rows have just been compared in full. The lists
        // from all() are temporary, but the pointer leads into tree and stays good.
        const Element* linkCell = tables[0]->all(QStringLiteral("TR"))[1]->all(QStringLiteral("TD"))[2];
        QCOMPARE(linkCell->all(QStringLiteral("Link")).size(), size_t(1));
        QVERIFY(ServiceClient::pdfTool(QStringLiteral("pdfinfo"), pdf, {QStringLiteral("-url")})
                    .contains(QStringLiteral("https://example.org/lake")));

        // The picture is a Figure after the table, its alt text its /Alt and its text.
        QStringList order;
        // Looks at the Document's direct kids only, so what stands inside the table is not listed.
        for (const Element& kid : tree.all(QStringLiteral("Document")).front()->kids)
            order << kid.type;
        QCOMPARE(order, (QStringList{QStringLiteral("P"), QStringLiteral("Table"), QStringLiteral("Figure"), QStringLiteral("P")}));
        const std::vector<const Element*> figures = tree.all(QStringLiteral("Figure"));
        // front() is valid here, as the order just compared includes a Figure.
        QCOMPARE(figures.front()->text(), QStringLiteral("a map of the fells"));
        // Comparing the whole array also rules out a second figure.
        QCOMPARE(catalogOf(pdf)[QStringLiteral("figures")].toArray(), QJsonArray{QStringLiteral("a map of the fells")});
    }

    // A text file carries no language of its own, so the answer has to come from its characters.
    // The Chinese row has ideographs only, while the Japanese one mixes them with kana, which
    // tells the two apart.
    void languageIsToldByTheScript_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::addRow("English") << QStringLiteral("The river runs down to the sea.") << QStringLiteral("en");
        QTest::addRow("Russian") << QStringLiteral("\u0420\u0435\u043A\u0430 \u0442\u0435\u0447\u0451\u0442 \u043A \u043C\u043E\u0440\u044E.") << QStringLiteral("ru");
        // This text and the Chinese one have no spaces, so each must fit on one line: a break
        // would come back from pdftotext as a space and fail the comparison.
        QTest::addRow("Japanese") << QStringLiteral("\u5DDD\u306F\u6D77\u3078\u6D41\u308C\u308B\u3002") << QStringLiteral("ja");
        QTest::addRow("Chinese") << QStringLiteral("\u6CB3\u6D41\u5165\u5927\u6D77\u3002") << QStringLiteral("zh");
    }
    void languageIsToldByTheScript()
    {
        QFETCH(QString, text);
        QFETCH(QString, language);
        const QByteArray pdf = arced(QStringLiteral("river.txt"), text.toUtf8());
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(catalogOf(pdf)[QStringLiteral("lang")].toString(), language);
        // Searchable in every script: the text maps back to what was written.
        QCOMPARE(ServiceClient::pdfTool(QStringLiteral("pdftotext"), pdf, {QStringLiteral("-raw")}).simplified(), text);
    }
};

// Supplies main(). The .moc file included after it holds the meta-object code, which a Q_OBJECT
// class defined in a .cpp file needs in the same file.
QTEST_MAIN(TestAccessiblePdf)
#include "tst_AccessiblePdf.moc"
