#pragma once

#include "SourceHandle.h"

#include <QCoroTask>
#include <QString>

#include <optional>

/// @brief A file's size and SHA-256 digest, read in one streamed pass.
///
/// The file is never held in memory whole: it goes through OpenSSL in chunks,
/// so a 2 GB PDF costs a few hundred kilobytes.
struct FileDigest {
    /// Bytes read; 0 when the file could not be read to its end.
    qint64 sizeBytes = 0;
    /// 64 lower-case hexadecimal characters; none when nothing could be read.
    std::optional<QString> sha256;

    /// Reads source on a reading thread of its own.
    [[nodiscard]] static QCoro::Task<FileDigest> of(SourceHandle source);
    /// Reads source in the calling thread; only a regular file is read.
    [[nodiscard]] static FileDigest compute(const SourceHandle& source);

    bool operator==(const FileDigest&) const = default;
};
