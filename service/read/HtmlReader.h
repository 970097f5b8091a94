#pragma once

#include "TextBlock.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

/// @brief Reads a web page with libxml2's HTML parser, which honours the
/// page's declared character set: headings stay headings, paragraphs and
/// list items become blocks, scripts, styles and the head are left out.
/// A picture the page carries (a data: address, or a file of the package
/// around it) stands where it stood, with its alt text.
class HtmlReader {
public:
    /// The bytes of the file a picture's address names, or none.
    using PictureFiles = std::function<std::optional<QByteArray>(const QString& address)>;

    /// Throws ServiceFailure when the file cannot be read or is too long.
    [[nodiscard]] static TextBlocks read(const QString& path);
    /// pictureFiles reads the files beside the page (none for a page alone).
    [[nodiscard]] static TextBlocks parse(const QByteArray& bytes, const PictureFiles& pictureFiles = {});
    /// A chapter of a book, XHTML: read as XML when it is well-formed (so its
    /// own entities and declarations are understood), else as a web page.
    [[nodiscard]] static TextBlocks parseXhtml(const QByteArray& bytes, const PictureFiles& pictureFiles = {});
};
