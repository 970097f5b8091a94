// What of a document's structure survives the arcing, tested through the
// real larkmoor-arcd: what a reader reads (pdftotext -raw of the arced PDF,
// in order) and how it is set (the faces of the placed glyphs).

#include "DocumentFixtures.h"
#include "PackagedDocuments.h"
#include "PointPdf.h"
#include "ServiceClient.h"
#include "ServiceProcess.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

namespace {

/// The text of a PDF as poppler reads it in content order, its spaces tidied.
QString readingText(const QByteArray& pdf)
{
    QString text = ServiceClient::pdfTool(QStringLiteral("pdftotext"), pdf, {QStringLiteral("-raw")});
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text.simplified();
}

/// The letters a PDF draws in a bold face, and all the letters it draws
/// (spaces aside), from the faces pdftohtml names for each run of glyphs.
struct Faces {
    QString bold;
    qsizetype letters = 0;
};

Faces facesOf(const QByteArray& pdf)
{
    const QString xml = ServiceClient::pdfTool(QStringLiteral("pdftohtml"), pdf,
                                               {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"), QStringLiteral("-fontfullname"),
                                                QStringLiteral("-q")});
    QXmlStreamReader reader(xml);
    QSet<QString> boldFonts;
    Faces faces;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("fontspec")) {
            if (reader.attributes().value(QLatin1String("family")).contains(QLatin1String("Bold")))
                boldFonts.insert(reader.attributes().value(QLatin1String("id")).toString());
        } else if (reader.name() == QLatin1String("text")) {
            const QString font = reader.attributes().value(QLatin1String("font")).toString();
            QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            text.remove(QRegularExpression(QStringLiteral(R"(\s)")));
            faces.letters += text.size();
            if (boldFonts.contains(font))
                faces.bold += text;
        }
    }
    return faces;
}

/// Where each word of a PDF stands (its box's left and right), by its text.
QMultiHash<QString, std::pair<double, double>> wordsOf(const QByteArray& pdf)
{
    const QString html = ServiceClient::pdfTool(QStringLiteral("pdftotext"), pdf, {QStringLiteral("-bbox")});
    thread_local const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    QMultiHash<QString, std::pair<double, double>> words;
    for (const QRegularExpressionMatch& match : word.globalMatch(html))
        words.insert(match.captured(3), {match.captured(1).toDouble(), match.captured(2).toDouble()});
    return words;
}

// A row of a table whose last cell is long enough to wrap in its column.
const QStringList kRow{QStringLiteral("Severn"), QStringLiteral("354"),
                       QStringLiteral("Flows out past Gloucester into the Bristol Channel beyond Cardiff, Newport, "
                                      "Clevedon, Portishead and Minehead")};

QByteArray wordCell(const QString& text)
{
    return "<w:tc><w:p><w:r><w:t>" + text.toUtf8() + "</w:t></w:r></w:p></w:tc>";
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

/// A picture of a size in pixels: a dark frame on a light ground.
QImage drawing(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    image.fill(QColor(250, 240, 200));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(30, 60, 120), 6));
    painter.drawRect(image.rect().adjusted(4, 4, -4, -4));
    return image;
}

QByteArray wordPicture(const char* id, const char* alt)
{
    return QByteArray("<w:p><w:r><w:drawing><wp:inline xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
                      "wordprocessingDrawing\"><wp:docPr id=\"1\" name=\"Picture\" descr=\"")
        + alt + "\"/><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData>"
                "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:blipFill><a:blip "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" r:embed=\""
        + id + "\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
}

/// One row of `pdfimages -list`: the picture's size in pixels, its encoding and its resolution on the page.
struct Placed {
    int width = 0;
    int height = 0;
    QString encoding;
    int ppi = 0;
};

QList<Placed> picturesOf(const QByteArray& pdf)
{
    QList<Placed> placed;
    const QStringList lines = ServiceClient::pdfTool(QStringLiteral("pdfimages"), pdf, {QStringLiteral("-list")})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList columns = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (columns.size() >= 14)
            placed.append({columns[3].toInt(), columns[4].toInt(), columns[8], columns[12].toInt()});
    }
    return placed;
}

/// Where Debian's texlive-base keeps the Type 1 fonts of TeX's maths.
const QString kTexFonts = QStringLiteral("/usr/share/texlive/texmf-dist/fonts/type1/public/amsfonts/");

