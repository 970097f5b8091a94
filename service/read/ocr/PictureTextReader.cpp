#include "PictureTextReader.h"

#include "ConversionLimits.h"
#include "LineGrouper.h"
#include "OcrEngine.h"
#include "OcrWorkers.h"
#include "ServiceFailure.h"

#include <QImageReader>

#include <algorithm>

namespace {

ServiceFailure damaged()
{
    return ServiceFailure(422, QStringLiteral("This picture could not be read. It may be damaged."));
}

void checkSize(const QSize& size)
{
    if (!size.isValid())
        return;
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

PictureTextReader::Result PictureTextReader::read(const QString& path, const QString& languages)
{
    QImageReader reader(path);
    reader.setAutoTransform(true); // photos store their rotation separately
    if (!reader.canRead())
        throw damaged();
    // Asked before the first frame is read, or the TIFF handler loses its
    // place and jumping to the next frame fails.
    const int frames = std::clamp(reader.imageCount(), 1, ConversionLimits::kMaxPictureFrames);
    checkSize(reader.size());

    Result result;
    std::vector<OcrPage> pages(static_cast<size_t>(frames));
    int read = 0;
    // Told on the first page with ink, for all: a document keeps its script.
    QString models = languages;
    {
        // Frames are decoded here one after another and read on the cores that are free.
        OcrWorkers::Batch batch;
        for (int frame = 0; frame < frames; ++frame) {
            if (frame > 0 && !reader.jumpToNextImage())
                break;
            checkSize(reader.size());
            QImage page = reader.read();
            if (page.isNull()) {
                if (frame == 0)
                    throw damaged();
                break;
            }
            checkSize(page.size());
            if (frame == 0)
                result.firstPage = page;
            if (models.isEmpty())
                models = OcrEngine::forThisThread().modelsFor(page);
            OcrPage* out = &pages[static_cast<size_t>(frame)];
            batch.add([out, page = std::move(page), frame, models] {
                *out = OcrEngine::forThisThread().read(page, frame, models);
            });
            read = frame + 1;
        }
        batch.finish();
    }
    pages.resize(static_cast<size_t>(read));
    OcrPage::requireRecognised(pages);
    std::vector<TextLine> lines;
    for (OcrPage& page : pages)
        lines.insert(lines.end(), std::make_move_iterator(page.lines.begin()), std::make_move_iterator(page.lines.end()));
    result.blocks = LineGrouper::group(lines);
    return result;
}
