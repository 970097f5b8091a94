#pragma once

#include "TextBlock.h"

#include <QString>

/// @brief Reads an OpenDocument text (.odt): headings with their outline
/// level, paragraphs, lists with their depth and numbering, line breaks,
/// tables row by row, notes at the end. Frames (pictures, drawings) and
/// comments are left out.
class OpenDocumentReader {
public:
    /// Throws ServiceFailure when the file is no OpenDocument text, is locked
    /// with a password, is damaged or unpacks beyond the bounds.
    [[nodiscard]] static TextBlocks read(const QString& path);
};
