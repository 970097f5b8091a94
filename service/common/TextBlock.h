#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

/// @brief One block of a document's text: a heading (level 1 to 6), a
/// paragraph, an item of a list (level: its depth, 1 for the outermost
/// list; its text begins with its bullet or number, unless it continues an
/// item), code, a table or a picture. A newline inside text is a line break
/// the author asked for; code keeps its lines and its spaces exactly; a
/// table's text is its rows, one a line, their cells apart by tabs (see
/// rows()); a picture's text is its alt text or caption, and its file's
/// bytes (JPEG, PNG, ...) are in picture.
struct TextBlock {
    enum class Role { Heading, Paragraph, ListItem, Code, Table, Picture };

    /// A link over text.mid(start, length): to the web, or (a target of
    /// '#' and a name) to the block that has that name among its anchors.
    struct Link {
        qsizetype start = 0;
        qsizetype length = 0;
        QString target;

        bool operator==(const Link&) const = default;
    };

    Role role = Role::Paragraph;
    int level = 0;
    QString text;
    std::vector<Link> links;
    /// The names links within the document go to this block by.
    QStringList anchors;
    QByteArray picture;
    /// The picture's pixels to the inch when set as large as it stood in its
    /// source (a figure drawn from a PDF page); 96, a screen's, for the rest.
    double pixelsPerInch = 96.0;
    /// Set when the picture shows its text itself (a figure's labels drawn
    /// from a PDF page): the text is its alternate text only, not drawn again.
    bool textInPicture = false;

    bool operator==(const TextBlock&) const = default;

    /// Links the first stretch of text at or after from that reads as
    /// words (whatever spaces stood between them in the source) to target;
    /// returns where that stretch ends, or from when there is none.
    qsizetype link(const QString& words, const QString& target, qsizetype from = 0)
    {
        const QString found = words.simplified();
        const qsizetype at = found.isEmpty() ? -1 : text.indexOf(found, from);
        if (at < 0)
            return from;
        links.push_back({at, found.size(), target});
        return at + found.size();
    }
    /// Links met while reading a block: their words and where they go, in the order they stand.
    using FoundLinks = std::vector<std::pair<QString, QString>>;
    /// Links each of found, in turn, over its words in the text.
    void link(const FoundLinks& found)
    {
        qsizetype from = 0;
        for (const auto& [words, target] : found)
            from = link(words, target, from);
    }
    /// A link to the web or to mail (a link within the document starts with '#').
    [[nodiscard]] static bool isWebLink(const QString& target)
    {
        for (const char* scheme : {"http://", "https://", "mailto:"}) {
            if (target.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
                return true;
        }
        return false;
    }

    [[nodiscard]] static TextBlock heading(int level, QString text) { return {Role::Heading, level, std::move(text)}; }
    [[nodiscard]] static TextBlock paragraph(QString text) { return {Role::Paragraph, 0, std::move(text)}; }
    [[nodiscard]] static TextBlock listItem(int depth, QString text) { return {Role::ListItem, depth, std::move(text)}; }
    [[nodiscard]] static TextBlock code(QString text) { return {Role::Code, 0, std::move(text)}; }
    [[nodiscard]] static TextBlock pictureOf(QByteArray bytes, QString altText)
    {
        return {Role::Picture, 0, altText.simplified(), {}, {}, std::move(bytes)};
    }
    /// A table of these rows of cells (each cell's text on one line); empty
    /// rows are left out, and a row keeps its empty cells in their columns.
    [[nodiscard]] static TextBlock table(const QList<QStringList>& rows)
    {
        QStringList lines;
        for (const QStringList& row : rows) {
            QStringList cells;
            bool empty = true;
            for (const QString& cell : row) {
                cells << cell.simplified();
                empty = empty && cells.back().isEmpty();
            }
            if (!empty)
                lines << cells.join(QLatin1Char('\t'));
        }
        return {Role::Table, 0, lines.join(QLatin1Char('\n'))};
    }
    /// A table's rows, each a list of its cells.
    [[nodiscard]] QList<QStringList> rows() const
    {
        QList<QStringList> out;
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out << line.split(QLatin1Char('\t'));
        return out;
    }
    /// The block of markup's text by what encloses it: code before a
    /// heading (level above 0), a heading before a list item (depth above 0).
    [[nodiscard]] static TextBlock enclosed(QString text, bool code, int headingLevel, int listDepth)
    {
        if (code)
            return TextBlock::code(std::move(text));
        if (headingLevel > 0)
            return heading(headingLevel, std::move(text));
        if (listDepth > 0)
            return listItem(listDepth, std::move(text));
        return paragraph(std::move(text));
    }
};

using TextBlocks = std::vector<TextBlock>;