/// A Type 1 font file (.pfb) as a PDF font program: its clear and its
/// encrypted part, and their lengths; empty when it cannot be read.
struct FontProgram {
    QByteArray bytes;
    qsizetype clear = 0;
    qsizetype encrypted = 0;
};

FontProgram programOf(const QString& pfb)
{
    QFile file(pfb);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    FontProgram program;
    // Segments: 0x80, type (1 text, 2 binary, 3 end), a 32-bit little-endian length.
    for (qsizetype at = 0; at + 6 <= data.size() && quint8(data[at]) == 0x80 && data[at + 1] != 3;) {
        const auto length = qsizetype(quint8(data[at + 2]) | quint8(data[at + 3]) << 8 | quint8(data[at + 4]) << 16
                                      | quint32(quint8(data[at + 5])) << 24);
        (data[at + 1] == 1 && program.encrypted == 0 ? program.clear : program.encrypted) += length;
        program.bytes += data.mid(at + 6, length);
        at += 6 + length;
    }
    return program;
}

/// TeX's fonts the maths page below sets, as TeX embeds them: with no
/// Unicode map, so only their codes tell the symbols (cmex's summation is
/// code 'X', msbm's double-struck R is code 'R').
const QList<std::pair<QByteArray, QString>> kTexMathFonts{
    {"TXQBKE+CMSY10", QStringLiteral("cm/cmsy10.pfb")},
    {"RZLHVM+CMEX10", QStringLiteral("cm/cmex10.pfb")},
    {"QWMSBA+MSBM10", QStringLiteral("symbols/msbm10.pfb")},
    {"PLEUFA+EUFM10", QStringLiteral("euler/eufm10.pfb")},
    {"KENJVO+WNCYR10", QStringLiteral("cyrillic/wncyr10.pfb")},
};

/// A page of body text in Helvetica with maths set in kTexMathFonts. Each
/// run is a font (0 Helvetica, 1 onwards those of kTexMathFonts) and its codes.
QByteArray texMathPdf(const QList<std::pair<int, QByteArray>>& runs)
{
    QList<FontProgram> programs;
    for (const auto& [name, file] : kTexMathFonts) {
        programs.append(programOf(kTexFonts + file));
        if (programs.back().bytes.isEmpty())
            return {};
    }
    QByteArray content = "BT /F0 12 Tf 40 120 Td ";
    for (const auto& [font, codes] : runs) {
        content += "/F" + QByteArray::number(font) + " 12 Tf <" + codes.toHex() + "> Tj ";
    }
    content += "ET";
    QByteArray widths = "[";
    for (int i = 0; i < 128; ++i)
        widths += " 600";
    widths += " ]";
    auto tex = [&](const QByteArray& name, qsizetype descriptor) {
        return "<< /Type /Font /Subtype /Type1 /BaseFont /" + name + " /FirstChar 0 /LastChar 127 /Widths "
            + widths + " /FontDescriptor " + QByteArray::number(descriptor) + " 0 R >>";
    };
    auto descriptor = [](const QByteArray& name, qsizetype file) {
        return "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [-30 -960 1116 775] "
            "/ItalicAngle 0 /Ascent 750 /Descent -250 /CapHeight 683 /StemV 40 /FontFile " + QByteArray::number(file)
            + " 0 R >>";
    };
    auto program = [](const FontProgram& font) {
        return "<< /Length " + QByteArray::number(font.bytes.size()) + " /Length1 " + QByteArray::number(font.clear)
            + " /Length2 " + QByteArray::number(font.encrypted) + " /Length3 0 >>\nstream\n" + font.bytes
            + "\nendstream";
    };
    // Objects: catalog, pages, page, content, Helvetica, then per TeX font
    // its font, its descriptor and its program.
    const qsizetype fonts = kTexMathFonts.size();
    QByteArray resources = "/F0 5 0 R";
    for (qsizetype i = 0; i < fonts; ++i)
        resources += " /F" + QByteArray::number(i + 1) + " " + QByteArray::number(6 + i) + " 0 R";
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 840 200] /Resources << /Font << " + resources
            + " >> >> /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    for (qsizetype i = 0; i < fonts; ++i)
        objects.append(tex(kTexMathFonts[i].first, 6 + fonts + i));
    for (qsizetype i = 0; i < fonts; ++i)
        objects.append(descriptor(kTexMathFonts[i].first, 6 + 2 * fonts + i));
    for (const FontProgram& font : programs)
        objects.append(program(font));
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

