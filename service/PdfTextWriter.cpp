/*
 * Builds a PDF in memory from shaped glyph runs and pictures, and writes it out with its text
 * still readable by extractors. Glyphs pass through cluster, which assigns them to embedded fonts
 * and notes which glyphs are used, and then draw, which adds them to the open page's content
 * stream. The first page opens by itself at the first drawing, so newPage belongs between pages.
 * Fonts and pictures are shared by the whole document, and their index in m_fonts or m_images is
 * also their name in the content. finish comes last, as the fonts can be written only once their
 * glyphs are known.
 */
#include "PdfTextWriter.h"

#include "PdfHex.h"

#include <QDateTime>
#include <QIODevice>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// In points. The MediaBox written in finish and the flip in drawPicture repeat this number, so all
// three have to change together.
constexpr double kPageHeight = 792.0;

void putInt(QByteArray& out, long long value)
{
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end - buffer);
}

/// A number with at most `decimals` decimals and no trailing zeros: the
/// content streams hold tens of thousands of them.
void putFixed(QByteArray& out, double value, int decimals)
{
    // decimals indexes this table, so it must lie between 0 and 5.
    static constexpr long long kScales[] = {1, 10, 100, 1000, 10000, 100000};
    const long long scale = kScales[decimals];
    // Rounding comes before the sign is looked at, so a tiny negative value prints as 0 and not as
    // -0: -0.001 at 2 decimals gives n = 0.
    long long n = std::llround(value * double(scale));
    if (n < 0) {
        out += '-';
        n = -n;
    }
    putInt(out, n / scale);
    long long fraction = n % scale;
    if (fraction == 0)
        return;
    // Filled from the right so that zeros after the point are kept: 1.05 at 2 decimals has n =
    // 105, whole part 1 and fraction 5, which becomes "05" and prints 1.05. At 3 decimals -1.5 has
    // the digits "500", cut to "5". The fraction is not 0 here, so the cut stops at a digit.
    char digits[8];
    for (int i = decimals - 1; i >= 0; --i) {
        digits[i] = char('0' + fraction % 10);
        fraction /= 10;
    }
    int length = decimals;
    while (digits[length - 1] == '0')
        --length;
    out += '.';
    out.append(digits, length);
}

/// A text string as UTF-16 in hex, which any character survives.
QByteArray hexText(const QString& text)
{
    // FEFF is the byte order mark that tells a reader the string is UTF-16: "A" becomes
    // <FEFF0041>. A character beyond 16 bits goes out as its two surrogates.
    QByteArray out = "<FEFF";
    for (QChar c : text)
        putHex16(out, c.unicode());
    out += '>';
    return out;
}

/// Six capitals naming a subset, different for every face of the document.
QByteArray subsetTag(int font)
{
    QByteArray tag = "AAAAAA";
    // The value is written in base 26, lowest digit first: face 0 gives 12345 and the tag VGSAAA,
    // face 1 gives 20264 and KZDBAA.
    unsigned value = unsigned(font) * 7919u + 12345u;
    for (char& c : tag) {
        c = char('A' + value % 26);
        value /= 26;
    }
    return tag;
}

/// zlib's level 4 packs these streams as tightly as its default level in
/// half the time; qCompress puts the length in front of the zlib stream.
QByteArray deflated(const QByteArray& data)
{
    // FlateDecode expects a bare zlib stream, so the four bytes of length are cut off.
    return qCompress(data, 4).sliced(4);
}

/// One face at any size: sizes are set in the content, not in the font.
bool sameFace(const QRawFont& a, const QRawFont& b)
{
    // Pixel size is left out on purpose of the comparison: draw sets it with Tf.
    return a.familyName() == b.familyName() && a.styleName() == b.styleName() && a.weight() == b.weight()
        && a.style() == b.style();
}

} // namespace

PdfTextWriter::PdfTextWriter(const QString& title, const QString& creator) : m_title(title), m_creator(creator) {}

