#pragma once

#include "TextBlock.h"

#include <QImage>
#include <QString>

/// @brief Reads the text of a picture of a page (PNG, JPEG, TIFF with all
/// its pages) by OCR, after decoding it with QImageReader within a pixel
/// budget, so a small file that would decode to gigabytes is refused first.
class PictureTextReader {
public:
    struct Result {
        TextBlocks blocks;
        /// The first page as decoded, upright, for the original's preview.
        QImage firstPage;
    };

    /// Throws ServiceFailure for a damaged or oversized picture.
    [[nodiscard]] static Result read(const QString& path);
};
