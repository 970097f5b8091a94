/*
 * Builds the test documents in memory and returns them as bytes. Ordinary PDFs are painted through
 * QPdfWriter, while those needing an outline, encryption or damage are written as text, the first
 * two through pdfOf(). Ordinary pictures are encoded by QImage, and the huge one is put together
 * from PNG chunks with their checksums. bookPdf() and bookText() belong together: the second lists
 * the text expected from the first, so a change in one needs the matching change in the other.
 */
#include "DocumentFixtures.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QtEndian>

#include <array>
#include <tuple>

namespace {

// The checksum that PNG chunks carry. The table is built on the first call and holds the effect of
// eight bit steps for each byte value, so the loop takes one step per byte. Empty data gives 0, as
// the starting value and the final inversion cancel out.
quint32 crc32(const QByteArray& data)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : data)
        c = table[(c ^ static_cast<quint8>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The length counts the data alone, while the checksum covers type and data. An empty IEND chunk
// thus has length 0 and takes 12 bytes. The type must be four bytes long.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), out.data());
    const QByteArray body = type + data;
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return out + crc;
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// A PDF written by hand: these objects, numbered from 1 (the first the
/// catalog), and the cross-reference table; extra goes into the trailer.
QByteArray pdfOf(const QList<QByteArray>& objects, const QByteArray& extra)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Offsets count bytes from the start of the file, so each is taken just before its object
        // is added. The first is 9, the length of the header line.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects, because entry 0 heads the list of free
    // numbers. Four objects give "0 5".
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Every entry must be exactly 20 bytes, as readers find entries by position. The offset is
    // therefore padded to ten digits, and the space before the line end counts too.
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // The extra text follows the root reference directly, so it has to bring its own leading
    // space. The number after startxref is the offset of the word xref.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R" + extra + " >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace

// Paints three Letter pages whose layout makes the text hard to put back together: contents rows,
// a hyphenated word, bullets in another face, a symbol within a line, a paragraph across two pages
// and a table without rules.
QByteArray DocumentFixtures::bookPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one unit is one point, so the positions below are points on a 612x792
    // page. The zero margins put the origin at the page's corner.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    auto fontOf = [](int points, bool bold = false, const QString& family = QStringLiteral("DejaVu Serif")) {
        QFont font(family);
        font.setPointSize(points);
        font.setBold(bold);
        return font;
    };
    double y = 0.0;
    // Draws on the baseline y and then moves y down by 14. Whatever belongs on the same line
    // afterwards must go back by 14.
    auto line = [&](const QString& text, double left = 72.0) {
        painter.setFont(fontOf(11));
        painter.drawText(QPointF(left, y), text);
        y += 14.0;
    };
    // The running title and page number appear on every page but not in bookText(), so a reader
    // has to leave them out.
    auto furniture = [&](int page) {
        painter.setFont(fontOf(9));
        painter.drawText(QPointF(72, 40), QStringLiteral("Rivers of the North"));
        painter.drawText(QPointF(300, 760), QString::number(page));
    };

    furniture(1);
    painter.setFont(fontOf(11, true));
    painter.drawText(QPointF(72, 100), QStringLiteral("Contents"));
    y = 120.0;
    line(QStringLiteral("1 Where rivers begin"));
    // The same baseline as the title: y went from 120 to 134, and 134 - 14 is 120. This row has a
    // bare gap before its number, the next has dots, and bookText() expects the same form for
    // both.
    painter.drawText(QPointF(520, y - 14.0), QStringLiteral("2"));
    line(QStringLiteral("2 The long valley . . . . . . . . . . . . . . . . . 3"));

    writer.newPage();
    furniture(2);
    painter.setFont(fontOf(22, true));
    painter.drawText(QPointF(72, 110), QStringLiteral("Where rivers begin"));
    y = 140.0;
    line(QStringLiteral("Every river starts as a small stream high in the hills, where rain gathers"));
    line(QStringLiteral("between the stones and runs downhill. The stream grows as others join it"));
    // The word is split at the line end, and bookText() expects it joined as "lowlands".
    line(QStringLiteral("and it carries sand and gravel down towards the wide and fertile low-"));
    line(QStringLiteral("lands. These are the ways water finds the sea:"));
    y += 6.0;
    for (const QString& item : {QStringLiteral("it runs over the ground after a storm,"),
                                QStringLiteral("it seeps through the soil into springs.")}) {
        painter.setFont(fontOf(15, true, QStringLiteral("DejaVu Sans")));
        // The bullet is a separate run, larger and 2 points lower than its text, yet bookText()
        // has both in one line.
        painter.drawText(QPointF(84, y + 2.0), QStringLiteral("\u2022"));
        line(item, 98.0);
    }
    y += 6.0;
    // Runs of one line in their own faces, each after the last.
    double x = 72.0;
    for (const auto& [text, font, lift] :
         {std::tuple(QStringLiteral("A river's flow is the sum "), fontOf(11), 0.0),
          std::tuple(QStringLiteral("\u2211"), fontOf(18, true, QStringLiteral("DejaVu Sans")), 3.0),
          std::tuple(QStringLiteral(" of all the streams that feed it, and it only grows."), fontOf(11), 0.0)}) {
        painter.setFont(font);
        painter.drawText(QPointF(x, y + lift), text);
        // Measured for the writer, so the width fits its resolution and the next run starts where
        // this one ends.
        x += QFontMetricsF(font, &writer).horizontalAdvance(text);
    }
    y += 28.0;
    // These lines run from y = 264 to 670, and the unfinished line after them stands at 684, still
    // above the page number at 760.
    for (int i = 0; i < 30; ++i)
        line(QStringLiteral("The water moves faster where the valley is steep and slower where it is flat."));
    // The sentence goes on at the top of the next page, and bookText() expects one paragraph
    // without a break.
    line(QStringLiteral("In the lowest part of its course the river winds slowly across"));

    writer.newPage();
    furniture(3);
    y = 100.0;
    line(QStringLiteral("the plain until it reaches the sea."));
    y += 14.0;
    line(QStringLiteral("The longest rivers of the island:"));
    const QList<std::pair<QString, QString>> rivers{{QStringLiteral("Severn"), QStringLiteral("354 km, into the Bristol Channel")},
                                                    {QStringLiteral("Thames"), QStringLiteral("346 km, through London")},
                                                    {QStringLiteral("Trent"), QStringLiteral("298 km, into the Humber")}};
    for (const auto& [name, length] : rivers) {
        line(name);
        // Takes back the step made for the name, so the length lands beside it at x = 300. The
        // second call then moves on to the next row.
        y -= 14.0;
        line(length, 300.0);
    }
    // Ending the painter completes the PDF, which must happen before the bytes are returned.
    painter.end();
    return bytes;
}