void PdfTextWriter::setInk(const QColor& ink)
{
    // Takes effect on pages begun afterwards, since the ink is copied into a page's content at its
    // start. White becomes "1 1 1 rg".
    m_ink.clear();
    putFixed(m_ink, ink.redF(), 3);
    m_ink += ' ';
    putFixed(m_ink, ink.greenF(), 3);
    m_ink += ' ';
    putFixed(m_ink, ink.blueF(), 3);
    m_ink += " rg\n";
}

int PdfTextWriter::fontFor(const QRawFont& face)
{
    // The face used last is tried first, as neighbouring text mostly shares it. Otherwise the
    // search runs from the front, so a face spread over several outline fonts yields the first of
    // them, where outlineFontFor starts looking. An invalid face not seen before gives -1.
    auto same = [&face](const Font& font) { return sameFace(font.face, face); };
    if (m_lastFont >= 0 && same(m_fonts[size_t(m_lastFont)]))
        return m_lastFont;
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (same(m_fonts[i]))
            return m_lastFont = int(i);
    }
    if (!face.isValid())
        return -1;
    // A face without a usable font program is embedded as outlines instead. Each entry holds
    // exactly one of the two, and the rest of the code chooses by which one is set.
    std::optional<PdfFontProgram> program = PdfFontProgram::from(face);
    if (program)
        m_fonts.push_back({face, std::move(program), std::nullopt});
    else
        m_fonts.push_back({face, std::nullopt, PdfOutlineFont(face)});
    return m_lastFont = int(m_fonts.size() - 1);
}

int PdfTextWriter::outlineFontFor(int first, quint16 glyph, const QString& text, bool* alone, quint8* code)
{
    // A one-byte code limits an outline font to 256 glyphs, so one face may need several fonts.
    // The glyph goes into the first font of the face that gives it a code, and a new font is added
    // when none does.
    const QRawFont& face = m_fonts[size_t(first)].face;
    for (size_t i = size_t(first); i < m_fonts.size(); ++i) {
        Font& font = m_fonts[i];
        if (!font.outline || !sameFace(font.face, face))
            continue;
        if (const std::optional<quint8> used = font.outline->use(glyph, text, alone)) {
            *code = *used;
            return int(i);
        }
    }
    // face refers into m_fonts, so it must not be read after this push_back, which may move the
    // entries.
    m_fonts.push_back({face, std::nullopt, PdfOutlineFont(face)});
    *code = *m_fonts.back().outline->use(glyph, text, alone);
    return int(m_fonts.size() - 1);
}

PdfTextWriter::Cluster PdfTextWriter::cluster(const QList<QGlyphRun>& runs, const QString& text)
{
    Cluster cluster;
    // One unusable face fails the whole document: later clusters come back empty, draw skips them
    // and finish returns false.
    if (m_failed)
        return cluster;
    qsizetype glyphCount = 0;
    bool missing = false;
    // The glyphs are counted over all runs first, because whether a glyph stands for the text
    // alone must be known before the first one is recorded.
    for (const QGlyphRun& run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        glyphCount += glyphs.size();
        missing = missing || glyphs.contains(0u);
    }
    // A glyph stands for the grapheme alone only when it is its one glyph
    // and a real one (every missing character shares glyph 0), and has not
    // stood for other text before (one outline may serve two characters).
    bool alone = glyphCount == 1 && !missing;
    for (const QGlyphRun& run : runs) {
        const QRawFont face = run.rawFont();
        const int font = fontFor(face);
        if (font < 0) {
            m_failed = true;
            return {};
        }
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const auto glyph = quint16(glyphs[i]);
            int placedIn = font;
            quint16 shown = glyph;
            if (m_fonts[size_t(font)].program) {
                // use stands before && so that it runs even when alone is already false; the glyph
                // must be recorded for the subset either way.
                alone = m_fonts[size_t(font)].program->use(glyph, alone ? text : QString()) && alone;
            } else {
                quint8 code = 0;
                // The glyph may land in a later font of the same face, and is then shown by its
                // code there, not by its glyph index.
                placedIn = outlineFontFor(font, glyph, alone ? text : QString(), &alone, &code);
                shown = code;
            }
            // A run of the input is split wherever its glyphs fall into different fonts, as a
            // content stream selects one font at a time.
            if (cluster.runs.empty() || cluster.runs.back().font != placedIn)
                cluster.runs.push_back({placedIn, face.pixelSize(), {}, {}});
            cluster.runs.back().glyphs.push_back(shown);
            cluster.runs.back().positions.push_back(positions[i]);
        }
    }
    // Text that its glyphs cannot give back by themselves is spelled out: a letter and its accent
    // drawn as two glyphs carry the whole grapheme here.
    if (!alone)
        cluster.actualText = hexText(text);
    return cluster;
}

