#pragma once

#include <QString>

#include <vector>

/// @brief One block of a document's text: a heading (level 1 to 6) or a
/// paragraph. A newline inside text is a line break the author asked for.
struct TextBlock {
    enum class Role { Heading, Paragraph };

    Role role = Role::Paragraph;
    int level = 0;
    QString text;

    bool operator==(const TextBlock&) const = default;

    [[nodiscard]] static TextBlock heading(int level, QString text) { return {Role::Heading, level, std::move(text)}; }
    [[nodiscard]] static TextBlock paragraph(QString text) { return {Role::Paragraph, 0, std::move(text)}; }
};

using TextBlocks = std::vector<TextBlock>;
