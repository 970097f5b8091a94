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
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <poppler-qt6.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

/// Where a glyph's origin lands on the page (PDF points, y up) and how its
/// outline is turned and flipped there; size and advance (points) give its
/// em square, known for our own glyphs.
struct PlacedGlyph {
    QPointF origin;
    QTransform shape;
    double size = 0.0;
    double advance = 0.0;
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
                const QTransform shape = QTransform(1, 0, 0, -1, 0, 0) * ctm;
                glyphs.push_back({ctm.map(QPointF(d[0], -d[1])),
                                  QTransform(shape.m11(), shape.m12(), shape.m21(), shape.m22(), 0, 0)});
            }
        }
    }
    return glyphs;
}

/// The text of object number in a PDF written with plain (not packed) objects.
QByteArray objectText(const QByteArray& pdf, int number)
{
    const QByteArray head = '\n' + QByteArray::number(number) + " 0 obj\n";
    const qsizetype start = pdf.indexOf(head);
    if (start < 0)
        return {};
    return pdf.mid(start + head.size(), pdf.indexOf("endobj", start) - start - head.size());
}

/// The object a key of a dictionary refers to ("/Key 12 0 R").
int referenceAfter(const QByteArray& text, const QByteArray& key)
{
    const qsizetype at = text.indexOf(key + ' ');
    return at < 0 ? -1 : text.mid(at + key.size() + 1).simplified().split(' ').value(0).toInt();
}

/// What a content stream needs to know of a font: how far each glyph
/// moves the pen (thousandths of the size) and which glyphs are spaces.
struct FontMetrics {
    QHash<quint16, double> widths;
    QSet<quint16> spaces;
};

/// The metrics of the Type 0 fonts of the shared resources, by resource name.
QHash<QByteArray, FontMetrics> fontsOf(const QByteArray& pdf)
{
    QHash<QByteArray, FontMetrics> fonts;
    const QByteArray resources = objectText(pdf, 4);
    const qsizetype begin = resources.indexOf("/Font <<");
    const QList<QByteArray> entries =
        resources.mid(begin + 8, resources.indexOf(">>", begin) - begin - 8).simplified().split(' ');
    for (qsizetype i = 0; i + 3 < entries.size(); i += 4) {
        const QByteArray font = objectText(pdf, entries[i + 1].toInt());
        if (!font.contains("/Type0"))
            continue;
        FontMetrics metrics;
        const QByteArray descendant = objectText(pdf, font.mid(font.indexOf("/DescendantFonts [") + 18).split(' ')[0].toInt());
        QByteArray w = descendant.mid(descendant.indexOf("/W [") + 4);
        w = w.left(w.lastIndexOf(']'));
        w.replace('[', " [ ").replace(']', " ] ");
        quint16 code = 0;
        bool inRun = false;
        for (const QByteArray& word : w.simplified().split(' ')) {
            if (word == "[") {
                inRun = true;
            } else if (word == "]") {
                inRun = false;
            } else if (inRun) {
                metrics.widths.insert(code++, word.toDouble());
            } else {
                code = quint16(word.toUInt());
            }
        }
        const QByteArray map = objectText(pdf, referenceAfter(font, "/ToUnicode"));
        static const QRegularExpression space(QStringLiteral("<([0-9A-F]{4})> <0020>"));
        for (const QRegularExpressionMatch& m : space.globalMatch(QString::fromLatin1(map)))
            metrics.spaces.insert(quint16(m.captured(1).toUInt(nullptr, 16)));
        fonts.insert(entries[i].mid(1), metrics);
    }
    return fonts;
}

