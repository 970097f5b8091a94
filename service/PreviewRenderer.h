#pragma once

#include "ArcSettings.h"
#include "TextBlock.h"

#include <QImage>
#include <QString>

namespace Poppler {
class Document;
}

/// @brief Makes the PNG previews of page 1 that the app shows beside each
/// other: about 85 dots per inch, white behind transparent parts.
class PreviewRenderer {
public:
    static constexpr double kDpi = 85.0;

    /// Page 1 of a PDF, or a null image when it cannot be drawn.
    [[nodiscard]] static QImage pdfPage(const Poppler::Document& document);
    /// A picture scaled to the width of a page preview.
    [[nodiscard]] static QImage picture(const QImage& image);
    /// Page 1 of a text document set straight, as it would print unarced.
    [[nodiscard]] static QImage straightPage(const TextBlocks& blocks, const ArcSettings& settings);
    /// Writes image as PNG; false when it is null or the write fails.
    static bool save(const QImage& image, const QString& path);
};