void PdfTextWriter::newPage()
{
    endPage();
    // Colour and font do not carry over from one page to the next, so the ink is set again and the
    // font forgotten, which makes draw select it anew. The text object opened here stays open
    // until endPage.
    m_content = m_ink + "BT\n";
    m_currentFont = -1;
}

void PdfTextWriter::endPage()
{
    // A page with nothing on it still gets a valid content stream, so a document without any
    // drawing has one blank page.
    if (m_content.isEmpty())
        m_content = m_ink + "BT\n";
    m_content += "ET\n";
    m_pages.push_back(deflated(m_content));
    m_content.clear();
}

void PdfTextWriter::beginWord(const QString& text)
{
    if (m_content.isEmpty()) {
        m_content = m_ink + "BT\n";
        m_currentFont = -1;
    }
    // Opens a span whose text replaces that of all glyphs drawn until endWord. The pair must close
    // on the same page, with no picture in between, since drawPicture ends the text object.
    m_content += "/Span << /ActualText " + hexText(text) + " >> BDC\n";
    m_inWord = true;
}

void PdfTextWriter::endWord()
{
    m_content += "EMC\n";
    m_inWord = false;
}

void PdfTextWriter::draw(const Cluster& cluster, const QTransform& placement)
{
    if (cluster.runs.empty())
        return;
    if (m_content.isEmpty()) {
        m_content = m_ink + "BT\n";
        m_currentFont = -1;
    }
    // Spans do not nest for extractors: a word's text covers its clusters'.
    const bool ownSpan = !cluster.actualText.isEmpty() && !m_inWord;
    if (ownSpan)
        m_content += "/Span << /ActualText " + cluster.actualText + " >> BDC\n";
    // The page's y runs up from its foot, and a glyph's outline is y-up:
    // flip both about the placement's y-down coordinates.
    const QTransform toPage = placement * QTransform(1, 0, 0, -1, 0, kPageHeight);
    for (const Cluster::Run& run : cluster.runs) {
        if (run.font != m_currentFont || run.size != m_currentSize) {
            m_content += "/F";
            putInt(m_content, run.font);
            m_content += ' ';
            putFixed(m_content, run.size, 3);
            m_content += " Tf\n";
            m_currentFont = run.font;
            m_currentSize = run.size;
        }
        // Each glyph gets its own absolute matrix, so its place comes from the layout and does not
        // depend on the widths stored in the font.
        for (size_t i = 0; i < run.glyphs.size(); ++i) {
            const QPointF at = toPage.map(run.positions[i]);
            putFixed(m_content, toPage.m11(), 4);
            m_content += ' ';
            putFixed(m_content, toPage.m12(), 4);
            m_content += ' ';
            putFixed(m_content, -toPage.m21(), 4);
            m_content += ' ';
            putFixed(m_content, -toPage.m22(), 4);
            m_content += ' ';
            putFixed(m_content, at.x(), 2);
            m_content += ' ';
            putFixed(m_content, at.y(), 2);
            m_content += " Tm<";
            // Outline fonts read one byte per glyph and the others two: code 10 is written 0a,
            // glyph 37 is written 0025.
            if (m_fonts[size_t(run.font)].outline)
                m_content += QByteArray::number(run.glyphs[i], 16).rightJustified(2, '0');
            else
                putHex16(m_content, run.glyphs[i]);
            m_content += ">Tj\n";
        }
    }
    if (ownSpan)
        m_content += "EMC\n";
}

