#include "PdfTextWriter.h"

#include "PdfHex.h"
#include "PdfNumbers.h"

#include <QDateTime>
#include <QIODevice>
#include <QRectF>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kPageHeight = 792.0;

/// A text string as UTF-16 in hex, which any character survives.
QByteArray hexText(const QString& text)
{
    QByteArray out = "<FEFF";
    for (QChar c : text)
        putHex16(out, c.unicode());
    out += '>';
    return out;
}

/// The byte of PDFDocEncoding that stands for u, 0 for none: printable
/// ASCII, Latin-1 but for its soft hyphen, and the typographer's marks
/// (quotes, dashes, bullet, ellipsis) that it puts where Latin-1 has controls.
quint8 docEncoded(char16_t u)
{
    static constexpr char16_t kHigh[] = {0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044,
                                         0x2039, 0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018,
                                         0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160,
                                         0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E};
    static constexpr char16_t kAccents[] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
    if ((u >= 0x20 && u <= 0x7E) || (u >= 0xA1 && u <= 0xFF && u != 0xAD))
        return quint8(u);
    if (u == 0x20AC)
        return 0xA0;
    for (quint8 i = 0; i < std::size(kHigh); ++i) {
        if (kHigh[i] == u)
            return quint8(0x80 + i);
    }
    for (quint8 i = 0; i < std::size(kAccents); ++i) {
        if (kAccents[i] == u)
            return quint8(0x18 + i);
    }
    return 0;
}

/// A text string: in PDFDocEncoding where it holds every character (a
/// quarter of the bytes of the hex form, and every line's text is given),
/// else as hexText.
QByteArray textString(const QString& text)
{
    QByteArray out = "(";
    for (QChar c : text) {
        const quint8 byte = docEncoded(c.unicode());
        if (byte == 0)
            return hexText(text);
        if (byte == '(' || byte == ')' || byte == '\\')
            out += '\\';
        out += char(byte);
    }
    out += ')';
    return out;
}

/// Six capitals naming a subset, different for every face of the document.
QByteArray subsetTag(int font)
{
    QByteArray tag = "AAAAAA";
    unsigned value = unsigned(font) * 7919u + 12345u;
    for (char& c : tag) {
        c = char('A' + value % 26);
        value /= 26;
    }
    return tag;
}

/// zlib's default level: the turns of a page's glyphs recur far apart, and
/// the faster levels search too few places back to find them (level 4
/// leaves a page half again as large). Level 8 makes pages four hundredths
/// smaller but writes them a third slower. qCompress puts the length in
/// front of the zlib stream.
QByteArray deflated(const QByteArray& data)
{
    return qCompress(data, 6).sliced(4);
}

/// One face at any size: sizes are set in the content, not in the font.
bool sameFace(const QRawFont& a, const QRawFont& b)
{
    return a.familyName() == b.familyName() && a.styleName() == b.styleName() && a.weight() == b.weight()
        && a.style() == b.style();
}

/// A URI as a PDF string: its bytes, 7-bit by rule, parentheses escaped.
QByteArray uriString(const QString& uri)
{
    QByteArray out = "(";
    for (char c : QUrl(uri).toEncoded()) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + ')';
}

/// The XMP packet that gives the title, creator and language to readers
/// that look there first.
QByteArray metadataPacket(const QString& title, const QString& creator, const QString& language)
{
    auto xml = [](const QString& text) { return text.toHtmlEscaped().toUtf8(); };
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
           "<dc:format>application/pdf</dc:format>\n"
           "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">"
        + xml(title) + "</rdf:li></rdf:Alt></dc:title>\n<dc:language><rdf:Bag><rdf:li>" + xml(language)
        + "</rdf:li></rdf:Bag></dc:language>\n<xmp:CreatorTool>" + xml(creator) + "</xmp:CreatorTool>\n<pdf:Producer>"
        + xml(creator) + "</pdf:Producer>\n</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

} // namespace

PdfTextWriter::PdfTextWriter(const QString& title, const QString& creator) : m_title(title), m_creator(creator) {}

void PdfTextWriter::setInk(const QColor& ink)
{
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
    auto same = [&face](const Font& font) { return sameFace(font.face, face); };
    if (m_lastFont >= 0 && same(m_fonts[size_t(m_lastFont)]))
        return m_lastFont;
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (same(m_fonts[i]))
            return m_lastFont = int(i);
    }
    if (!face.isValid())
        return -1;
    std::optional<PdfFontProgram> program = PdfFontProgram::from(face);
    if (program)
        m_fonts.push_back({face, std::move(program), std::nullopt});
    else
        m_fonts.push_back({face, std::nullopt, PdfOutlineFont(face)});
    return m_lastFont = int(m_fonts.size() - 1);
}

