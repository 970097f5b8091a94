#pragma once

#include <QString>

#include <optional>

/// @brief What became of one file's conversion, as its card ends it.
struct ConversionOutcome {
    enum class Kind {
        /// The arced PDF is stored and the library holds its entry.
        done,
        /// The card ends failed: the service refused the file, no answer came,
        /// or the PDF or its entry could not be stored.
        failed,
    };

    Kind kind = Kind::failed;
    /// The file's card in the queue; empty when there was no queue to show it.
    QString fileId;
    /// done: the id of the library entry that holds the document; failed: the
    /// service's id of the document, when its refusal named one.
    std::optional<QString> documentId;
    /// The address of the original's preview the service gave, or nothing.
    std::optional<QString> previewUrl;
    /// failed: the words the card shows.
    std::optional<QString> failureReason;
    /// failed: what went wrong in the program's own words (the logged cause).
    QString cause;

    bool operator==(const ConversionOutcome&) const = default;
};
