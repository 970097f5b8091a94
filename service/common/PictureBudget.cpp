/*
 * Admits pictures to a document by their encoded bytes and by the pixel size in their header,
 * without decoding them.
 */
#include "PictureBudget.h"

#include <QBuffer>
#include <QImageReader>

bool PictureBudget::take(qint64& used, const QByteArray& bytes)
{
    // A refused picture leaves used unchanged, so a smaller one may still fit.
    if (used + bytes.size() > kDocumentBudget || sizeOf(bytes).isEmpty())
        return false;
    used += bytes.size();
    return true;
}

QSize PictureBudget::sizeOf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Widened first, because the product of two int sides can overflow.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxPixels)
        return {};
    return size;
}