int PdfTextWriter::outlineFontFor(int first, quint16 glyph, const QString& text, bool* alone, quint8* code)
{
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
    m_fonts.push_back({face, std::nullopt, PdfOutlineFont(face)});
    *code = *m_fonts.back().outline->use(glyph, text, alone);
    return int(m_fonts.size() - 1);
}

PdfTextWriter::Cluster PdfTextWriter::cluster(const QList<QGlyphRun>& runs, const QString& text)
{
    Cluster cluster;
    if (m_failed)
        return cluster;
    qsizetype glyphCount = 0;
    bool missing = false;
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
        const QList<QPointF> advances = face.advancesForGlyphIndexes(glyphs);
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const auto glyph = quint16(glyphs[i]);
            int placedIn = font;
            quint16 shown = glyph;
            if (m_fonts[size_t(font)].program) {
                alone = m_fonts[size_t(font)].program->use(glyph, alone ? text : QString()) && alone;
            } else {
                quint8 code = 0;
                placedIn = outlineFontFor(font, glyph, alone ? text : QString(), &alone, &code);
                shown = code;
            }
            if (cluster.runs.empty() || cluster.runs.back().font != placedIn)
                cluster.runs.push_back({placedIn, face.pixelSize(), {}, {}, {}});
            cluster.runs.back().glyphs.push_back(shown);
            cluster.runs.back().positions.push_back(positions[i]);
            cluster.runs.back().advances.push_back(advances.value(i).x());
        }
    }
    if (!alone)
        cluster.actualText = textString(text);
    return cluster;
}

void PdfTextWriter::startContent()
{
    if (m_content.isEmpty()) {
        m_content = m_ink;
        m_currentFont = -1;
    }
}

void PdfTextWriter::newPage()
{
    endPage();
    m_pageMarks.emplace_back();
    m_pageLinks.emplace_back();
    startContent();
}

void PdfTextWriter::endPage()
{
    startContent();
    endChain();
    m_pages.push_back(deflated(m_content));
    m_content.clear();
}

int PdfTextWriter::beginElement(const QByteArray& type, const QString& alt)
{
    const int parent = m_open.back();
    m_elements.push_back({type, alt, parent, {}});
    const int element = int(m_elements.size() - 1);
    m_elements[size_t(parent)].kids.push_back({element, -1, -1});
    m_open.push_back(element);
    return element;
}

void PdfTextWriter::continueElement(int element)
{
    if (element > 0 && element < int(m_elements.size()))
        m_open.push_back(element);
}

void PdfTextWriter::endElement()
{
    if (m_open.size() > 1)
        m_open.pop_back();
}

QByteArray PdfTextWriter::markFor(int element)
{
    std::vector<int>& marks = m_pageMarks.back();
    const int page = int(m_pageMarks.size() - 1);
    m_elements[size_t(element)].kids.push_back({-1, page, int(marks.size())});
    QByteArray mark = '/' + m_elements[size_t(element)].type + " <</MCID ";
    putInt(mark, qsizetype(marks.size()));
    mark += ">> BDC\n";
    marks.push_back(element);
    return mark;
}

void PdfTextWriter::beginLine(const QString& text, const QLineF& level)
{
    startContent();
    // A line outside every element is still part of the text: a paragraph of its own.
    const bool own = m_open.size() == 1;
    if (own)
        beginElement("P");
    m_lineElement = m_open.back();
    if (own)
        endElement();
    m_lineText = !text.isEmpty();
    m_inLine = m_lineText;
    m_level.reset();
    m_levelFont = -1;
    // A line given word by word marks each word (see beginWord).
    if (!m_lineText)
        return;
    // Extractors take ActualText from a span only. The structure's marked
    // content sits inside it, clear of the glyphs that only place the line;
    // readers of the structure end it at the first end of marked content, so nothing nests in it.
    endChain();
    m_content += "/Span <</ActualText " + textString(text) + ">> BDC\n";
    m_mark = markFor(m_lineElement);
    // Whole points: the placing glyphs are seen by no one, and short numbers keep them cheap.
    if (!level.isNull())
        m_level = QLineF(std::floor(level.x1()), std::round(level.y1()), std::ceil(level.x2()), std::round(level.y2()));
    else
        openMark();
}

