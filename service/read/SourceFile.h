#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

/// @brief Reads an uploaded file whole, refusing one over a size limit.
class SourceFile {
public:
    /// Throws ServiceFailure (422) when larger than maxBytes, 500 when unreadable.
    [[nodiscard]] static QByteArray readAll(const QString& path, std::int64_t maxBytes);
    /// The plain-words refusal of a PDF with more pages than the service reads at once.
    [[nodiscard]] static QString tooLongMessage();
};
