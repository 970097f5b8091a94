#pragma once

#include "TextBlock.h"

#include <QString>

/// @brief Reads an EPUB book (EPUB 2 and 3): finds its package document
/// through the container, then reads every chapter of the spine in order
/// with the web page reader.
class EpubReader {
public:
    /// Throws ServiceFailure when the file is no EPUB, its chapters are
    /// encrypted, its spine points at chapters it does not hold, it is
    /// damaged or it unpacks beyond the bounds.
    [[nodiscard]] static TextBlocks read(const QString& path);
};
