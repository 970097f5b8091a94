// The arced PDF as a reader and an extractor see it: the glyphs our own
// writer places land where QPdfWriter, driven through QPainter, puts them,
// the faces are embedded as subsets and the words come back in order.

#include "ArcSettings.h"
#include "PageTypesetter.h"
#include "PdfComposer.h"
#include "PointPdf.h"
#include "ReadingFonts.h"
#include "TextBlock.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <poppler-qt6.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

/// Where a glyph's origin lands on the page (PDF points, y up) and how its
/// outline is turned and flipped there.
struct PlacedGlyph {
    QPointF origin;
    QTransform shape;
};

TextBlocks sampleDocument()
{
    TextBlocks blocks{TextBlock::heading(1, QStringLiteral("Rivers and Mountains"))};
    for (int i = 0; i < 14; ++i) {
        blocks.push_back(TextBlock::paragraph(
            QStringLiteral("Paragraph %1: the reader follows each line along a gentle curve, finds the start of the "
                           "next one and keeps her place; café, naïve, 42 °C.")
                .arg(i + 1)));
        if (i == 6)
            blocks.push_back(TextBlock::heading(2, QStringLiteral("A Second Part")));
    }
    return blocks;
}

/// Many words with wide letters (m, w, M, W) that land at every point of
/// the arcs, the steep ends included.
TextBlocks wideLetterDocument()
{
    const QString passage = QStringLiteral(
        "Make my mammoth warm: we swim when wombats wander among a million mellow meadows. Mwanza and Wembley "
        "welcome women who mow, hammer, whimper and murmur; maximum momentum, minimum worry. Whew, MEMO: WOW, "
        "the swimmer wrote a memo to a mermaid about warm wool, mammals and somewhat wobbly windmills.");
    TextBlocks blocks{TextBlock::heading(1, QStringLiteral("Mammoths and Windmills"))};
    for (int i = 0; i < 6; ++i)
        blocks.push_back(TextBlock::paragraph(passage));
    return blocks;
}

QByteArray composed(const TextBlocks& blocks, const ArcSettings& settings)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    PdfComposer::write(blocks, settings, PageTypesetter::Shape::Arced, out, QStringLiteral("sample"));
    return out.data();
}

/// The same pages drawn glyph by glyph through QPainter onto QPdfWriter.
QByteArray painted(const TextBlocks& blocks, const ArcSettings& settings)
{
    PointPdf pdf;
    QPdfWriter& writer = pdf.writer();
    QPainter painter(&writer);
    PageTypesetter typesetter(settings, PageTypesetter::Shape::Arced, &writer);
    typesetter.typeset(blocks, painter, [&writer](int) { return writer.newPage(); });
    painter.end();
    return pdf.bytes();
}

/// The decompressed content streams of a PDF's pages, in order.
QList<QByteArray> contentStreams(const QByteArray& pdf)
{
    QList<QByteArray> streams;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
        if (at > 0 && pdf[at - 1] == 'd')
            continue;
        const qsizetype end = pdf.indexOf("\nendstream", at);
        QByteArray data = pdf.mid(at + 7, end - at - 7);
        // Only deflated streams (a zlib header) can hold page content.
        if (!data.startsWith('x'))
            continue;
        data.prepend(QByteArray("\x00\x01\x00\x00", 4));
        const QByteArray content = qUncompress(data);
        if (content.contains(" Tj") || content.contains(">Tj"))
            streams.append(content);
    }
    return streams;
}

QList<double> numbersBefore(const QByteArray& line, qsizetype end, int count)
{
    const QList<QByteArray> words = line.left(end).simplified().split(' ');
    QList<double> numbers;
    for (qsizetype i = words.size() - count; i < words.size(); ++i)
        numbers.append(i >= 0 ? words[i].toDouble() : 0.0);
    return numbers;
}

/// Glyphs as QPdfWriter writes them: a transform per glyph ("cm"), then a
/// flipped text matrix and the glyph's offset ("Td").
std::vector<PlacedGlyph> glyphsPainted(const QByteArray& pdf)
{
    std::vector<PlacedGlyph> glyphs;
    for (const QByteArray& content : contentStreams(pdf)) {
        QTransform page;
        QTransform current;
        bool pageSet = false;
        for (const QByteArray& line : content.split('\n')) {
            if (line.endsWith(" cm")) {
                const QList<double> m = numbersBefore(line, line.size() - 3, 6);
                const QTransform t(m[0], m[1], m[2], m[3], m[4], m[5]);
                if (!pageSet) {
                    page = t;
                    pageSet = true;
                }
                current = t;
            } else if (line.contains(" Td ")) {
                const QList<double> d = numbersBefore(line, line.indexOf(" Td "), 2);
                const QTransform ctm = current * page;
                glyphs.push_back({ctm.map(QPointF(d[0], -d[1])), QTransform(1, 0, 0, -1, 0, 0) * ctm});
            }
        }
    }
    return glyphs;
}

