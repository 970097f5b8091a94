#pragma once

#include "TextBlock.h"

#include <QByteArray>
#include <QString>

/// @brief Reads a web page with libxml2's HTML parser, which honours the
/// page's declared character set: headings stay headings, paragraphs and
/// list items become blocks, scripts, styles and the head are left out.
class HtmlReader {
public:
    /// Throws ServiceFailure when the file cannot be read or is too long.
    [[nodiscard]] static TextBlocks read(const QString& path);
    [[nodiscard]] static TextBlocks parse(const QByteArray& bytes);
    /// A chapter of a book, XHTML: read as XML when it is well-formed (so its
    /// own entities and declarations are understood), else as a web page.
    [[nodiscard]] static TextBlocks parseXhtml(const QByteArray& bytes);
};