void PdfTextWriter::openMark()
{
    endChain();
    m_content += m_mark;
    m_mark.clear();
}

void PdfTextWriter::endLine()
{
    if (!m_lineText)
        return;
    if (!m_mark.isEmpty())
        openMark();
    endChain();
    m_content += "EMC\n";
    if (m_level && m_levelFont >= 0) {
        // The extractor's line ends where this glyph does: it stands just inside the right end.
        showLevel(m_level->p2(), m_levelFont, m_levelGlyph);
    }
    m_level.reset();
    m_content += "EMC\n";
    m_inLine = false;
    m_lineText = false;
}

void PdfTextWriter::space()
{
    // Shown right after the glyph before it, in its text object: it draws
    // nothing, and readers of the structure take it for the gap it stands for.
    if (m_currentFont < 0 || m_spaceAt < 0 || m_content.size() != m_spaceEnd)
        return;
    Font& font = m_fonts[size_t(m_currentFont)];
    if (!font.program)
        return;
    if (!font.space) {
        const QList<quint32> glyphs = font.face.glyphIndexesForString(QStringLiteral(" "));
        font.space = glyphs.isEmpty() ? quint16(0) : quint16(glyphs.front());
        if (*font.space != 0)
            font.program->use(*font.space, QStringLiteral(" "));
    }
    if (*font.space == 0)
        return;
    QByteArray glyph;
    putHex16(glyph, *font.space);
    m_content.insert(m_spaceAt, glyph);
    m_spaceAt = -1;
}

void PdfTextWriter::beginWord(const QString& text)
{
    endChain();
    m_content += "/Span <</ActualText " + textString(text) + ">> BDC\n" + markFor(m_lineElement);
    m_inLine = true;
}

void PdfTextWriter::endWord()
{
    endChain();
    m_content += "EMC\nEMC\n";
    m_inLine = false;
}

void PdfTextWriter::bookmark(int level, const QString& title, double top)
{
    m_bookmarks.push_back({std::max(1, level), title, int(m_pageMarks.size() - 1), top});
}

void PdfTextWriter::destination(const QString& name, double top)
{
    if (!name.isEmpty() && !m_destinations.contains(name))
        m_destinations.insert(name, {int(m_pageMarks.size() - 1), top});
}

void PdfTextWriter::link(const QString& uri, const std::vector<QPolygonF>& quads)
{
    if (quads.empty())
        return;
    // A Link element among the line's, as a screen reader lists links.
    const int serial = m_linkCount++;
    m_elements.push_back({"Link", {}, m_lineElement, {Kid{-1, -1, -1, serial}}});
    const int element = int(m_elements.size() - 1);
    m_elements[size_t(m_lineElement)].kids.push_back({element, -1, -1, -1});
    m_pageLinks.back().push_back({uri, quads, serial, element});
}

void PdfTextWriter::setLanguage(const QString& language)
{
    if (!language.isEmpty())
        m_language = language;
}

void PdfTextWriter::setFont(int font, double size)
{
    if (font == m_currentFont && size == m_currentSize)
        return;
    m_content += "/F";
    putInt(m_content, font);
    m_content += ' ';
    putFixed(m_content, size, 3);
    m_content += " Tf\n";
    m_currentFont = font;
    m_currentSize = size;
}

void PdfTextWriter::show(int font, quint16 glyph, double shift)
{
    // The shift in thousandths of the size: a tenth of one is finer than any print.
    const double adjustment = -shift * 1000.0 / m_currentSize;
    const bool shifted = std::abs(adjustment) >= 0.05;
    if (shifted) {
        m_content += '[';
        putFixed(m_content, adjustment, 1);
    }
    m_content += '<';
    if (m_fonts[size_t(font)].outline) {
        m_content += QByteArray::number(glyph, 16).rightJustified(2, '0');
        m_spaceAt = -1;
    } else {
        putHex16(m_content, glyph);
        m_spaceAt = m_content.size();
    }
    m_content += shifted ? ">]TJ" : ">Tj";
}

