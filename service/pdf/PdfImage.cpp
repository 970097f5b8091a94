#include "PdfImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace {

bool isJpeg(const QByteArray& bytes)
{
    return bytes.startsWith("\xFF\xD8\xFF");
}

/// The number of colour components of a JPEG (1 grey, 3 colour, 4 CMYK),
/// from its frame header; 0 when it has none.
int jpegComponents(const QByteArray& bytes)
{
    for (qsizetype at = 2; at + 9 < bytes.size();) {
        if (uchar(bytes[at]) != 0xFF)
            return 0;
        const uchar marker = uchar(bytes[at + 1]);
        const int length = (uchar(bytes[at + 2]) << 8) | uchar(bytes[at + 3]);
        // The start-of-frame markers, baseline to lossless, but for DHT, JPG and DAC.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return uchar(bytes[at + 9]);
        at += 2 + length;
    }
    return 0;
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

} // namespace

bool PdfImage::takeFromBudget(qint64& used, const QByteArray& bytes)
{
    if (used + bytes.size() > kDocumentBudget || sizeOf(bytes).isEmpty())
        return false;
    used += bytes.size();
    return true;
}

QSize PdfImage::sizeOf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxPixels)
        return {};
    return size;
}

QImage PdfImage::decoded(const QByteArray& bytes)
{
    if (sizeOf(bytes).isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

std::optional<PdfImage> PdfImage::fromEncoded(const QByteArray& bytes)
{
    const QSize size = sizeOf(bytes);
    if (size.isEmpty())
        return std::nullopt;
    PdfImage image;
    const int components = isJpeg(bytes) ? jpegComponents(bytes) : 0;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // A photo taken on its side is turned upright, which its own data cannot be.
    const bool upright = QImageReader(&buffer).transformation() == QImageIOHandler::TransformationNone;
    if ((components == 1 || components == 3) && upright) {
        // As it is: a JPEG's own data is what a PDF viewer decodes.
        image.m_size = size;
        image.m_dictionary = " /Type /XObject /Subtype /Image /Width " + number(size.width()) + " /Height "
            + number(size.height()) + " /ColorSpace " + (components == 1 ? "/DeviceGray" : "/DeviceRGB")
            + " /BitsPerComponent 8 /Filter /DCTDecode";
        image.m_data = bytes;
        return image;
    }
    QImage picture = decoded(bytes);
    if (picture.isNull())
        return std::nullopt;
    if (picture.hasAlphaChannel()) {
        QImage paper(picture.size(), QImage::Format_RGB888);
        paper.fill(Qt::white);
        QPainter painter(&paper);
        painter.drawImage(0, 0, picture);
        painter.end();
        picture = paper;
    }
    picture = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray pixels;
    pixels.reserve(qsizetype(picture.width()) * picture.height() * 3);
    for (int y = 0; y < picture.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(picture.constScanLine(y)), qsizetype(picture.width()) * 3);
    image.m_size = picture.size();
    image.m_dictionary = " /Type /XObject /Subtype /Image /Width " + number(picture.width()) + " /Height "
        + number(picture.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode";
    // qCompress puts the length in front of the zlib stream a PDF reads.
    image.m_data = qCompress(pixels, 6).mid(4);
    return image;
}
