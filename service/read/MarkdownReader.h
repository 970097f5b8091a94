#pragma once

#include "TextBlock.h"

#include <QByteArray>
#include <QString>

/// @brief Reads a Markdown file with md4c: headings stay headings, list
/// items get their bullet or number, code keeps its lines, markup goes.
class MarkdownReader {
public:
    /// Throws ServiceFailure when the file cannot be read or is too long.
    [[nodiscard]] static TextBlocks read(const QString& path);
    [[nodiscard]] static TextBlocks parse(const QByteArray& utf8);
};
