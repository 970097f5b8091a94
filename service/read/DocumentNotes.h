#pragma once

#include "TextBlock.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

/// @brief Footnotes and endnotes of a document: each is cited in the text
/// by its number in brackets where it was called, and read at the end in
/// the order of the calls.
class DocumentNotes {
public:
    /// The mark that stands in the text for the note known by key (an empty
    /// key: a note of its own). The note is read with `read` and kept when
    /// it is first cited only: cited again, or from inside itself, it keeps
    /// its number and is not read again. A note cited from inside a note is
    /// read after it, not within it, so chains of notes never nest.
    [[nodiscard]] QString cite(const QString& key, const std::function<QString()>& read);
    /// Adds the notes after the document's own blocks.
    void appendTo(TextBlocks& blocks) const;

private:
    QStringList m_notes;
    QHash<QString, qsizetype> m_numbers;
    std::vector<std::pair<qsizetype, std::function<QString()>>> m_waiting;
    bool m_reading = false;
};