/// Glyphs as our writer writes them: one text matrix each ("Tm"); the
/// invisible ones ("3 Tr") that only tell extractors where a line stands are not drawn.
std::vector<PlacedGlyph> glyphsWritten(const QByteArray& pdf)
{
    std::vector<PlacedGlyph> glyphs;
    for (const QByteArray& content : contentStreams(pdf)) {
        for (const QByteArray& line : content.split('\n')) {
            const qsizetype tm = line.indexOf(" Tm<");
            if (tm < 0 || line.contains("3 Tr "))
                continue;
            const QList<double> m = numbersBefore(line, tm, 6);
            glyphs.push_back({QPointF(m[4], m[5]), QTransform(m[0], m[1], m[2], m[3], 0, 0)});
        }
    }
    return glyphs;
}

QString rawText(const QByteArray& pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("arced.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestPdfComposer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(ReadingFonts::load()); }

    void settings_data()
    {
        QTest::addColumn<ArcSettings>("settings");
        QTest::addRow("defaults") << ArcSettings{};
        QTest::addRow("tight arc, serif, wide lines") << ArcSettings{12.0, 400.0, 1.2, 90.0, ArcFont::Serif};
        QTest::addRow("flat arc, large sans") << ArcSettings{24.0, 1200.0, 2.0, 50.0, ArcFont::Sans};
    }

    void glyphsLandWhereThePainterPutsThem_data() { settings_data(); }
    void glyphsLandWhereThePainterPutsThem()
    {
        QFETCH(ArcSettings, settings);
        const std::vector<PlacedGlyph> ours = glyphsWritten(composed(sampleDocument(), settings));
        const std::vector<PlacedGlyph> painters = glyphsPainted(painted(sampleDocument(), settings));
        QVERIFY(ours.size() > 500);
        QCOMPARE(ours.size(), painters.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            const QPointF drift = ours[i].origin - painters[i].origin;
            // QPdfWriter rounds positions to 1/64 of a point, we to 1/100.
            QVERIFY2(std::hypot(drift.x(), drift.y()) < 0.025,
                     qPrintable(QStringLiteral("glyph %1 is %2, %3 off").arg(i).arg(drift.x()).arg(drift.y())));
            const QTransform& a = ours[i].shape;
            const QTransform& b = painters[i].shape;
            for (double delta : {a.m11() - b.m11(), a.m12() - b.m12(), a.m21() - b.m21(), a.m22() - b.m22()})
                QVERIFY2(std::abs(delta) < 1e-4, qPrintable(QStringLiteral("glyph %1 turned %2 off").arg(i).arg(delta)));
        }
    }

    void facesAreEmbeddedAsSubsets_data()
    {
        QTest::addColumn<ArcFont>("font");
        QTest::addColumn<QString>("face");
        QTest::addRow("sans") << ArcFont::Sans << QStringLiteral("WorkSans");
        QTest::addRow("serif") << ArcFont::Serif << QStringLiteral("PTSerif");
        QTest::addRow("hyperlegible") << ArcFont::Hyperlegible << QStringLiteral("AtkinsonHyperlegible");
        QTest::addRow("lexend") << ArcFont::Lexend << QStringLiteral("Lexend");
        QTest::addRow("dyslexic") << ArcFont::Dyslexic << QStringLiteral("OpenDyslexic");
    }
    void facesAreEmbeddedAsSubsets()
    {
        QFETCH(ArcFont, font);
        QFETCH(QString, face);
        ArcSettings settings;
        settings.font = font;
        const QByteArray pdf = composed(sampleDocument(), settings);
        const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
        QVERIFY(document);
        const QList<Poppler::FontInfo> fonts = document->fonts();
        // Body text and bold headings.
        QCOMPARE(fonts.size(), 2);
        for (const Poppler::FontInfo& info : fonts) {
            QVERIFY2(info.name().contains(QLatin1Char('+') + face), qPrintable(info.name()));
            QVERIFY(info.isEmbedded());
            QVERIFY(info.isSubset());
        }
        // A subset, not the whole face: the document stays small.
        QVERIFY2(pdf.size() < 60000, qPrintable(QString::number(pdf.size())));
    }

    void wordsExtractInReadingOrder_data() { settings_data(); }
    void wordsExtractInReadingOrder()
    {
        QFETCH(ArcSettings, settings);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        QString expected;
        for (const TextBlock& block : sampleDocument())
            expected += block.text + QLatin1Char(' ');
        QCOMPARE(rawText(composed(sampleDocument(), settings)).simplified(), expected.simplified());
    }

    void wordsStayWholeAtEverySetting_data()
    {
        QTest::addColumn<ArcSettings>("settings");
        for (double size : {10.0, 24.0}) {
            for (double radius : {400.0, 1200.0}) {
                for (double width : {40.0, 90.0}) {
                    for (ArcFont font : {ArcFont::Sans, ArcFont::Serif}) {
                        QTest::addRow("font %g, radius %g, width %g, %s", size, radius, width,
                                      font == ArcFont::Sans ? "sans" : "serif")
                            << ArcSettings{size, radius, 1.0, width, font};
                    }
                }
            }
        }
    }
    void wordsStayWholeAtEverySetting()
    {
        QFETCH(ArcSettings, settings);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        QStringList expected;
        for (const TextBlock& block : wideLetterDocument())
            expected += block.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QStringList words =
            rawText(composed(wideLetterDocument(), settings)).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(words, expected);
    }

    void scriptsTheReadingFacesLackAreDrawnFromEmbeddedFallbacks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("Chinese") << QStringLiteral("\u4E2D\u6587\u7684\u6587\u5B57\u5F88\u597D\u770B");
        QTest::addRow("Japanese") << QStringLiteral("\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8");
        QTest::addRow("Korean") << QStringLiteral("\uD55C\uAD6D\uC5B4 \uD14D\uC2A4\uD2B8");
        QTest::addRow("Greek") << QStringLiteral("\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03CC \u03BA\u03B5\u03AF\u03BC\u03B5\u03BD\u03BF");
        QTest::addRow("Cyrillic") << QStringLiteral("\u0420\u0443\u0441\u0441\u043A\u0438\u0439 \u0442\u0435\u043A\u0441\u0442");
        QTest::addRow("Arabic") << QStringLiteral("\u0627\u0644\u0646\u0635 \u0627\u0644\u0639\u0631\u0628\u064A");
        QTest::addRow("Hebrew") << QStringLiteral("\u05D8\u05E7\u05E1\u05D8 \u05D1\u05E2\u05D1\u05E8\u05D9\u05EA");
        QTest::addRow("Devanagari") << QStringLiteral("\u0939\u093F\u0928\u094D\u0926\u0940 \u092A\u093E\u0920");
    }
    void scriptsTheReadingFacesLackAreDrawnFromEmbeddedFallbacks()
    {
        QFETCH(QString, text);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        const QString paragraph = QStringLiteral("Before ") + text + QStringLiteral(" after.");
        const QByteArray pdf = composed({TextBlock::paragraph(paragraph)}, ArcSettings{});
        // The words read back in the order they were written, right-to-left
        // ones too (the extractor marks those with embedding controls).
        QString extracted = rawText(pdf).simplified();
        extracted.remove(QChar(0x202B)).remove(QChar(0x202C));
        QCOMPARE(extracted, paragraph);
        // Never a box: no glyph is the missing glyph (id 0).
        for (const QByteArray& content : contentStreams(pdf))
            QVERIFY2(!content.contains("<0000>Tj"), "a missing glyph was drawn");
        // Every face is in the file, and one besides the reading face drew the script.
        const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
        QVERIFY(document);
        const QList<Poppler::FontInfo> fonts = document->fonts();
        QVERIFY2(fonts.size() >= 2, qPrintable(QString::number(fonts.size())));
        for (const Poppler::FontInfo& info : fonts)
            QVERIFY2(info.isEmbedded(), qPrintable(info.name()));
    }

    void graphemesOfSeveralOrMissingGlyphsExtractAsWritten_data()
    {
        QTest::addColumn<ArcFont>("font");
        QTest::addRow("sans") << ArcFont::Sans;
        QTest::addRow("serif") << ArcFont::Serif;
    }
    void graphemesOfSeveralOrMissingGlyphsExtractAsWritten()
    {
        QFETCH(ArcFont, font);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        // A combining accent, Latin and Cyrillic capitals that may share an
        // outline, letters from a fallback face and characters no face has
        // (drawn as the missing glyph).
        const QString text = QStringLiteral(
            "Cafe\u0301 and Z\u030C, A\u0410 and \u0410A, \u03B1\u03B2 and \u4E2D\u6587 then done.");
        ArcSettings settings;
        settings.font = font;
        QCOMPARE(rawText(composed({TextBlock::paragraph(text)}, settings)).simplified(), text);
    }
};

QTEST_MAIN(TestPdfComposer)
#include "tst_PdfComposer.moc"
