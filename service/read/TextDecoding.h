#pragma once

#include <QByteArray>
#include <QString>

/// @brief Turns the bytes of a text file into text: a byte order mark
/// decides when present, then UTF-8; other files (older single-byte code
/// pages such as Windows-1251, UTF-16 without a mark) are told by ICU's
/// charset detector, and Windows-1252 is taken when it cannot tell.
class TextDecoding {
public:
    [[nodiscard]] static QString decode(const QByteArray& bytes);
    /// Collapses every run of white space to one space and trims the ends,
    /// line by line: a newline is a line break the author asked for and stays.
    [[nodiscard]] static QString collapseSpaces(const QString& text);
    /// Appends a wrapped line to a paragraph: joins a word hyphenated across
    /// the break, else puts one space between.
    static void appendLine(QString& paragraph, const QString& line);
};
