#pragma once

#include "TextBlock.h"

#include <QString>
#include <QStringList>

/// @brief Footnotes and endnotes of a document: each is cited in the text
/// by its number in brackets where it was called, and read at the end in
/// the order of the calls.
class DocumentNotes {
public:
    /// Keeps the note's text and gives the mark that stands in the text.
    [[nodiscard]] QString cite(const QString& text);
    /// Adds the notes after the document's own blocks.
    void appendTo(TextBlocks& blocks) const;

private:
    QStringList m_notes;
};
