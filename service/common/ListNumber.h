#pragma once

#include <QChar>
#include <QString>

/// @brief Writes the number of a list item in its list's style: '1' for
/// 1, 2, 3; 'a' and 'A' for letters; 'i' and 'I' for Roman numerals.
class ListNumber {
public:
    [[nodiscard]] static QString format(int value, QChar style);
    /// The length of the bullet ("\u2022", "\u25E6", "-", ...) or number
    /// ("3.", "b)", "(iv)", "2.1.") that text begins with, with the spaces
    /// after it; 0 when it begins with none, or with nothing after it.
    [[nodiscard]] static qsizetype markerLength(const QString& text);
};
