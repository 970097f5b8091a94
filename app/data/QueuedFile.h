#pragma once

#include <QString>

#include <optional>

/// @brief Progress of one queued file; the order of the members is the order
/// of the card's states (a file only moves forward from processing).
enum class QueuedFileStatus { processing, done, failed };

/// The text QML and tests name a status by: "processing", "done" or "failed".
[[nodiscard]] QString statusName(QueuedFileStatus status);

/// @brief One file handed to the upload screen, with its conversion progress.
/// An immutable value: changes make a new copy.
struct QueuedFile {
    QString id;
    QString path;
    QString name;
    qint64 sizeBytes = 0;
    QueuedFileStatus status = QueuedFileStatus::processing;
    std::optional<QString> previewUrl;
    std::optional<QString> documentId;
    /// Why the conversion failed, in plain words (the service's own message or
    /// a local fault); none while it runs, when it succeeded, or when unknown.
    std::optional<QString> failureReason;

    /// "0 B", "1.5 KB", "10 KB", "1.0 MB": the size as the card's meta line shows it.
    [[nodiscard]] QString sizeLabel() const { return sizeLabelFor(sizeBytes); }
    /// "PDF" for report.final.pdf, "FILE" without an extension.
    [[nodiscard]] QString typeLabel() const;

    /// The label for a size in bytes; halves round away from zero.
    [[nodiscard]] static QString sizeLabelFor(qint64 sizeBytes);

    bool operator==(const QueuedFile&) const = default;
};
