/*
 * Decodes the frames of one picture in turn and passes them to OCR, whose lines gather in a single
 * list; the list is grouped into blocks once the last frame is read. Sizes are checked both on the
 * declared dimensions before decoding and on the decoded image. A first frame that cannot be
 * decoded fails the whole reading, while a later one just ends it and keeps the lines found so
 * far.
 */
#include "PictureTextReader.h"

#include "ConversionLimits.h"
#include "LineGrouper.h"
#include "OcrEngine.h"
#include "ServiceFailure.h"

#include <QImageReader>

namespace {

ServiceFailure damaged()
{
    return ServiceFailure(422, QStringLiteral("This picture could not be read. It may be damaged."));
}

void checkSize(const QSize& size)
{
    // A size not known before decoding passes here; the check after read() then covers it.
    if (!size.isValid())
        return;
    // Widened before multiplying so the product cannot overflow an int: 10000 by 6000 gives
    // 60,000,000, over the 50,000,000 allowed.
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > ConversionLimits::kMaxPicturePixels) {
        throw ServiceFailure(422, QStringLiteral("This picture is too large to read (%1 \u00D7 %2 pixels). Please use "
                                                 "a picture of at most %3 megapixels.")
                                      .arg(size.width())
                                      .arg(size.height())
                                      .arg(ConversionLimits::kMaxPicturePixels / 1'000'000));
    }
}

} // namespace

PictureTextReader::Result PictureTextReader::read(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true); // photos store their rotation separately
    if (!reader.canRead())
        throw damaged();
    checkSize(reader.size());

    Result result;
    std::vector<TextLine> lines;
    for (int frame = 0; frame < ConversionLimits::kMaxPictureFrames; ++frame) {
        checkSize(reader.size());
        QImage page = reader.read();
        if (page.isNull()) {
            if (frame == 0)
                throw damaged();
            break;
        }
        checkSize(page.size());
        auto pageLines = OcrEngine::forThisThread().lines(page, frame);
        lines.insert(lines.end(), pageLines.begin(), pageLines.end());
        // The page is moved away here, so OCR has to be done with it first.
        if (frame == 0)
            result.firstPage = std::move(page);
        if (!reader.jumpToNextImage())
            break;
    }
    result.blocks = LineGrouper::group(lines);
    return result;
}
