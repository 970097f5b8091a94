#pragma once

#include "ArcSettings.h"
#include "TextBlock.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace Poppler {
class Document;
}

/// @brief Makes the PNG previews of page 1 that the app shows beside each
/// other: about 85 dots per inch, white behind transparent parts, never
/// more than kMaxPixels whatever the page's size.
class PreviewRenderer {
public:
    static constexpr double kDpi = 85.0;
    /// Four megapixels: a Letter page at kDpi is 0.7, one 1.5 times as wide and 3.4 times as tall still fits.
    static constexpr std::int64_t kMaxPixels = 4'000'000;

    /// Page 1 of a PDF, or a null image when it cannot be drawn.
    [[nodiscard]] static QImage pdfPage(const Poppler::Document& document);
    /// A picture scaled to the width of a page preview.
    [[nodiscard]] static QImage picture(const QImage& image);
    /// Page 1 of a text document set straight, as it would print unarced.
    [[nodiscard]] static QImage straightPage(const TextBlocks& blocks, const ArcSettings& settings);
    /// Writes image as PNG; false when it is null or the write fails.
    static bool save(const QImage& image, const QString& path);
};