/// A contents page set as texinfo sets one: section numbers in a column of
/// their own, the titles a little right of them, spaced dot leaders and page
/// numbers flush right; a chapter (its number without a dot) larger, bold
/// and further out. Each entry is a number (or none), a title and a page.
/// With two columns, the first half of the entries stands in the left one.
QByteArray contentsPdf(const QList<QStringList>& entries, int columns)
{
    PointPdf pdf;
    QPainter painter(&pdf.writer());
    const double width = 360.0 / columns;
    const qsizetype perColumn = (entries.size() + columns - 1) / columns;
    double y = 120.0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QStringList& entry = entries[i];
        const double left = 90.0 + (width + 24.0) * double(i / perColumn);
        if (i % perColumn == 0)
            y = 120.0;
        const bool chapter = !entry[0].isEmpty() && !entry[0].contains(QLatin1Char('.'));
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSize(chapter ? 12 : 10);
        font.setBold(chapter);
        painter.setFont(font);
        const QFontMetricsF metrics(font, &pdf.writer());
        y += chapter ? 6.0 : 0.0;
        const double title = left + (entry[0].isEmpty() ? 0.0 : chapter ? 24.0 : 40.0);
        painter.drawText(QPointF(left + (chapter ? 0.0 : 15.0), y), entry[0]);
        painter.drawText(QPointF(title, y), entry[1]);
        for (double x = title + metrics.horizontalAdvance(entry[1]) + 8.0; x < left + width - metrics.horizontalAdvance(entry[2]) - 8.0; x += 5.4)
            painter.drawText(QPointF(x, y), QStringLiteral("."));
        painter.drawText(QPointF(left + width - metrics.horizontalAdvance(entry[2]), y), entry[2]);
        y += chapter ? 16.0 : 13.2;
    }
    painter.end();
    return pdf.bytes();
}

/// A page of a report: a paragraph, a plot drawn in vector strokes with the
/// labels of its axes, its caption, a photo, a listing of code in a frame
/// with rounded corners, and a last paragraph.
QByteArray reportPdf()
{
    PointPdf pdf{QPageSize(QPageSize::A4)};
    QPainter painter(&pdf.writer());
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSize(11);
    QFont small = serif;
    small.setPointSize(8);
    QFont mono(QStringLiteral("Noto Mono"));
    mono.setPointSize(10);
    painter.setFont(serif);
    painter.drawText(QPointF(72, 80), QStringLiteral("The flow of the river rises in spring."));

    // The plot: axes, a curve, the numbers and names of its axes.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(QPointF(120, 250), QPointF(400, 250));
    painter.drawLine(QPointF(120, 250), QPointF(120, 110));
    QPainterPath curve(QPointF(120, 240));
    for (int x = 0; x <= 280; x += 4)
        curve.lineTo(120 + x, 240 - 120 * std::sin(x / 90.0) * std::sin(x / 90.0));
    painter.setPen(QPen(QColor(30, 60, 160), 1.5));
    painter.drawPath(curve);
    painter.setFont(small);
    for (int month = 0; month < 4; ++month)
        painter.drawText(QPointF(116 + month * 90, 261), QString::number(month * 3));
    painter.drawText(QPointF(96, 114), QStringLiteral("400"));
    painter.drawText(QPointF(240, 274), QStringLiteral("months"));
    painter.setFont(serif);
    painter.drawText(QPointF(72, 300), QStringLiteral("Figure 1: Flow at the weir."));

    // The photo: 300 x 200 pixels on 150 x 100 points, 144 to the inch.
    painter.drawImage(QRectF(200, 330, 150, 100), drawing(300, 200, QImage::Format_RGB32));
    // Close under the photo, yet the page's text, not the photo's.
    painter.drawText(QPointF(200, 444), QStringLiteral("The weir seen from the bank."));

    // The listing, framed: its text stays text.
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.drawRoundedRect(QRectF(80, 490, 300, 56), 8, 8);
    painter.setPen(Qt::black);
    painter.setFont(mono);
    painter.drawText(QPointF(92, 512), QStringLiteral("flow = gauge.read()"));
    painter.drawText(QPointF(92, 530), QStringLiteral("print(flow)"));
    painter.setFont(serif);
    painter.drawText(QPointF(72, 580), QStringLiteral("The gauge is read every hour."));
    painter.end();
    return pdf.bytes();
}

