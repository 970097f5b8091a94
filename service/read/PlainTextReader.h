#pragma once

#include "TextBlock.h"

#include <QString>

/// @brief Reads a plain text file: blank lines separate paragraphs, lines
/// that start with a list marker start their own, wrapped lines are joined;
/// a short first line standing alone is the title.
class PlainTextReader {
public:
    /// Throws ServiceFailure when the file cannot be read or is too long.
    [[nodiscard]] static TextBlocks read(const QString& path);
    [[nodiscard]] static TextBlocks parse(const QString& text);
};
