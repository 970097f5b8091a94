#pragma once

#include <QChar>
#include <QString>

/// @brief Writes the number of a list item in its list's style: '1' for
/// 1, 2, 3; 'a' and 'A' for letters; 'i' and 'I' for Roman numerals.
class ListNumber {
public:
    [[nodiscard]] static QString format(int value, QChar style);
};
