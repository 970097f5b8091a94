#pragma once

#include "TextBlock.h"

#include <QString>

/// @brief Reads a Word document (Office Open XML, .docx): headings by their
/// outline level or heading style, paragraphs, list items with their level
/// and number, line breaks, tables row by row, footnotes and endnotes at
/// the end. Pictures, deleted text and field codes are left out.
class WordDocumentReader {
public:
    /// Throws ServiceFailure when the file is no Word document, is locked
    /// with a password, is damaged or unpacks beyond the bounds.
    [[nodiscard]] static TextBlocks read(const QString& path);
};