/// Glyphs as a reader places our writer's: a small content-stream reader
/// that follows the graphics state (q, Q, cm), the text state (Tf, Ts, Tr)
/// and the text matrix through Td, Tm, the advances of the glyphs shown
/// and TJ's adjustments. Glyphs not drawn (render mode 3, which only tells
/// extractors where a line stands) and spaces are left out.
std::vector<PlacedGlyph> glyphsWritten(const QByteArray& pdf)
{
    const QHash<QByteArray, FontMetrics> fonts = fontsOf(pdf);
    struct State {
        QTransform ctm;
        QByteArray font;
        double size = 0.0;
        double rise = 0.0;
        int render = 0;
    };
    struct Operand {
        double number = 0.0;
        QByteArray bytes;
        bool isString = false;
        std::vector<Operand> array;
    };
    std::vector<PlacedGlyph> glyphs;
    for (const QByteArray& content : contentStreams(pdf)) {
        std::vector<State> saved;
        State state;
        QTransform tm;
        QTransform tlm;
        std::vector<std::vector<Operand>> operands(1);
        auto show = [&](const QByteArray& codes) {
            const FontMetrics metrics = fonts.value(state.font);
            QVERIFY2(fonts.contains(state.font), state.font.constData());
            for (qsizetype c = 0; c + 1 < codes.size(); c += 2) {
                const auto code = quint16((quint8(codes[c]) << 8) | quint8(codes[c + 1]));
                const double advance = metrics.widths.value(code) / 1000.0 * state.size;
                if (state.render != 3 && !metrics.spaces.contains(code)) {
                    const QTransform m = tm * state.ctm;
                    glyphs.push_back({m.map(QPointF(0.0, state.rise)),
                                      QTransform(m.m11(), m.m12(), m.m21(), m.m22(), 0, 0), state.size, advance});
                }
                tm = QTransform::fromTranslate(advance, 0) * tm;
            }
        };
        auto number = [&](qsizetype i) {
            const std::vector<Operand>& top = operands.back();
            return top[top.size() - size_t(i)].number;
        };
        auto matrix = [&] { return QTransform(number(6), number(5), number(4), number(3), number(2), number(1)); };
        for (qsizetype i = 0; i < content.size();) {
            const char c = content[i];
            if (QChar::isSpace(uchar(c))) {
                ++i;
            } else if (c == '(') {
                // Literal strings hold only text here (ActualText): kept as they are.
                int depth = 0;
                const qsizetype start = i;
                for (; i < content.size(); ++i) {
                    if (content[i] == '\\')
                        ++i;
                    else if (content[i] == '(')
                        ++depth;
                    else if (content[i] == ')' && --depth == 0)
                        break;
                }
                operands.back().push_back({0.0, content.mid(start, ++i - start), true, {}});
            } else if (c == '<' && content.mid(i + 1, 1) == "<") {
                // A dictionary (marked content's properties): skipped whole.
                int depth = 0;
                for (; i < content.size(); ++i) {
                    if (content.mid(i, 2) == "<<") {
                        ++depth;
                        ++i;
                    } else if (content.mid(i, 2) == ">>") {
                        ++i;
                        if (--depth == 0)
                            break;
                    }
                }
                ++i;
                operands.back().push_back({});
            } else if (c == '<') {
                const qsizetype end = content.indexOf('>', i);
                operands.back().push_back({0.0, QByteArray::fromHex(content.mid(i + 1, end - i - 1)), true, {}});
                i = end + 1;
            } else if (c == '[') {
                operands.emplace_back();
                ++i;
            } else if (c == ']') {
                Operand array;
                array.array = std::move(operands.back());
                operands.pop_back();
                operands.back().push_back(std::move(array));
                ++i;
            } else {
                qsizetype end = i + 1;
                while (end < content.size() && !QChar::isSpace(uchar(content[end])) && !QByteArray("[]()</").contains(content[end]))
                    ++end;
                const QByteArray word = content.mid(i, end - i);
                i = end;
                bool isNumber = false;
                const double value = word.toDouble(&isNumber);
                if (isNumber || word.startsWith('/')) {
                    operands.back().push_back({value, word, false, {}});
                    continue;
                }
                const std::vector<Operand>& args = operands.back();
                if (word == "q") {
                    saved.push_back(state);
                } else if (word == "Q") {
                    state = saved.back();
                    saved.pop_back();
                } else if (word == "cm") {
                    state.ctm = matrix() * state.ctm;
                } else if (word == "BT") {
                    tm = tlm = QTransform();
                } else if (word == "Tf") {
                    state.font = args[args.size() - 2].bytes.mid(1);
                    state.size = number(1);
                } else if (word == "Ts") {
                    state.rise = number(1);
                } else if (word == "Tr") {
                    state.render = int(number(1));
                } else if (word == "Td") {
                    tm = tlm = QTransform::fromTranslate(number(2), number(1)) * tlm;
                } else if (word == "Tm") {
                    tm = tlm = matrix();
                } else if (word == "Tj") {
                    show(args.back().bytes);
                } else if (word == "TJ") {
                    for (const Operand& part : args.back().array) {
                        if (part.isString)
                            show(part.bytes);
                        else
                            tm = QTransform::fromTranslate(-part.number / 1000.0 * state.size, 0) * tm;
                    }
                } else if (QByteArray("Tc Tw Tz TL TD T* ' \"").split(' ').contains(word)) {
                    qWarning("the reader does not follow %s", word.constData());
                    return {};
                }
                operands.back().clear();
            }
        }
    }
    return glyphs;
}

