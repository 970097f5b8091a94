#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

/// @brief A file's size and SHA-256 digest, read in one streamed pass.
///
/// The file is never held in memory whole: it goes through OpenSSL in chunks,
/// so a 2 GB PDF costs a few megabytes.
struct FileDigest {
    /// Bytes read; 0 when the file could not be read to its end.
    qint64 sizeBytes = 0;
    /// 64 lower-case hexadecimal characters; none when nothing could be read.
    std::optional<QString> sha256;

    /// Reads path on a worker thread.
    [[nodiscard]] static QCoro::Task<FileDigest> of(QString path);
    /// Reads path in the calling thread.
    [[nodiscard]] static FileDigest compute(const QString& path);

    bool operator==(const FileDigest&) const = default;
};
