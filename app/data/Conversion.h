#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

/// @brief Kind of source document of a library entry; stored by member name.
enum class SourceType { pdf, word, text, image, pasted, ebook };

/// @brief State of a library entry's conversion; stored by member name.
enum class ConversionStatus { processing, ready, failed };

/// "pdf", "word", "text", "image", "pasted" or "ebook".
[[nodiscard]] QString sourceTypeName(SourceType type);
/// The member with exactly this name, or nothing.
[[nodiscard]] std::optional<SourceType> sourceTypeFromName(const QString& name);
/// "processing", "ready" or "failed".
[[nodiscard]] QString conversionStatusName(ConversionStatus status);
/// The member with exactly this name, or nothing.
[[nodiscard]] std::optional<ConversionStatus> conversionStatusFromName(const QString& name);

/// @brief One library entry: a converted document, its arced PDF on disk and
/// the texts its book shows. An immutable value.
struct Conversion {
    QString id;
    QString sourceHash;
    QString title;
    SourceType sourceType = SourceType::text;
    qint64 pageCount = 1;
    QDateTime createdAt;
    ConversionStatus status = ConversionStatus::ready;
    QString sizeLabel;
    QString arcTitle;
    QStringList arcLines;
    std::optional<QString> pdfPath;
    std::optional<QString> previewUrl;
    std::optional<QString> originalPreviewUrl;

    bool operator==(const Conversion&) const = default;
};
// Every member moves by its bytes, so a list of ten thousand grows by memmove.
Q_DECLARE_TYPEINFO(Conversion, Q_RELOCATABLE_TYPE);