/// What pdf_catalog.py reads of a PDF's catalog and structure tree.
QJsonObject catalogOf(const QByteArray& pdf)
{
    return QJsonDocument::fromJson(
               ServiceClient::pdfTool(QStringLiteral("/usr/bin/python3"), pdf,
                                      {QStringLiteral(LARKMOOR_TEST_SOURCES "/pdf_catalog.py")})
                   .toUtf8())
        .object();
}

} // namespace

class TestDocumentStructure : public QObject {
    Q_OBJECT

private:
    ServiceProcess m_service;
    ServiceClient m_client{m_service};

private slots:
    void initTestCase()
    {
        for (const char* tool : {"pdftotext", "pdftohtml", "pdfimages"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP("poppler-utils is not installed");
        }
        QVERIFY(m_service.start());
    }

    void aBookComesBackAsItsText()
    {
        const ServiceClient::Answer answer = m_client.upload(QStringLiteral("rivers.pdf"), DocumentFixtures::bookPdf());
        QCOMPARE(answer.status, 201);
        QString expected = DocumentFixtures::bookText().join(QLatin1Char(' '));
        expected.replace(QChar(0x00A0), QLatin1Char(' '));
        QCOMPARE(readingText(answer.body), expected.simplified());

        // Only the one heading is set bold: not the line with a bold formula,
        // not the items with bold bullets.
        const Faces faces = facesOf(answer.body);
        QVERIFY(faces.letters > 2000);
        QCOMPARE(faces.bold, QStringLiteral("Whereriversbegin"));
    }

    void picturesStandInTheFlowWithTheirAltText_data()
    {
        // A wide photo (scaled down to the line) and a small drawing with
        // transparency (never scaled up), between paragraphs and before a table.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("photo");
        const QByteArray photo = encoded(drawing(1200, 300, QImage::Format_RGB32), "JPG");
        const QByteArray map = encoded(drawing(120, 80, QImage::Format_ARGB32), "PNG");

        PackagedDocuments::Entries word = PackagedDocuments::docxEntries(
            "<w:p><w:r><w:t>Before the pictures.</w:t></w:r></w:p>" + wordPicture("rId7", "a wide valley")
            + wordPicture("rId8", "a map of the river") + "<w:tbl><w:tr>" + wordCell("Name") + wordCell("Length")
            + "</w:tr></w:tbl><w:p><w:r><w:t>After the table.</w:t></w:r></w:p>");
        for (auto& [name, bytes] : word) {
            if (name == QLatin1String("word/_rels/document.xml.rels"))
                bytes.replace("</Relationships>",
                              "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                              "relationships/image\" Target=\"media/valley.jpeg\"/><Relationship Id=\"rId8\" Type=\""
                              "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\""
                              "media/map.png\"/></Relationships>");
        }
        word.append({QStringLiteral("word/media/valley.jpeg"), photo});
        word.append({QStringLiteral("word/media/map.png"), map});
        QTest::addRow("word document") << "pictures.docx" << PackagedDocuments::zip(word) << photo;

        auto frame = [](const char* path, const char* title) {
            return QByteArray("<text:p><draw:frame xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\">"
                              "<draw:image xlink:href=\"") + path + "\"/><svg:title>" + title
                + "</svg:title></draw:frame></text:p>";
        };
        PackagedDocuments::Entries open = PackagedDocuments::odtEntries(
            "<text:p>Before the pictures.</text:p>" + frame("Pictures/valley.jpg", "a wide valley")
            + frame("Pictures/map.png", "a map of the river")
            + "<table:table><table:table-row><table:table-cell><text:p>Name</text:p></table:table-cell><table:table-cell>"
              "<text:p>Length</text:p></table:table-cell></table:table-row></table:table><text:p>After the table.</text:p>");
        open.append({QStringLiteral("Pictures/valley.jpg"), photo});
        open.append({QStringLiteral("Pictures/map.png"), map});
        QTest::addRow("opendocument text") << "pictures.odt" << PackagedDocuments::zip(open, true) << photo;
    }
    void picturesStandInTheFlowWithTheirAltText()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, photo);
        const ServiceClient::Answer answer = m_client.upload(fileName, content);
        QCOMPARE(answer.status, 201);

