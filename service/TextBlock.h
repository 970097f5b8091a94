#pragma once

#include <QString>

#include <vector>

/// @brief One block of a document's text: a heading (level 1 to 6), a
/// paragraph, an item of a list (level: its depth, 1 for the outermost
/// list; its text begins with its bullet or number, unless it continues an
/// item) or code. A newline inside text is a line break the author asked
/// for; code keeps its lines and its spaces exactly.
struct TextBlock {
    enum class Role { Heading, Paragraph, ListItem, Code };

    Role role = Role::Paragraph;
    int level = 0;
    QString text;

    bool operator==(const TextBlock&) const = default;

    [[nodiscard]] static TextBlock heading(int level, QString text) { return {Role::Heading, level, std::move(text)}; }
    [[nodiscard]] static TextBlock paragraph(QString text) { return {Role::Paragraph, 0, std::move(text)}; }
    [[nodiscard]] static TextBlock listItem(int depth, QString text) { return {Role::ListItem, depth, std::move(text)}; }
    [[nodiscard]] static TextBlock code(QString text) { return {Role::Code, 0, std::move(text)}; }
};

using TextBlocks = std::vector<TextBlock>;