void PdfTextWriter::showLevel(const QPointF& at, int font, quint16 glyph)
{
    endChain();
    setFont(font, m_levelSize);
    // Out of the structure: no reader of it is to take it for text.
    m_content += "/Artifact BMC 3 Tr BT ";
    putFixed(m_content, at.x(), 2);
    m_content += ' ';
    putFixed(m_content, kPageHeight - at.y(), 2);
    m_content += " Td<";
    if (m_fonts[size_t(font)].outline)
        m_content += QByteArray::number(glyph, 16).rightJustified(2, '0');
    else
        putHex16(m_content, glyph);
    m_content += ">Tj ET 0 Tr EMC\n";
}

void PdfTextWriter::endChain()
{
    if (!m_chain)
        return;
    m_chain->end(m_content);
    m_chain.reset();
    // The graphics state the chain saved comes back with its font.
    m_currentFont = m_chainFont;
    m_currentSize = m_chainSize;
    m_rise = 0.0;
}

void PdfTextWriter::draw(const Cluster& cluster, const ArcPlace& place)
{
    if (cluster.runs.empty())
        return;
    startContent();
    // Spans do not nest for extractors: a line's text covers its clusters'.
    const bool ownSpan = !cluster.actualText.isEmpty() && !m_inLine;
    if (ownSpan) {
        endChain();
        m_content += "/Span << /ActualText " + cluster.actualText + " >> BDC\n";
    }
    const Cluster::Run& first = cluster.runs.front();
    if (m_level && m_levelFont < 0 && !first.glyphs.empty()) {
        m_levelFont = first.font;
        m_levelSize = first.size;
        // One glyph of the face for all first glyphs of its width, so that
        // the placing glyphs read alike line after line and end where they did.
        const int width = int(std::lround(first.advances.front() / first.size * 10000.0));
        QHash<int, quint16>& levels = m_fonts[size_t(first.font)].levels;
        auto level = levels.constFind(width);
        if (level == levels.cend())
            level = levels.insert(width, first.glyphs.front());
        m_levelGlyph = *level;
        showLevel(m_level->p1(), m_levelFont, m_levelGlyph);
    }
    if (!m_mark.isEmpty())
        openMark();

    // The page is y up from its foot; the cluster's coordinates and its
    // glyphs' outlines are y down and y up about the turned centre.
    const QPointF centre(place.centre.x(), kPageHeight - place.centre.y());
    if (!m_lineText || !m_level) {
        // Extractors place the text of a span where its first and last
        // glyphs stand, under the page's matrix at its end: a span of turned
        // glyphs alone (a word given on its own, a line with no level of
        // its own) keeps that matrix whole.
        drawAlone(cluster, place, centre);
        if (ownSpan)
            m_content += "EMC\n";
        return;
    }
    if (m_chain && m_chain->centre() != centre)
        endChain();
    if (!m_chain) {
        // Set before the chain, so that the font outlives it.
        setFont(first.font, first.size);
        m_chainFont = m_currentFont;
        m_chainSize = m_currentSize;
        m_chain.emplace(m_content, centre, place.angle, m_turns);
    }
    QRectF ink;
    for (const Cluster::Run& run : cluster.runs) {
        for (size_t i = 0; i < run.glyphs.size(); ++i) {
            const QPointF at(place.offset.x() + run.positions[i].x(), -(place.offset.y() + run.positions[i].y()));
            ink = ink.united(QRectF(at, QSizeF(run.advances[i], run.size)));
        }
    }
    m_chain->enter(m_content, place.angle, place.reach, ink);
    for (const Cluster::Run& run : cluster.runs) {
        setFont(run.font, run.size);
        for (size_t i = 0; i < run.glyphs.size(); ++i) {
            const double rise = -(place.offset.y() + run.positions[i].y());
            if (std::abs(rise - m_rise) > 0.0005) {
                putFixed(m_content, rise, 3);
                m_content += " Ts ";
                m_rise = fixedValue(rise, 3);
            }
            m_content += "BT";
            show(run.font, run.glyphs[i], place.offset.x() + run.positions[i].x());
            m_content += " ET\n";
        }
    }
    m_chain->leave(m_content);
    m_spaceEnd = m_content.size();
    if (ownSpan) {
        endChain();
        m_content += "EMC\n";
    }
}