        QCOMPARE(readingText(answer.body),
                 QStringLiteral("Before the pictures. a wide valley a map of the river Name Length After the table."));
        const QList<Placed> pictures = picturesOf(answer.body);
        QCOMPARE(pictures.size(), 2);
        // The photo as it was (its own JPEG data), narrower on the page than
        // at 96 pixels to the inch; the drawing compressed losslessly at 96.
        QCOMPARE(pictures[0].encoding, QStringLiteral("jpeg"));
        QCOMPARE(QSize(pictures[0].width, pictures[0].height), QSize(1200, 300));
        QVERIFY2(pictures[0].ppi > 150, qPrintable(QString::number(pictures[0].ppi)));
        QCOMPARE(pictures[1].encoding, QStringLiteral("image"));
        QCOMPARE(QSize(pictures[1].width, pictures[1].height), QSize(120, 80));
        QCOMPARE(pictures[1].ppi, 96);
        QVERIFY(answer.body.contains(photo));
    }

    void aPageKeepsItsFigureAndTable_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        const QByteArray map = encoded(drawing(200, 120, QImage::Format_RGB32), "PNG");
        auto page = [](const QByteArray& source) {
            return "<h1>The river</h1><p>Where it runs:</p><figure><img src=\"" + source
                + "\" alt=\"a map\"/><figcaption>The river from hills to sea.</figcaption></figure>"
                  "<table><tr><td>Source</td><td>Hills</td></tr><tr><td>Mouth</td><td>Sea</td></tr></table>";
        };
        QTest::addRow("web page") << "river.html"
                                  << "<html><body>" + page("data:image/png;base64," + map.toBase64()) + "</body></html>";
        const QByteArray opf =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
            "unique-identifier=\"id\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"id\">"
            "urn:uuid:1</dc:identifier><dc:title>Book</dc:title><dc:language>en</dc:language></metadata><manifest>"
            "<item id=\"c\" href=\"text/river.xhtml\" media-type=\"application/xhtml+xml\"/><item id=\"m\" "
            "href=\"images/map.png\" media-type=\"image/png\"/></manifest><spine><itemref idref=\"c\"/></spine></package>";
        QTest::addRow("epub book") << "river.epub"
                                   << PackagedDocuments::zip(PackagedDocuments::epubEntries(
                                                                 opf, {{QStringLiteral("OEBPS/text/river.xhtml"),
                                                                        PackagedDocuments::chapter(page("../images/map.png"))},
                                                                       {QStringLiteral("OEBPS/images/map.png"), map}}),
                                                             true);
    }
    void aPageKeepsItsFigureAndTable()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        const ServiceClient::Answer answer = m_client.upload(fileName, content);
        QCOMPARE(answer.status, 201);
        QCOMPARE(readingText(answer.body),
                 QStringLiteral("The river Where it runs: a map The river from hills to sea. Source Hills Mouth Sea"));
        const QList<Placed> pictures = picturesOf(answer.body);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(QSize(pictures[0].width, pictures[0].height), QSize(200, 120));
    }

    void aTableKeepsItsCellsInTheirColumns_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addRow("web page") << "rivers.html"
                                  << ("<html><body><p>The rivers:</p><table><tr><th>Name</th><th>Length</th><th>Mouth"
                                      "</th></tr><tr><td>" + kRow.join(QStringLiteral("</td><td>")).toUtf8()
                                      + "</td></tr></table><p>After the table.</p></body></html>");
        QTest::addRow("word document")
            << "rivers.docx"
            << PackagedDocuments::docx("<w:p><w:r><w:t>The rivers:</w:t></w:r></w:p><w:tbl><w:tr>" + wordCell("Name")
                                       + wordCell("Length") + wordCell("Mouth") + "</w:tr><w:tr>" + wordCell(kRow[0])
                                       + wordCell(kRow[1]) + wordCell(kRow[2])
                                       + "</w:tr></w:tbl><w:p><w:r><w:t>After the table.</w:t></w:r></w:p>");
        QTest::addRow("opendocument text")
            << "rivers.odt"
            << PackagedDocuments::odt("<text:p>The rivers:</text:p><table:table><table:table-row><table:table-cell>"
                                      "<text:p>Name</text:p></table:table-cell><table:table-cell><text:p>Length</text:p>"
                                      "</table:table-cell><table:table-cell><text:p>Mouth</text:p></table:table-cell>"
                                      "</table:table-row><table:table-row><table:table-cell><text:p>"
                                      + kRow.join(QStringLiteral("</text:p></table:table-cell><table:table-cell><text:p>")).toUtf8()
                                      + "</text:p></table:table-cell></table:table-row></table:table>"
                                        "<text:p>After the table.</text:p>");
    }
    void aTableKeepsItsCellsInTheirColumns()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        const ServiceClient::Answer answer = m_client.upload(fileName, content);
        QCOMPARE(answer.status, 201);
        // Row by row, cell by cell.
        QCOMPARE(readingText(answer.body),
                 QStringLiteral("The rivers: Name Length Mouth %1 After the table.").arg(kRow.join(QLatin1Char(' '))));
        // The long cell wraps inside its column: each of its words stands
        // right of the cell before it, none back at the left margin.
        const auto words = wordsOf(answer.body);
        QCOMPARE(words.count(QStringLiteral("354")), 1);
        const double columnBefore = words.value(QStringLiteral("354")).second;
        for (const QString& word : kRow[2].split(QLatin1Char(' '))) {
            for (const auto& [left, right] : words.values(word))
                QVERIFY2(left > columnBefore, qPrintable(QStringLiteral("%1 at %2, before %3").arg(word).arg(left).arg(columnBefore)));
        }
    }

    void aContentsEntryStaysOnOneLine_data()
    {
        QTest::addColumn<QList<QStringList>>("entries");
        QTest::addColumn<int>("columns");
        // Three chapters of seven sections, as many as a contents page holds.
        QList<QStringList> sections;
        for (int chapter = 7; chapter <= 9; ++chapter) {
            const int page = 10 * chapter;
            sections.append({QString::number(chapter), QStringLiteral("Reading chapter %1 of the rivers").arg(chapter),
                             QString::number(page)});
            for (int section = 1; section <= 7; ++section) {
                sections.append({QStringLiteral("%1.%2").arg(chapter).arg(section),
                                 QStringLiteral("Tributaries of part %1").arg(section), QString::number(page + section)});
            }
        }
        QTest::addRow("numbers in a column of their own") << sections << 1;
        // Bare page numbers between two columns of titles belong to the left one.
        QList<QStringList> titles;
        for (int issue = 1; issue <= 24; ++issue)
            titles.append({QString(), QStringLiteral("News of issue %1").arg(issue), QString::number(4 + issue / 3)});
        QTest::addRow("two columns of titles") << titles << 2;
        QList<QStringList> index;
        for (const char* word : {"abline", "anova", "crossprod", "hist", "length", "nlm", "step", "summary"})
            index.append({QString(), QString::fromLatin1(word), QStringLiteral("22, 24, 37")});
        QTest::addRow("an index with several pages an entry") << index << 2;
    }
    void aContentsEntryStaysOnOneLine()
    {
        QFETCH(QList<QStringList>, entries);
        QFETCH(int, columns);
        const ServiceClient::Answer answer = m_client.upload(QStringLiteral("contents.pdf"), contentsPdf(entries, columns));
        QCOMPARE(answer.status, 201);
        QStringList lines = ServiceClient::pdfTool(QStringLiteral("pdftotext"), answer.body, {QStringLiteral("-raw")})
                                .replace(QChar(0x00A0), QLatin1Char(' '))
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString& line : lines)
            line = line.simplified();
        lines.removeAll(QString());
        QStringList expected;
        for (const QStringList& entry : entries)
            expected << QStringLiteral("%1 %2 \u2026 %3").arg(entry[0], entry[1], entry[2]).trimmed();
        QCOMPARE(lines, expected);
    }

    void texSymbolsReadAsTheirSymbols()
    {
        // Helvetica, cmsy10 (1), cmex10 (2), msbm10 (3), eufm10 (4) and wncyr10 (5): codes
        // whose glyph names poppler does not know, or knows as plain letters,
        // so that it reads them as letters or controls.
        const QByteArray pdf = texMathPdf({
            {0, "Let "}, {1, "h"}, {0, "x"}, {1, "i"}, {0, " "}, {1, "\x1C"}, {0, " y"}, {1, "0"}, {0, " and "},
            {2, "X"}, {0, " a "}, {2, "Y"}, {0, " b "}, {2, "Z"}, {0, " c "}, {2, "p"}, {0, "d; a "}, {1, "7"},
            {1, "!"}, {0, " b "}, {2, "B"}, {2, "@"}, {2, "0"}, {0, "e) in "}, {3, "R"}, {0, " or "}, {3, "A"},
            {0, ", "}, {4, "g"}, {0, " of "}, {4, "H"}, {0, ", "}, {5, "privet"}, {0, " "}, {5, "\x11"}, {0, "."},
        });
        if (pdf.isEmpty())
            QSKIP("texlive-base's Type 1 fonts of TeX's maths are not installed");
        const ServiceClient::Answer answer = m_client.upload(QStringLiteral("maths.pdf"), pdf);
        QCOMPARE(answer.status, 201);
        // The bar of cmsy's "maps to" is only a piece of the arrow after it,
        // as the middle and foot of a tall parenthesis are of its top: left out.
        QCOMPARE(readingText(answer.body),
                 QStringLiteral("Let \u27E8x\u27E9 \u226A y\u2032 and \u2211 a \u220F b \u222B c \u221Ad; a \u2192 b (e) "
                                "in \u211D or \U0001D538, \U0001D524 of \u210C, \u043F\u0440\u0438\u0432\u0435\u0442 \u0416."));
    }

    void markdownShowsThePicturesItCarries_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("pictures");
        const QByteArray map = encoded(drawing(200, 120, QImage::Format_RGB32), "PNG");
        QTest::addRow("picture in its address")
            << "Where it runs:\n\n![a map of the river](data:image/png;base64," + map.toBase64() + ")\n\nAfter the map.\n"
            << 1;
        QTest::addRow("picture inside a paragraph")
            << "Where it runs: ![a map of the river](data:image/png;base64," + map.toBase64() + ") After the map.\n" << 1;
        // A Markdown file comes alone: the files beside it never reach the service.
        QTest::addRow("picture named by a path") << QByteArray("Where it runs:\n\n![a map of the river](images/map.png)\n\nAfter the map.\n")
                                                 << 0;
        QTest::addRow("address that is no picture")
            << QByteArray("Where it runs:\n\n![a map of the river](data:image/png;base64,bm90IGEgcGljdHVyZQ==)\n\nAfter the map.\n")
            << 0;
    }
    void markdownShowsThePicturesItCarries()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, pictures);
        const ServiceClient::Answer answer = m_client.upload(QStringLiteral("river.md"), content);
        QCOMPARE(answer.status, 201);
        QCOMPARE(readingText(answer.body), QStringLiteral("Where it runs: a map of the river After the map."));
        const QList<Placed> placed = picturesOf(answer.body);
        QCOMPARE(placed.size(), pictures);
        if (pictures > 0) {
            QCOMPARE(QSize(placed[0].width, placed[0].height), QSize(200, 120));
            QCOMPARE(catalogOf(answer.body)[QStringLiteral("figures")].toArray(), QJsonArray{QStringLiteral("a map of the river")});
        }
    }

    void aCaptionIsReadOnce_data()
    {
        // As pandoc writes a captioned figure: the caption is the picture's
        // alt text and a paragraph of its own too.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        const QByteArray map = encoded(drawing(200, 120, QImage::Format_RGB32), "PNG");
        const QString once = QStringLiteral("Where it runs: The river from hills to sea. After the map.");
        QTest::addRow("web page, caption below")
            << "river.html"
            << "<html><body><p>Where it runs:</p><figure><img src=\"data:image/png;base64," + map.toBase64()
                   + "\" alt=\"The river from hills to sea.\" /><figcaption aria-hidden=\"true\">The river from hills "
                     "to sea.</figcaption></figure><p>After the map.</p></body></html>"
            << once;
        QTest::addRow("web page, caption above")
            << "river.html"
            << "<html><body><p>Where it runs:</p><figure><figcaption>The river from hills to sea.</figcaption><img "
               "src=\"data:image/png;base64," + map.toBase64()
                   + "\" alt=\"The river  from hills to sea.\" /></figure><p>After the map.</p></body></html>"
            << once;
        PackagedDocuments::Entries word = PackagedDocuments::docxEntries(
            "<w:p><w:r><w:t>Where it runs:</w:t></w:r></w:p>" + wordPicture("rId7", "The river from hills to sea.")
            + "<w:p><w:pPr><w:pStyle w:val=\"ImageCaption\"/></w:pPr><w:r><w:t>The river from hills to sea.</w:t></w:r>"
              "</w:p><w:p><w:r><w:t>After the map.</w:t></w:r></w:p>");
        for (auto& [name, bytes] : word) {
            if (name == QLatin1String("word/_rels/document.xml.rels"))
                bytes.replace("</Relationships>",
                              "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                              "relationships/image\" Target=\"media/map.png\"/></Relationships>");
        }
        word.append({QStringLiteral("word/media/map.png"), map});
        QTest::addRow("word document") << "river.docx" << PackagedDocuments::zip(word) << once;
        // A caption that says more than the alt text stays beside it.
        QTest::addRow("caption unlike the alt text")
            << "river.html"
            << "<html><body><p>Where it runs:</p><figure><img src=\"data:image/png;base64," + map.toBase64()
                   + "\" alt=\"a map\" /><figcaption>The river from hills to sea.</figcaption></figure><p>After the "
                     "map.</p></body></html>"
            << QStringLiteral("Where it runs: a map The river from hills to sea. After the map.");
    }
    void aCaptionIsReadOnce()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        const ServiceClient::Answer answer = m_client.upload(fileName, content);
        QCOMPARE(answer.status, 201);
        QCOMPARE(readingText(answer.body), text);
        QCOMPARE(picturesOf(answer.body).size(), 1);
        // The figure still says what it shows to whoever cannot see it.
        const QJsonArray figures = catalogOf(answer.body)[QStringLiteral("figures")].toArray();
        QCOMPARE(figures.size(), 1);
        QVERIFY(text.contains(figures[0].toString().simplified()));
    }

    void aPdfKeepsItsFiguresAndItsFramedCode()
    {
        const ServiceClient::Answer answer = m_client.upload(QStringLiteral("report.pdf"), reportPdf());
        QCOMPARE(answer.status, 201);
        // The plot's labels are in its picture, not in the text; the
        // caption and the framed code are text, in order.
        const QString text = readingText(answer.body);
        QCOMPARE(text, QStringLiteral("The flow of the river rises in spring. Figure 1: Flow at the weir. The weir seen "
                                      "from the bank. flow = gauge.read() print(flow) The gauge is read every hour."));
        const QList<Placed> pictures = picturesOf(answer.body);
        QCOMPARE(pictures.size(), 2);
        // The plot drawn sharp, at twice a screen's resolution, and set as
        // large as it stood; the photo (a JPEG in the source) as it was.
        QVERIFY2(pictures[0].width > 2 * 280 && pictures[0].width < 4 * 330, qPrintable(QString::number(pictures[0].width)));
        QCOMPARE(pictures[0].ppi, 192);
        QCOMPARE(pictures[1].encoding, QStringLiteral("jpeg"));
        QCOMPARE(QSize(pictures[1].width, pictures[1].height), QSize(300, 200));
        QCOMPARE(pictures[1].ppi, 144);
        // The plot says what its labels say to whoever cannot see it.
        const QJsonArray figures = catalogOf(answer.body)[QStringLiteral("figures")].toArray();
        QCOMPARE(figures.size(), 2);
        QVERIFY2(figures[0].toString().contains(QLatin1String("months")), qPrintable(figures[0].toString()));
    }

    void aFigureTellsWhereItStands()
    {
        // 200 x 120 pixels at 96 to the inch: 150 x 90 points, centred on the page.
        const QByteArray map = encoded(drawing(200, 120, QImage::Format_RGB32), "PNG");
        const ServiceClient::Answer answer = m_client.upload(
            QStringLiteral("river.html"), "<html><body><p>Where it runs:</p><img src=\"data:image/png;base64,"
                                              + map.toBase64() + "\" alt=\"a map\"/><p>After the map.</p></body></html>");
        QCOMPARE(answer.status, 201);
        const QJsonArray boxes = catalogOf(answer.body)[QStringLiteral("figureBoxes")].toArray();
        QCOMPARE(boxes.size(), 1);
        const QJsonArray box = boxes[0].toArray();
        QCOMPARE(box.size(), 4);
        const double left = box[0].toDouble(), bottom = box[1].toDouble(), right = box[2].toDouble(), top = box[3].toDouble();
        QCOMPARE(qRound(right - left), 150);
        QCOMPARE(qRound(top - bottom), 90);
        const QString info = ServiceClient::pdfTool(QStringLiteral("pdfinfo"), answer.body);
        const QRegularExpressionMatch size = QRegularExpression(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+))")).match(info);
        QVERIFY(size.hasMatch());
        QCOMPARE(qRound(left + right), qRound(size.captured(1).toDouble()));
        QVERIFY(bottom > 0.0 && top < size.captured(2).toDouble());
    }
};

QTEST_MAIN(TestDocumentStructure)
#include "tst_DocumentStructure.moc"
