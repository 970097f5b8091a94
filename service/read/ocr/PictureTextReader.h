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

    /// Every frame of a TIFF is a page. languages: the OCR models in
    /// tesseract's form, empty to tell them by each page's script. Throws
    /// ServiceFailure for a damaged or oversized picture, and for one whose
    /// text is mostly unrecognised.
    [[nodiscard]] static Result read(const QString& path, const QString& languages = {});
};