void PdfTextWriter::drawAlone(const Cluster& cluster, const ArcPlace& place, const QPointF& centre)
{
    endChain();
    const double c = std::cos(place.angle);
    const double s = std::sin(place.angle);
    for (const Cluster::Run& run : cluster.runs) {
        setFont(run.font, run.size);
        for (size_t i = 0; i < run.glyphs.size(); ++i) {
            const QPointF at(place.offset.x() + run.positions[i].x(), -(place.offset.y() + run.positions[i].y()));
            m_content += "BT ";
            for (const double v : {c, -s, s, c}) {
                putFixed(m_content, v, 5);
                m_content += ' ';
            }
            putFixed(m_content, centre.x() + at.x() * c + at.y() * s, 3);
            m_content += ' ';
            putFixed(m_content, centre.y() - at.x() * s + at.y() * c, 3);
            m_content += " Tm";
            show(run.font, run.glyphs[i], 0.0);
            m_content += " ET\n";
        }
    }
}

void PdfTextWriter::drawPicture(const PdfImage& image, const QRectF& box)
{
    startContent();
    // A picture outside every element is still a figure of the document.
    const bool own = m_open.size() == 1;
    if (own)
        beginElement("Figure");
    const int element = m_open.back();
    if (own)
        endElement();
    const QRectF placed(box.left(), kPageHeight - box.bottom(), box.width(), box.height());
    QRectF& bounds = m_elements[size_t(element)].box;
    bounds = bounds.isEmpty() ? placed : bounds.united(placed);
    endChain();
    m_content += markFor(element) + "q ";
    putFixed(m_content, box.width(), 2);
    m_content += " 0 0 ";
    putFixed(m_content, box.height(), 2);
    m_content += ' ';
    putFixed(m_content, box.left(), 2);
    m_content += ' ';
    putFixed(m_content, kPageHeight - box.bottom(), 2);
    m_content += " cm /Im";
    putInt(m_content, int(m_images.size()));
    m_content += " Do Q\nEMC\n";
    m_images.push_back(image);
}

