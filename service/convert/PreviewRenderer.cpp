#include "PreviewRenderer.h"

#include "PageTypesetter.h"

#include <poppler-qt6.h>

#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr int kPreviewWidth = static_cast<int>(PageTypesetter::kPageWidth * PreviewRenderer::kDpi / kPointsPerInch);

QImage onWhite(const QImage& image)
{
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    return out;
}

} // namespace

QImage PreviewRenderer::pdfPage(const Poppler::Document& document)
{
    const auto page = document.page(0);
    if (!page)
        return {};
    // Very large pages (posters) still give a preview of page width.
    const QSizeF points = page->pageSizeF();
    if (!(points.width() > 0 && points.height() > 0))
        return {};
    const double dpi = kDpi * std::min(1.0, 1.5 * PageTypesetter::kPageWidth / points.width());
    // A page far taller than wide shows its top, so the pixels stay within
    // the budget whatever the page's shape.
    const int width = std::max(1, static_cast<int>(std::ceil(points.width() * dpi / kPointsPerInch)));
    const int height = static_cast<int>(std::min<double>(std::ceil(points.height() * dpi / kPointsPerInch),
                                                         double(kMaxPixels / width)));
    if (height < 1)
        return {};
    const QImage image = page->renderToImage(dpi, dpi, 0, 0, width, height);
    return image.isNull() ? image : onWhite(image);
}

QImage PreviewRenderer::picture(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage scaled = image;
    // Smooth scaling works on 32-bit copies: a large photo is first thinned
    // out cheaply to twice the preview's width.
    if (scaled.width() > 4 * kPreviewWidth)
        scaled = scaled.scaledToWidth(2 * kPreviewWidth, Qt::FastTransformation);
    if (scaled.width() > kPreviewWidth)
        scaled = scaled.scaledToWidth(kPreviewWidth, Qt::SmoothTransformation);
    return onWhite(scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

QImage PreviewRenderer::straightPage(const TextBlocks& blocks, const ArcSettings& settings)
{
    const double scale = kDpi / kPointsPerInch;
    QImage image(QSize(kPreviewWidth, static_cast<int>(std::lround(PageTypesetter::kPageHeight * scale))),
                 QImage::Format_RGB32);
    // Measured at 72 dpi, like the PDF, then drawn larger.
    const int dotsPerMeter = static_cast<int>(std::lround(kPointsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    PageTypesetter typesetter(settings, PageTypesetter::Shape::Straight, &image);
    typesetter.typeset(blocks, painter, [](int) { return false; });
    painter.end();
    return image;
}

bool PreviewRenderer::save(const QImage& image, const QString& path)
{
    if (image.isNull())
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}