// One entry for each block of text in reading order. Lines of a paragraph are joined by spaces,
// contents rows use no-break spaces around an ellipsis, and the table is a single entry with tabs
// between cells and line breaks between rows.
QStringList DocumentFixtures::bookText()
{
    QStringList steep;
    for (int i = 0; i < 30; ++i)
        steep << QStringLiteral("The water moves faster where the valley is steep and slower where it is flat.");
    return {
        QStringLiteral("Contents"),
        QStringLiteral("1\u00A0Where rivers begin\u00A0\u2026\u00A02"),
        QStringLiteral("2\u00A0The long valley\u00A0\u2026\u00A03"),
        QStringLiteral("Where rivers begin"),
        QStringLiteral("Every river starts as a small stream high in the hills, where rain gathers between the stones and "
                       "runs downhill. The stream grows as others join it and it carries sand and gravel down towards "
                       "the wide and fertile lowlands. These are the ways water finds the sea:"),
        QStringLiteral("\u2022 it runs over the ground after a storm,"),
        QStringLiteral("\u2022 it seeps through the soil into springs."),
        QStringLiteral("A river's flow is the sum \u2211 of all the streams that feed it, and it only grows."),
        steep.join(QLatin1Char(' ')) + QStringLiteral(" In the lowest part of its course the river winds slowly across the plain until "
                                     "it reaches the sea."),
        QStringLiteral("The longest rivers of the island:"),
        QStringLiteral("Severn\t354 km, into the Bristol Channel\nThames\t346 km, through London\nTrent\t298 km, into the "
                       "Humber"),
    };
}