bool PdfTextWriter::finish(QIODevice& out)
{
    endPage();
    if (m_failed)
        return false;

    // Objects: 1 catalog, 2 page tree, 3 info, 4 shared resources, then a
    // page and its content per page, then five per TrueType face, and three
    // and one per glyph drawing per Type 3 font, one per picture, then the document's objects
    // (see writeDocumentObjects), the links last.
    const int pageCount = int(m_pages.size());
    const int firstPage = 5;
    // A link within the document to a name it never gave a place leads nowhere.
    QSet<int> dropped;
    for (std::vector<Link>& links : m_pageLinks) {
        std::erase_if(links, [this, &dropped](const Link& link) {
            const bool nowhere = link.uri.startsWith(QLatin1Char('#')) && !m_destinations.contains(link.uri.mid(1));
            if (nowhere)
                dropped.insert(link.element);
            return nowhere;
        });
    }
    std::vector<int> fontObjects;
    int objectCount = firstPage + 2 * pageCount;
    for (const Font& font : m_fonts) {
        fontObjects.push_back(objectCount);
        objectCount += font.program ? 5 : 3 + font.outline->procedureCount();
    }
    const int firstImage = objectCount;
    objectCount += int(m_images.size());
    const int documentObjects = objectCount;
    const int structRoot = documentObjects;
    const int parentTree = structRoot + 1 + int(m_elements.size());
    const int outlines = parentTree + 1;
    const int metadata = outlines + 1 + int(m_bookmarks.size());
    objectCount = metadata + 1;
    std::vector<int> firstLink;
    // Each link's annotation, and its key in the parent tree (after the pages').
    QHash<int, std::pair<int, int>> annotationOf;
    for (int page = 0; page < int(m_pageLinks.size()); ++page) {
        firstLink.push_back(objectCount);
        for (const Link& link : m_pageLinks[size_t(page)])
            annotationOf.insert(link.serial, {objectCount++, pageCount + int(annotationOf.size())});
    }
    std::vector<int> pageObjects;
    for (int page = 0; page < pageCount; ++page)
        pageObjects.push_back(firstPage + 2 * page);

    // Written out piece by piece: the pages come back from their spool one at a time.
    QByteArray doc = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    qsizetype written = 0;
    auto flush = [&] {
        out.write(doc);
        written += doc.size();
        doc.clear();
    };
    std::vector<qsizetype> offsets(size_t(objectCount), 0);
    // Objects that are no streams (the structure, the outline, the links:
    // tens of thousands in a book) go packed into compressed object streams.
    bool packing = false;
    std::vector<std::pair<int, qsizetype>> packed;
    auto begin = [&](int object) {
        if (packing)
            packed.emplace_back(object, doc.size());
        else
            offsets[size_t(object)] = written + doc.size();
        putInt(doc, object);
        doc += " 0 obj\n";
    };
    auto ref = [&doc](int object) {
        putInt(doc, object);
        doc += " 0 R";
    };
    auto stream = [&](const QByteArray& dictionary, const QByteArray& data) {
        doc += "<< /Length ";
        putInt(doc, data.size());
        doc += dictionary;
        doc += " >>\nstream\n";
        doc += data;
        doc += "\nendstream\nendobj\n";
    };

    begin(1);
    doc += "<< /Type /Catalog /Pages 2 0 R /Lang " + textString(m_language)
        + " /MarkInfo << /Marked true >> /ViewerPreferences << /DisplayDocTitle true >> /StructTreeRoot ";
    ref(structRoot);
    doc += " /Metadata ";
    ref(metadata);
    if (!m_bookmarks.empty()) {
        doc += " /Outlines ";
        ref(outlines);
        doc += " /PageMode /UseOutlines";
    }
    doc += " >>\nendobj\n";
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
        doc += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 4 0 R /StructParents ";
        putInt(doc, page);
        doc += " /Tabs /S /Contents ";
        ref(firstPage + 2 * page + 1);
        const std::vector<Link>& links = m_pageLinks[size_t(page)];
        if (!links.empty()) {
            doc += " /Annots [";
            for (int link = 0; link < int(links.size()); ++link) {
                ref(firstLink[size_t(page)] + link);
                doc += ' ';
            }
            doc += ']';
        }
        doc += " >>\nendobj\n";
        begin(firstPage + 2 * page + 1);
        stream(" /Filter /FlateDecode", m_pages[size_t(page)]);
        flush();
    }

    for (int font = 0; font < int(m_fonts.size()); ++font) {
        const int base = fontObjects[size_t(font)];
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
        QByteArray fileEntries = " /Filter /FlateDecode /Length1 ";
        putInt(fileEntries, file.size());
        stream(fileEntries, deflated(file));
        begin(base + 4);
        stream(QByteArray(), program.toUnicode());
        flush();
    }

    for (int image = 0; image < int(m_images.size()); ++image) {
        begin(firstImage + image);
        stream(m_images[size_t(image)].dictionary(), m_images[size_t(image)].data());
        flush();
    }

    begin(metadata);
    stream(" /Type /Metadata /Subtype /XML", metadataPacket(m_title, m_creator, m_language));
    flush();

    // The structure tree: the root, then each element, then the parent tree
    // that leads from a page's marked content back to its element.
    packing = true;
    begin(structRoot);
    doc += "<< /Type /StructTreeRoot /K [";
    ref(structRoot + 1);
    doc += "] /ParentTree ";
    ref(parentTree);
    doc += " /ParentTreeNextKey ";
    putInt(doc, pageCount + int(annotationOf.size()));
    doc += " >>\nendobj\n";
    for (int element = 0; element < int(m_elements.size()); ++element) {
        const Element& e = m_elements[size_t(element)];
        begin(structRoot + 1 + element);
        doc += "<< /Type /StructElem /S /" + e.type + " /P ";
        ref(e.parent < 0 ? structRoot : structRoot + 1 + e.parent);
        // Marked content on the element's own page is named by its id alone.
        int ownPage = -1;
        for (const Kid& kid : e.kids) {
            if (kid.element < 0 && kid.link < 0) {
                ownPage = kid.page;
                break;
            }
        }
        if (ownPage >= 0) {
            doc += " /Pg ";
            ref(pageObjects[size_t(ownPage)]);
        }
        if (!e.alt.isEmpty())
            doc += " /Alt " + textString(e.alt);
        if (!e.box.isEmpty()) {
            // Where a figure stands, for whoever reflows or reads the page aloud.
            doc += " /A << /O /Layout /BBox [";
            for (const double edge : {e.box.left(), e.box.top(), e.box.right(), e.box.bottom()}) {
                putFixed(doc, edge, 2);
                doc += ' ';
            }
            doc += "] >>";
        }
        // An empty cell has no content.
        if (e.kids.empty()) {
            doc += " >>\nendobj\n";
            continue;
        }
        doc += " /K [";
        for (const Kid& kid : e.kids) {
            if (kid.element >= 0 && dropped.contains(kid.element))
                continue;
            if (kid.element >= 0) {
                ref(structRoot + 1 + kid.element);
            } else if (kid.link >= 0) {
                if (const auto annotation = annotationOf.constFind(kid.link); annotation != annotationOf.cend()) {
                    doc += "<< /Type /OBJR /Obj ";
                    ref(annotation->first);
                    doc += " >>";
                }
            } else if (kid.page == ownPage) {
                putInt(doc, kid.mcid);
            } else {
                doc += "<< /Type /MCR /Pg ";
                ref(pageObjects[size_t(kid.page)]);
                doc += " /MCID ";
                putInt(doc, kid.mcid);
                doc += " >>";
            }
            doc += ' ';
        }
        doc += "] >>\nendobj\n";
    }
    begin(parentTree);
    doc += "<< /Nums [";
    for (int page = 0; page < pageCount; ++page) {
        putInt(doc, page);
        doc += " [";
        for (int element : m_pageMarks[size_t(page)]) {
            ref(structRoot + 1 + element);
            doc += ' ';
        }
        doc += "]\n";
    }
    for (const std::vector<Link>& links : m_pageLinks) {
        for (const Link& link : links) {
            putInt(doc, annotationOf.value(link.serial).second);
            doc += ' ';
            ref(structRoot + 1 + link.element);
            doc += '\n';
        }
    }
    doc += "] >>\nendobj\n";

    // The outline: each heading under the nearest one before it of a higher level.
    const int bookmarkCount = int(m_bookmarks.size());
    std::vector<int> parent(size_t(bookmarkCount), -1);
    std::vector<int> children(size_t(bookmarkCount), 0);
    std::vector<int> next(size_t(bookmarkCount), -1);
    std::vector<int> previous(size_t(bookmarkCount), -1);
    std::vector<int> first(size_t(bookmarkCount), -1);
    std::vector<int> last(size_t(bookmarkCount), -1);
    int rootFirst = -1;
    int rootLast = -1;
    {
        std::vector<int> chain;
        for (int b = 0; b < bookmarkCount; ++b) {
            while (!chain.empty() && m_bookmarks[size_t(chain.back())].level >= m_bookmarks[size_t(b)].level)
                chain.pop_back();
            const int up = chain.empty() ? -1 : chain.back();
            parent[size_t(b)] = up;
            int& lastSibling = up < 0 ? rootLast : last[size_t(up)];
            if (lastSibling >= 0) {
                next[size_t(lastSibling)] = b;
                previous[size_t(b)] = lastSibling;
            } else {
                (up < 0 ? rootFirst : first[size_t(up)]) = b;
            }
            lastSibling = b;
            for (int a = up; a >= 0; a = parent[size_t(a)])
                ++children[size_t(a)];
            chain.push_back(b);
        }
    }
    auto bookmarkRef = [&](const char* key, int b) {
        if (b < 0)
            return;
        doc += key;
        ref(outlines + 1 + b);
    };
    begin(outlines);
    doc += "<< /Type /Outlines";
    bookmarkRef(" /First ", rootFirst);
    bookmarkRef(" /Last ", rootLast);
    doc += " /Count ";
    putInt(doc, bookmarkCount);
    doc += " >>\nendobj\n";
    for (int b = 0; b < bookmarkCount; ++b) {
        const Bookmark& bookmark = m_bookmarks[size_t(b)];
        begin(outlines + 1 + b);
        doc += "<< /Title " + textString(bookmark.title) + " /Parent ";
        ref(parent[size_t(b)] < 0 ? outlines : outlines + 1 + parent[size_t(b)]);
        bookmarkRef(" /Prev ", previous[size_t(b)]);
        bookmarkRef(" /Next ", next[size_t(b)]);
        bookmarkRef(" /First ", first[size_t(b)]);
        bookmarkRef(" /Last ", last[size_t(b)]);
        if (children[size_t(b)] > 0) {
            // Open only to the second level: a book's outline starts short.
            doc += " /Count ";
            putInt(doc, bookmark.level >= 2 ? -children[size_t(b)] : children[size_t(b)]);
        }
        doc += " /Dest [";
        ref(pageObjects[size_t(std::min(bookmark.page, pageCount - 1))]);
        doc += " /XYZ 0 ";
        putFixed(doc, kPageHeight - bookmark.top, 1);
        doc += " null] >>\nendobj\n";
    }

    for (int page = 0; page < pageCount; ++page) {
        const std::vector<Link>& links = m_pageLinks[size_t(page)];
        for (int l = 0; l < int(links.size()); ++l) {
            const Link& link = links[size_t(l)];
            begin(firstLink[size_t(page)] + l);
            QRectF box;
            QByteArray quads;
            for (const QPolygonF& quad : link.quads) {
                box = box.united(quad.boundingRect());
                // Upper left, upper right, lower left, lower right, as viewers read them, y up.
                for (int corner : {0, 1, 3, 2}) {
                    const QPointF at = quad.value(corner);
                    putFixed(quads, at.x(), 2);
                    quads += ' ';
                    putFixed(quads, kPageHeight - at.y(), 2);
                    quads += ' ';
                }
            }
            doc += "<< /Type /Annot /Subtype /Link /Border [0 0 0] /StructParent ";
            putInt(doc, annotationOf.value(link.serial).second);
            doc += " /Rect [";
            for (const double v : {box.left(), kPageHeight - box.bottom(), box.right(), kPageHeight - box.top()}) {
                putFixed(doc, v, 2);
                doc += ' ';
            }
            doc += "] /QuadPoints [" + quads + ']';
            if (link.uri.startsWith(QLatin1Char('#'))) {
                const Place place = m_destinations.value(link.uri.mid(1));
                doc += " /Dest [";
                ref(pageObjects[size_t(std::min(place.page, pageCount - 1))]);
                doc += " /XYZ 0 ";
                putFixed(doc, kPageHeight - place.top, 1);
                doc += " null]";
            } else {
                doc += " /A << /S /URI /URI " + uriString(link.uri) + " >>";
            }
            doc += " >>\nendobj\n";
        }
    }

    packing = false;
    const QByteArray section = std::exchange(doc, QByteArray());
    // Where each packed object went: its object stream and its place in it.
    std::vector<std::pair<int, int>> inStream(size_t(objectCount), {0, 0});
    constexpr size_t kPerStream = 200;
    for (size_t first = 0; first < packed.size(); first += kPerStream) {
        const size_t end = std::min(packed.size(), first + kPerStream);
        const int streamObject = objectCount++;
        offsets.push_back(0);
        QByteArray index;
        QByteArray bodies;
        for (size_t i = first; i < end; ++i) {
            const auto [object, start] = packed[i];
            const qsizetype stop = i + 1 < packed.size() ? packed[i + 1].second : section.size();
            QByteArray body = section.mid(start, stop - start);
            body = body.sliced(body.indexOf('\n') + 1);
            body.chop(qsizetype(sizeof "endobj\n") - 1);
            putInt(index, object);
            index += ' ';
            putInt(index, bodies.size());
            index += ' ';
            bodies += body;
            inStream[size_t(object)] = {streamObject, int(i - first)};
        }
        index += '\n';
        begin(streamObject);
        QByteArray entries = " /Type /ObjStm /Filter /FlateDecode /N ";
        putInt(entries, qsizetype(end - first));
        entries += " /First ";
        putInt(entries, index.size());
        stream(entries, deflated(index + bodies));
        flush();
    }

    // The cross-reference stream: a type, an offset (or object stream) and an index per object.
    const int xrefObject = objectCount++;
    offsets.push_back(written + doc.size());
    QByteArray table;
    auto put = [&table](quint64 value, int bytes) {
        for (int b = bytes - 1; b >= 0; --b)
            table += char((value >> (8 * b)) & 0xFF);
    };
    for (int object = 0; object < objectCount; ++object) {
        const bool isPacked = object < int(inStream.size()) && inStream[size_t(object)].first != 0;
        if (object == 0) {
            put(0, 1);
            put(0, 5);
            put(0xFFFF, 2);
        } else if (isPacked) {
            put(2, 1);
            put(quint64(inStream[size_t(object)].first), 5);
            put(quint64(inStream[size_t(object)].second), 2);
        } else {
            put(1, 1);
            put(quint64(offsets[size_t(object)]), 5);
            put(0, 2);
        }
    }
    begin(xrefObject);
    QByteArray entries = " /Type /XRef /Filter /FlateDecode /W [1 5 2] /Root 1 0 R /Info 3 0 R /Size ";
    putInt(entries, objectCount);
    const qsizetype xref = offsets.back();
    stream(entries, deflated(table));
    doc += "startxref\n";
    putInt(doc, xref);
    doc += "\n%%EOF\n";
    flush();
    return true;
}
