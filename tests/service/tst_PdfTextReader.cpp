// How the service reads a PDF's pages: text layers as they are, and every
// page without one (a scan) by OCR, wherever it stands and however many
// there are; a scan it cannot read whole is refused, never half-read.

#include "DocumentFixtures.h"
#include "PdfTextReader.h"
#include "PointPdf.h"
#include "ServiceFailure.h"
#include "TextBlock.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QDir>
#include <QTemporaryFile>
#include <QTest>


#include <chrono>
#include <memory>

namespace {

/// One page of a generated PDF: its words, and whether they are a picture
/// of text (a scan) or real text.
struct Page {
    QString text;
    bool scanned = false;
};

/// A PDF of small pages (4 x 1.5 inches), each showing its one line of text.
QByteArray pdfOf(const QList<Page>& pages, QSizeF inches = {4.0, 1.5})
{
    PointPdf pdf(QPageSize(inches, QPageSize::Inch));
    QPdfWriter& writer = pdf.writer();
    QPainter painter(&writer);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        if (pages[i].scanned) {
            // A scan (200 dpi on the usual page), drawn as the page's only content.
            QImage scan(800, 300, QImage::Format_RGB32);
            scan.fill(Qt::white);
            QPainter scanPainter(&scan);
            QFont font(QStringLiteral("DejaVu Serif"));
            font.setPixelSize(48);
            scanPainter.setFont(font);
            scanPainter.setPen(QColor(20, 20, 20));
            scanPainter.drawText(QPointF(40, 130), pages[i].text);
            scanPainter.end();
            painter.drawImage(QRectF(0, 0, inches.width() * 72, inches.height() * 72), scan);
        } else {
            QFont font(QStringLiteral("DejaVu Serif"));
            font.setPointSize(16);
            painter.setFont(font);
            painter.drawText(QPointF(14, 50), pages[i].text);
        }
    }
    painter.end();
    return pdf.bytes();
}

QString wordsOf(const TextBlocks& blocks)
{
    QStringList out;
    for (const TextBlock& block : blocks)
        out << block.text;
    return out.join(QLatin1Char(' ')).simplified();
}

/// The PDF in a file of its own, as an upload is read.
std::unique_ptr<QTemporaryFile> saved(const QByteArray& pdf)
{
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/pdf-XXXXXX.pdf"));
    if (!file->open() || file->write(pdf) != pdf.size() || !file->flush())
        return {};
    return file;
}

QList<Page> scans(int count)
{
    QList<Page> pages;
    for (int i = 1; i <= count; ++i)
        pages.append({QStringLiteral("Sheet %1 was scanned.").arg(i), true});
    return pages;
}

/// One line of a generated text page: its face, its left edge in points and its words.
struct Line {
    QString family;
    double left = 50.0;
    QString text;
};

/// A Letter page of text lines 15 points apart, in 11 point type.
QByteArray textPageOf(const QList<Line>& lines)
{
    PointPdf pdf;
    QPainter painter(&pdf.writer());
    double y = 80.0;
    for (const Line& line : lines) {
        QFont font(line.family);
        font.setPointSize(11);
        painter.setFont(font);
        painter.drawText(QPointF(line.left, y), line.text);
        y += 15.0;
    }
    painter.end();
    return pdf.bytes();
}

} // namespace

class TestPdfTextReader : public QObject {
    Q_OBJECT

private slots:
    void everyPageIsRead_data()
    {
        QTest::addColumn<QList<Page>>("pages");
        QTest::addRow("text only") << QList<Page>{{QStringLiteral("A digital page of text."), false},
                                                  {QStringLiteral("Another page of text."), false}};
        QTest::addRow("scans only") << scans(3);
        QTest::addRow("digital cover, then scans")
            << QList<Page>{{QStringLiteral("The cover is digital."), false},
                           {QStringLiteral("Sheet 2 was scanned."), true},
                           {QStringLiteral("Sheet 3 was scanned."), true}};
        QTest::addRow("a scan between text pages")
            << QList<Page>{{QStringLiteral("Opening words in type."), false},
                           {QStringLiteral("Sheet 2 was scanned."), true},
                           {QStringLiteral("Closing words in type."), false}};
        QTest::addRow("more scans than a picture's frames") << scans(31);
    }
    void everyPageIsRead()
    {
        QFETCH(QList<Page>, pages);
        const auto document = saved(pdfOf(pages));
        QVERIFY(document);
        QStringList expected;
        for (const Page& page : pages)
            expected << page.text;
        QCOMPARE(wordsOf(PdfTextReader::read(document->fileName())), expected.join(QLatin1Char(' ')));
    }

    void compatibilityFormsFoldOnlyWhereTheyMeanNothing_data()
    {
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<QString>("read");
        QTest::addRow("ligatures") << QStringLiteral("\uFB01nd the \uFB02ow") << QStringLiteral("find the flow");
        QTest::addRow("super- and subscripts") << QStringLiteral("E = mc\u00B2 and H\u2082O")
                                               << QStringLiteral("E = mc\u00B2 and H\u2082O");
        QTest::addRow("a fraction beside a ligature") << QStringLiteral("\u00BD cup of \uFB01gs")
                                                      << QStringLiteral("\u00BD cup of figs");
        QTest::addRow("mathematical letters") << QStringLiteral("for all x in \u211D of length \u2113")
                                              << QStringLiteral("for all x in \u211D of length \u2113");
    }
    void compatibilityFormsFoldOnlyWhereTheyMeanNothing()
    {
        QFETCH(QString, drawn);
        QFETCH(QString, read);
        const auto document = saved(textPageOf({{QStringLiteral("DejaVu Sans"), 50.0, drawn}}));
        QVERIFY(document);
        QCOMPARE(wordsOf(PdfTextReader::read(document->fileName())), read);
    }