void PdfTextWriter::drawPicture(const PdfImage& image, const QRectF& box)
{
    if (m_content.isEmpty())
        m_content = m_ink + "BT\n";
    // The picture has to stand outside the text object. cm stretches the unit square it is drawn
    // in over the box: left 72, top 100, 200 wide and 150 high gives 200 0 0 150 72 542. Q brings
    // back the earlier state, so the font selected before still holds.
    m_content += "ET q ";
    putFixed(m_content, box.width(), 2);
    m_content += " 0 0 ";
    putFixed(m_content, box.height(), 2);
    m_content += ' ';
    putFixed(m_content, box.left(), 2);
    m_content += ' ';
    putFixed(m_content, 792.0 - box.bottom(), 2);
    m_content += " cm /Im";
    // The size before push_back is the index the picture is about to get.
    putInt(m_content, int(m_images.size()));
    m_content += " Do Q BT\n";
    m_images.push_back(image);
}

bool PdfTextWriter::finish(QIODevice& out)
{
    endPage();
    // Checked before the first write, so a failed document leaves out untouched.
    if (m_failed)
        return false;

    // Objects: 1 catalog, 2 page tree, 3 info, 4 shared resources, then a
    // page and its content per page, then five per TrueType face, and three
    // and one per glyph drawing per Type 3 font.
    const int pageCount = int(m_pages.size());
    // Numbers are handed out before anything is written, so objects can refer to later ones. With
    // two pages, one TrueType face and one picture, the pages take 5 to 8, the face 9 to 13 and
    // the picture 14; objectCount is then 15, counting the reserved object 0.
    const int firstPage = 5;
    std::vector<int> fontObjects;
    int objectCount = firstPage + 2 * pageCount;
    for (const Font& font : m_fonts) {
        fontObjects.push_back(objectCount);
        objectCount += font.program ? 5 : 3 + font.outline->procedureCount();
    }
    const int firstImage = objectCount;
    objectCount += int(m_images.size());

    // Written out piece by piece: the pages come back from their spool one at a time.
    QByteArray doc = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    qsizetype written = 0;
    auto flush = [&] {
        out.write(doc);
        written += doc.size();
        doc.clear();
    };
    std::vector<qsizetype> offsets(size_t(objectCount), 0);
    auto begin = [&](int object) {
        // Offsets count from the start of the file, so what is already flushed is added to what
        // waits in doc.
        offsets[size_t(object)] = written + doc.size();
        putInt(doc, object);
        doc += " 0 obj\n";
    };
    auto ref = [&doc](int object) {
        putInt(doc, object);
        doc += " 0 R";
    };
    auto stream = [&](const QByteArray& dictionary, const QByteArray& data) {
        // The dictionary argument holds further entries only, with a leading space. Length covers
        // the data alone, not the line break before endstream.
        doc += "<< /Length ";
        putInt(doc, data.size());
        doc += dictionary;
        doc += " >>\nstream\n";
        doc += data;
        doc += "\nendstream\nendobj\n";
    };

    begin(1);
    doc += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    begin(2);
    doc += "<< /Type /Pages /Count ";
    putInt(doc, pageCount);
    doc += " /Kids [";
    for (int page = 0; page < pageCount; ++page) {
        ref(firstPage + 2 * page);
        doc += ' ';
    }
    doc += "] >>\nendobj\n";
    begin(3);
    doc += "<< /Title " + hexText(m_title) + " /Creator " + hexText(m_creator) + " /CreationDate (D:"
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z) >>\nendobj\n";
    // Every page refers to this one dictionary, so /F and /Im names mean the same on all of them.
    begin(4);
    doc += "<< /ProcSet [/PDF /Text] /Font <<";
    for (int font = 0; font < int(m_fonts.size()); ++font) {
        doc += " /F";
        putInt(doc, font);
        doc += ' ';
        ref(fontObjects[size_t(font)]);
    }
    doc += " >>";
    if (!m_images.empty()) {
        doc += " /XObject <<";
        for (int image = 0; image < int(m_images.size()); ++image) {
            doc += " /Im";
            putInt(doc, image);
            doc += ' ';
            ref(firstImage + image);
        }
        doc += " >>";
    }
    doc += " >>\nendobj\n";

    for (int page = 0; page < pageCount; ++page) {
        begin(firstPage + 2 * page);
        doc += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 4 0 R /Contents ";
        ref(firstPage + 2 * page + 1);
        doc += " >>\nendobj\n";
        begin(firstPage + 2 * page + 1);
        stream(" /Filter /FlateDecode", m_pages[size_t(page)]);
        flush();
    }

    for (int font = 0; font < int(m_fonts.size()); ++font) {
        const int base = fontObjects[size_t(font)];
        // Order within an outline font: the font, its table of procedures, its Unicode map, then
        // the procedures. It must match the 3 + procedureCount() reserved above.
        if (const std::optional<PdfOutlineFont>& outline = m_fonts[size_t(font)].outline) {
            begin(base);
            doc += "<< /Type /Font /Subtype /Type3 " + outline->dictionary(base + 1, base + 2) + " >>\nendobj\n";
            begin(base + 1);
            doc += outline->charProcs(base + 3) + "\nendobj\n";
            begin(base + 2);
            stream(QByteArray(), outline->toUnicode());
            const QList<QByteArray> procedures = outline->glyphProcedures();
            for (qsizetype glyph = 0; glyph < procedures.size(); ++glyph) {
                begin(base + 3 + int(glyph));
                stream(" /Filter /FlateDecode", deflated(procedures[glyph]));
            }
            continue;
        }
        // Five objects in order: the composite font, its descendant, the descriptor, the font file
        // and the Unicode map. Both mappings are Identity, so the codes in the content are glyph
        // indexes of the embedded file, and a subset must keep the original numbering.
        const PdfFontProgram& program = *m_fonts[size_t(font)].program;
        const QByteArray name = subsetTag(font) + '+' + program.postscriptName();
        begin(base);
        doc += "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [";
        ref(base + 1);
        doc += "] /ToUnicode ";
        ref(base + 4);
        doc += " >>\nendobj\n";
        begin(base + 1);
        doc += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name
            + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
        ref(base + 2);
        doc += " /CIDToGIDMap /Identity /W " + program.widths() + " >>\nendobj\n";
        begin(base + 2);
        doc += "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4\n" + program.metrics() + "/FontFile2 ";
        ref(base + 3);
        doc += " >>\nendobj\n";
        begin(base + 3);
        const QByteArray file = program.subset();
        // Length1 is the size of the font file before compression.
        QByteArray fileEntries = " /Filter /FlateDecode /Length1 ";
        putInt(fileEntries, file.size());
        stream(fileEntries, deflated(file));
        begin(base + 4);
        stream(QByteArray(), program.toUnicode());
    }

    for (int image = 0; image < int(m_images.size()); ++image) {
        begin(firstImage + image);
        stream(m_images[size_t(image)].dictionary(), m_images[size_t(image)].data());
        flush();
    }

    // Taken before "xref" is appended, as startxref must point at that word.
    const qsizetype xref = written + doc.size();
    doc += "xref\n0 ";
    putInt(doc, objectCount);
    doc += "\n0000000000 65535 f \n";
    for (int object = 1; object < objectCount; ++object) {
        // An entry is exactly 20 bytes, its space and line break included, because readers find
        // entries by multiplication. The 21st byte holds the terminator of snprintf and is not
        // copied.
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offsets[size_t(object)]));
        doc.append(entry, 20);
    }
    doc += "trailer\n<< /Size ";
    putInt(doc, objectCount);
    doc += " /Root 1 0 R /Info 3 0 R >>\nstartxref\n";
    putInt(doc, xref);
    doc += "\n%%EOF\n";
    flush();
    return true;
}