/// The text pdftotext extracts, in its -raw mode or (physical) in its default one.
QString rawText(const QByteArray& pdf, bool physical = false)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("arced.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    QProcess process;
    QStringList arguments{path, QStringLiteral("-")};
    if (!physical)
        arguments.prepend(QStringLiteral("-raw"));
    process.start(QStringLiteral("pdftotext"), arguments);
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
        QTest::addRow("tight arc, serif, wide lines") << ArcSettings{12.0, 400.0, 1.2, 90.0, ReadingFont::serif};
        QTest::addRow("flat arc, large sans") << ArcSettings{24.0, 1200.0, 2.0, 50.0, ReadingFont::sans};
    }

    void glyphsLandWhereThePainterPutsThem_data() { settings_data(); }
    void glyphsLandWhereThePainterPutsThem()
    {
        QFETCH(ArcSettings, settings);
        const std::vector<PlacedGlyph> ours = glyphsWritten(composed(sampleDocument(), settings));
        const std::vector<PlacedGlyph> painters = glyphsPainted(painted(sampleDocument(), settings));
        QVERIFY(ours.size() > 500);
        QCOMPARE(ours.size(), painters.size());
        double worst = 0.0;
        for (size_t i = 0; i < ours.size(); ++i) {
            // Every corner of the glyph's em square, as a reader sees it: a
            // glyph turned wrongly strays most at its top. A 600-dpi
            // printer's dot is 0.12 points; QPdfWriter rounds to 1/64.
            const double size = ours[i].size;
            const double advance = ours[i].advance;
            for (const QPointF& corner : {QPointF(0, 0), QPointF(advance, 0), QPointF(0, size), QPointF(advance, size)}) {
                const QPointF drift = (ours[i].origin + ours[i].shape.map(corner))
                    - (painters[i].origin + painters[i].shape.map(corner));
                const double off = std::hypot(drift.x(), drift.y());
                worst = std::max(worst, off);
                QVERIFY2(off < 0.025, qPrintable(QStringLiteral("glyph %1: its corner %2, %3 is %4, %5 off")
                                                     .arg(i).arg(corner.x()).arg(corner.y()).arg(drift.x()).arg(drift.y())));
            }
        }
        qDebug("farthest corner: %.4f pt", worst);
    }

    void facesAreEmbeddedAsSubsets_data()
    {
        QTest::addColumn<ReadingFont>("font");
        QTest::addColumn<QString>("face");
        QTest::addRow("sans") << ReadingFont::sans << QStringLiteral("WorkSans");
        QTest::addRow("serif") << ReadingFont::serif << QStringLiteral("PTSerif");
        QTest::addRow("hyperlegible") << ReadingFont::hyperlegible << QStringLiteral("AtkinsonHyperlegible");
        QTest::addRow("lexend") << ReadingFont::lexend << QStringLiteral("Lexend");
        QTest::addRow("dyslexic") << ReadingFont::dyslexic << QStringLiteral("OpenDyslexic");
    }
    void facesAreEmbeddedAsSubsets()
    {
        QFETCH(ReadingFont, font);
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
                    for (ReadingFont font : {ReadingFont::sans, ReadingFont::serif}) {
                        QTest::addRow("font %g, radius %g, width %g, %s", size, radius, width,
                                      font == ReadingFont::sans ? "sans" : "serif")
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

    /// pdftotext's two ways of reading a page.
    void extractionModes_data()
    {
        QTest::addColumn<bool>("physical");
        QTest::addRow("raw") << false;
        QTest::addRow("physical layout") << true;
    }

    void linesOfOneCharacterStayInPlace_data() { extractionModes_data(); }
    void linesOfOneCharacterStayInPlace()
    {
        QFETCH(bool, physical);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        // A line too short to have a level of its own reads where it stands.
        const TextBlocks blocks{TextBlock::paragraph(QStringLiteral("Symbols before it")), TextBlock::paragraph(QStringLiteral("!")),
                                TextBlock::paragraph(QStringLiteral("and words after it."))};
        QCOMPARE(rawText(composed(blocks, ArcSettings{}), physical).simplified(),
                 QStringLiteral("Symbols before it ! and words after it."));
    }

    void typographersMarksExtractAsWritten_data() { extractionModes_data(); }
    void typographersMarksExtractAsWritten()
    {
        QFETCH(bool, physical);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        // Every mark that PDFDocEncoding puts in Latin-1's control range,
        // its accents and the euro, among Latin-1 letters: each line's text
        // is given in that encoding, and a wrong byte reads as another mark.
        const QString text = QStringLiteral(
            "\u2022 one \u2020 \u2021 \u2026 \u2014 \u2013 \u0192 \u2044 \u2039 \u203A \u2212 \u2030 \u201E \u201C\u201D "
            "\u2018\u2019 \u201A \u2122 \u0141 \u0152 \u0160 \u0178 \u017D \u0131 \u0142 \u0153 \u0161 \u017E "
            "\u02D8 \u02C7 \u02C6 \u02D9 \u02DD \u02DB \u02DA \u02DC \u20AC 5, \u00A1 \u00BF \u00E6 \u00FF (done).");
        const QByteArray pdf = composed({TextBlock::paragraph(text)}, ArcSettings{});
        QCOMPARE(rawText(pdf, physical).simplified(), text);
        // Not as UTF-16, which takes four hex digits a character.
        for (const QByteArray& content : contentStreams(pdf))
            QVERIFY2(!content.contains("<FEFF"), content.left(400).constData());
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
        QTest::addColumn<ReadingFont>("font");
        QTest::addRow("sans") << ReadingFont::sans;
        QTest::addRow("serif") << ReadingFont::serif;
    }
    void graphemesOfSeveralOrMissingGlyphsExtractAsWritten()
    {
        QFETCH(ReadingFont, font);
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
