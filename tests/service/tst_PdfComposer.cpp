// The arced PDF as a reader and an extractor see it: the glyphs our own
// writer places land where QPdfWriter, driven through QPainter, puts them,
// the faces are embedded as subsets and the words come back in order.

#include "ArcSettings.h"
#include "PageTypesetter.h"
#include "PdfComposer.h"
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
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    PageTypesetter typesetter(settings, PageTypesetter::Shape::Arced, &writer);
    typesetter.typeset(blocks, painter, [&writer](int) { return writer.newPage(); });
    painter.end();
    return out.data();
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

/// Glyphs as our writer writes them: one text matrix each ("Tm").
std::vector<PlacedGlyph> glyphsWritten(const QByteArray& pdf)
{
    std::vector<PlacedGlyph> glyphs;
    for (const QByteArray& content : contentStreams(pdf)) {
        for (const QByteArray& line : content.split('\n')) {
            const qsizetype tm = line.indexOf(" Tm<");
            if (tm < 0)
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
