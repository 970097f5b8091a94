/*
 * Makes documents in memory that are large in themselves, or small on disk but large once decoded
 * or rendered. One 80-byte sentence supplies the running text: bookPdf() has Qt lay it out on
 * pages through PointPdf, and longText() only joins it. tallPagePdf() instead writes its PDF
 * objects and their offset table by hand. The functions keep no state between calls.
 */
#include "LargeDocuments.h"
#include "PointPdf.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPdfWriter>

namespace {

const QByteArray kSentence = "The river bends slowly through the valley while children read about its course. ";

} // namespace

QByteArray LargeDocuments::bookPdf(int pages)
{
    PointPdf pdf;
    QPdfWriter& writer = pdf.writer();
    QPainter painter(&writer);
    QFont heading(QStringLiteral("DejaVu Sans"));
    heading.setPointSizeF(16);
    heading.setBold(true);
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSizeF(11);
    const QString paragraph = QString::fromLatin1(kSentence.repeated(5));
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.setFont(heading);
        painter.drawText(QRectF(72, 60, 468, 30), QStringLiteral("Chapter %1").arg(page + 1));
        painter.setFont(body);
        double y = 110;
        for (int i = 0; i < 6; ++i) {
            QRectF used;
            // used receives the rectangle the wrapped text really took, so the next paragraph
            // starts 12 points below that end, whatever the font's metrics.
            painter.drawText(QRectF(72, y, 468, 200), Qt::TextWordWrap, paragraph, &used);
            y += used.height() + 12;
        }
    }
    // The PDF is complete only once the painter has ended, so this must come before bytes().
    painter.end();
    return pdf.bytes();
}

QByteArray LargeDocuments::tallPagePdf()
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    // Objects are numbered by the order of these calls, so references such as "2 0 R" below hold
    // only while that order stays.
    auto object = [&](const QByteArray& body) {
        offsets << pdf.size();
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 918 100000] /Contents 4 0 R >>");
    const QByteArray content = "0 0 0 RG 10 w 50 99900 m 800 99900 l S";
    object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    const qsizetype xref = pdf.size();
    // The 5 counts the free entry 0 and the four objects, and appears again as /Size in the
    // trailer. Each entry must be exactly 20 bytes, its trailing space included.
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray LargeDocuments::blankPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray LargeDocuments::longText(qsizetype bytes)
{
    QByteArray text;
    // The loop may overshoot by one 482-byte paragraph, which the spare room covers: asking for
    // 1000 gives 1446.
    text.reserve(bytes + 1024);
    while (text.size() < bytes)
        text += kSentence.repeated(6) + "\n\n";
    return text;
}
