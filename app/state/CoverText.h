#pragma once

#include <QString>
#include <QStringList>

/// @brief The texts of a book's text cover: its title without the file
/// extension, and up to three of the document's lines, each cut short.
class CoverText {
public:
    /// Longest cover title, in characters, before it is cut.
    static constexpr int kTitleLength = 20;
    /// Longest cover line, in characters, before it is cut.
    static constexpr int kLineLength = 26;
    /// How many of the document's lines the cover shows.
    static constexpr int kLineCount = 3;

    /// title without its extension (a name whose only dot leads keeps it), cut at kTitleLength.
    [[nodiscard]] static QString coverTitle(const QString& title);
    /// The first kLineCount lines, each cut at kLineLength.
    [[nodiscard]] static QStringList coverLines(const QStringList& lines);
    /// text itself when it has at most length characters; otherwise its first
    /// length characters without trailing white space, followed by "…".
    [[nodiscard]] static QString cut(const QString& text, int length);
};
