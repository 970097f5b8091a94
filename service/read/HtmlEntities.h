#pragma once

#include <QString>
#include <QStringView>

/// @brief Decodes one character reference such as "&amp;", "&#233;" or
/// "&#x1F600;" to its text; an unknown one is kept as written.
class HtmlEntities {
public:
    [[nodiscard]] static QString decode(QStringView reference);
};
