#pragma once

#include <QString>

#include <optional>

/// @brief Recognises a line of a table of contents ("2.1 Rivers ....... 14")
/// (its page number after a dot leader, or set flush right: a tab)
/// and tidies it for arcing: the dot leader shrinks to an ellipsis, and the
/// section number stays with the title's first word and the page number
/// with its last (they are joined by no-break spaces).
class ContentsEntry {
public:
    /// The tidied entry, or nothing when line is not one.
    [[nodiscard]] static std::optional<QString> tidied(const QString& line);
};