    void codeAndContentsKeepTheirLines()
    {
        const QString serif = QStringLiteral("DejaVu Serif");
        const QString mono = QStringLiteral("DejaVu Sans Mono");
        const auto document = saved(textPageOf({
            {serif, 50, QStringLiteral("1 Rivers .................... 3")},
            {serif, 50, QStringLiteral("1.2 Where rivers begin .............. 14")},
            {serif, 50, QStringLiteral("A sentence in a proportional face.")},
            {mono, 50, QStringLiteral("def area(width, height):")},
            {mono, 50, QStringLiteral("    if width < 0:")},
            {mono, 50, QStringLiteral("        return 0")},
            {mono, 50, QStringLiteral("    return width  *  height")},
        }));
        QVERIFY(document);
        const TextBlocks expected{
            TextBlock::paragraph(QStringLiteral("1\u00A0Rivers\u00A0\u2026\u00A03")),
            TextBlock::paragraph(QStringLiteral("1.2\u00A0Where rivers begin\u00A0\u2026\u00A014")),
            TextBlock::paragraph(QStringLiteral("A sentence in a proportional face.")),
            TextBlock::code(QStringLiteral("def area(width, height):\n    if width < 0:\n        return 0\n"
                                           "    return width  *  height")),
        };
        const TextBlocks blocks = PdfTextReader::read(document->fileName());
        QStringList got;
        for (const TextBlock& block : blocks)
            got << QStringLiteral("%1|%2").arg(int(block.role)).arg(block.text);
        QStringList want;
        for (const TextBlock& block : expected)
            want << QStringLiteral("%1|%2").arg(int(block.role)).arg(block.text);
        QCOMPARE(got, want);
    }

    void aBookIsReadAsItsText()
    {
        // Running heads and page numbers left out, a hyphenated word and a
        // paragraph over a page break joined, bullets on their items' lines,
        // contents entries whole, and a bold formula kept in its sentence.
        const auto document = saved(DocumentFixtures::bookPdf());
        QVERIFY(document);
        const TextBlocks blocks = PdfTextReader::read(document->fileName());
        QStringList texts;
        QList<TextBlock::Role> roles;
        for (const TextBlock& block : blocks) {
            texts << block.text;
            roles << block.role;
        }
        QCOMPARE(texts, DocumentFixtures::bookText());
        using Role = TextBlock::Role;
        QCOMPARE(roles, (QList<Role>{Role::Paragraph, Role::Paragraph, Role::Paragraph, Role::Heading, Role::Paragraph,
                                     Role::ListItem, Role::ListItem, Role::Paragraph, Role::Paragraph, Role::Paragraph,
                                     Role::Table}));
    }

    void theOutlineNamesTheHeadings()
    {
        // Headings in the body's own size, known only from the bookmarks;
        // the section number before a title and its line break do not matter.
        const auto document = saved(DocumentFixtures::outlinedPdf(
            {QStringLiteral("2.1 Where rivers"), QStringLiteral("begin"), QStringLiteral("Every river starts as a small"),
             QStringLiteral("stream in the hills."), QStringLiteral("Springs"),
             QStringLiteral("Rain seeps into the ground and comes out again.")},
            {QStringLiteral("Where rivers begin"), QStringLiteral("Springs")}));
        QVERIFY(document);
        QCOMPARE(PdfTextReader::read(document->fileName()),
                 (TextBlocks{TextBlock::heading(1, QStringLiteral("2.1 Where rivers begin")),
                             TextBlock::paragraph(QStringLiteral("Every river starts as a small stream in the hills.")),
                             TextBlock::heading(1, QStringLiteral("Springs")),
                             TextBlock::paragraph(QStringLiteral("Rain seeps into the ground and comes out again."))}));
    }

    void scansBeyondTheTimeBudgetAreRefused()
    {
        const auto document = saved(pdfOf(scans(3)));
        QVERIFY(document);
        try {
            (void)PdfTextReader::read(document->fileName(), std::chrono::milliseconds(1));
            QFAIL("a scan read beyond its budget was accepted");
        } catch (const ServiceFailure& failure) {
            QCOMPARE(failure.status(), 422);
            QVERIFY2(failure.message().contains(QStringLiteral("scanned pages")), qPrintable(failure.message()));
        }
    }

    void aScanTooLargeToReadIsRefused()
    {
        // 200 x 200 inches: too many pixels to read even at the least legible resolution.
        const auto document = saved(pdfOf({{QStringLiteral("Huge."), true}}, {200.0, 200.0}));
        QVERIFY(document);
        try {
            (void)PdfTextReader::read(document->fileName());
            QFAIL("a page too large to read was accepted");
        } catch (const ServiceFailure& failure) {
            QCOMPARE(failure.status(), 422);
            QVERIFY2(failure.message().contains(QStringLiteral("Page 1")), qPrintable(failure.message()));
        }
    }
};

QTEST_MAIN(TestPdfTextReader)
#include "tst_PdfTextReader.moc"