QByteArray DocumentFixtures::outlinedPdf(const QStringList& lines, const QStringList& titles)
{
    // Written by hand: QPdfWriter makes no outline.
    QByteArray content = "BT /F1 11 Tf 72 700 Td 14 TL\n";
    // The quote operator first moves down by the leading of 14 and then shows the string, so the
    // first line stands at 700 - 14 = 686. Text goes in unescaped, so it must hold no backslash or
    // unpaired parenthesis.
    for (const QString& line : lines)
        content += "(" + line.toLatin1() + ") '\n";
    content += "ET";
    const int count = int(titles.size());
    // The order fixes the object numbers that the references use: 5 is the outline, 6 the page
    // content, and the titles start at 7. With three titles the last is 6 + 3 = 9. At least one
    // title is needed, since /First names object 7.
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> /Contents 6 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Outlines /First 7 0 R /Last " + QByteArray::number(6 + count) + " 0 R /Count "
            + QByteArray::number(count) + " >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    // Title i is object 7 + i, so its neighbours are 6 + i and 8 + i. The first has no /Prev and
    // the last no /Next. Each title leads to the top of the only page.
    for (int i = 0; i < count; ++i) {
        QByteArray item = "<< /Title (" + titles[i].toLatin1() + ") /Parent 5 0 R /Dest [3 0 R /XYZ 0 792 0]";
        if (i > 0)
            item += " /Prev " + QByteArray::number(6 + i) + " 0 R";
        if (i + 1 < count)
            item += " /Next " + QByteArray::number(8 + i) + " 0 R";
        objects << item + " >>";
    }
    return pdfOf(objects, QByteArray());
}

// Puts a heading and wrapped paragraphs on a single page. No new page is ever started, so the text
// has to fit on one.
QByteArray DocumentFixtures::textPdf(const QString& heading, const QStringList& paragraphs)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPointSizeF(22);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRectF(40, 40, 500, 40), heading);
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSizeF(11);
    painter.setFont(body);
    double y = 100;
    for (const QString& paragraph : paragraphs) {
        QRectF box(40, y, 480, 400);
        QRectF used;
        // The painter reports the area the wrapped text really took, and the next paragraph starts
        // 14 points below that rather than below the whole box.
        painter.drawText(box, Qt::TextWordWrap, paragraph, &used);
        y += used.height() + 14;
    }
    painter.end();
    return bytes;
}

QByteArray DocumentFixtures::pagePicture(const QStringList& lines)
{
    // 1275x1650 pixels are 8.5x11 inches at 150 dots per inch. QImage wants dots per metre, and
    // 150 / 0.0254 is about 5906.
    QImage page(1275, 1650, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(5906); // 150 dpi
    page.setDotsPerMeterY(5906);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Serif"));
    // Set in pixels, so the letters keep their height whatever resolution the image states.
    font.setPixelSize(34);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    // Baselines are 56 pixels apart from 160 on, so 27 lines fit, the last at 1616. Lines are not
    // wrapped.
    int y = 160;
    for (const QString& line : lines) {
        painter.drawText(120, y, line);
        y += 56;
    }
    painter.end();
    return pngOf(page);
}

// A page with no text at all, for the case where there is nothing to read.
QByteArray DocumentFixtures::blankPicture()
{
    QImage page(850, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    return pngOf(page);
}

// Describes 900 million pixels in a small file. Writing the chunks directly avoids a QImage of
// that size, though the unpacked rows still take about 112 MB while this runs.
QByteArray DocumentFixtures::hugePicture()
{
    constexpr quint32 side = 30000;
    // The bytes not set below stay zero, which PNG reads as its standard compression and filter
    // methods and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(side, header.data());
    qToBigEndian<quint32>(side, header.data() + 4);
    header[8] = 1; // bit depth
    header[9] = 0; // greyscale
    // Rows of one filter byte and 3750 zero bytes: white space compresses to almost nothing.
    const QByteArray raw(qsizetype(side) * (1 + side / 8), '\0');
    const QByteArray zlib = qCompress(raw, 9).mid(4); // drop Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlib)
        + pngChunk("IEND", {});
}

QByteArray DocumentFixtures::encryptedPdf()
{
    // The encryption dictionary must stay fourth, because the trailer refers to it as object 4.
    // The 64 hex digits of /O and /U make the 32 bytes that each must have.
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
        // Standard security handler whose keys do not open with an empty password.
        "<< /Filter /Standard /V 1 /R 2 /P -44 /O <" + QByteArray(64, 'A') + "> /U <" + QByteArray(64, 'B') + "> >>",
    };
    // The standard handler mixes the first /ID string into its key, so the trailer has to carry
    // one.
    return pdfOf(objects, " /Encrypt 4 0 R /ID [<0123456789ABCDEF0123456789ABCDEF><0123456789ABCDEF0123456789ABCDEF>]");
}

// Starts with a valid header but has no objects, cross-reference table or trailer. The numbers
// vary from line to line, 0, 919, 838 and so on, yet are the same in every run.
QByteArray DocumentFixtures::brokenPdf()
{
    QByteArray pdf = "%PDF-1.7\n";
    for (int i = 0; i < 200; ++i)
        pdf += "this is not a page tree " + QByteArray::number(i * 7919 % 1000) + "\n";
    return pdf;
}
