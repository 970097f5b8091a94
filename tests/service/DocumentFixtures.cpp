#include "DocumentFixtures.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QtEndian>

#include <array>

namespace {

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

} // namespace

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
        painter.drawText(box, Qt::TextWordWrap, paragraph, &used);
        y += used.height() + 14;
    }
    painter.end();
    return bytes;
}

QByteArray DocumentFixtures::pagePicture(const QStringList& lines)
{
    QImage page(1275, 1650, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(5906); // 150 dpi
    page.setDotsPerMeterY(5906);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(34);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    int y = 160;
    for (const QString& line : lines) {
        painter.drawText(120, y, line);
        y += 56;
    }
    painter.end();
    return pngOf(page);
}

QByteArray DocumentFixtures::blankPicture()
{
    QImage page(850, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    return pngOf(page);
}

QByteArray DocumentFixtures::hugePicture()
{
    constexpr quint32 side = 30000;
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
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
        // Standard security handler whose keys do not open with an empty password.
        "<< /Filter /Standard /V 1 /R 2 /P -44 /O <" + QByteArray(64, 'A') + "> /U <" + QByteArray(64, 'B') + "> >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1)
        + " /Root 1 0 R /Encrypt 4 0 R /ID [<0123456789ABCDEF0123456789ABCDEF><0123456789ABCDEF0123456789ABCDEF>] >>\n";
    pdf += "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray DocumentFixtures::brokenPdf()
{
    QByteArray pdf = "%PDF-1.7\n";
    for (int i = 0; i < 200; ++i)
        pdf += "this is not a page tree " + QByteArray::number(i * 7919 % 1000) + "\n";
    return pdf;
}
