#pragma once

#include <QByteArray>
#include <QString>

/// @brief Replaces a whole file so that it ends up either holding all of the
/// new bytes or exactly what it held before.
///
/// The bytes go to a temporary file beside the target, private to its owner
/// (0600); every step is checked, the flush of Qt's write buffer and the sync
/// to the disk included, before the temporary file is renamed over the target.
/// A full disk therefore never leaves an empty or cut-off file behind. The
/// folder is created, private (0700), when it is missing. Blocks on the disk:
/// call it on a worker.
class AtomicFileWriter {
public:
    /// How a write ended.
    enum class Outcome {
        written,  ///< the file holds the new bytes
        diskFull, ///< no space left: the old file is unchanged
        failed,   ///< any other failure: the old file is unchanged
    };

    /// Replaces the content of path with bytes.
    [[nodiscard]] static Outcome write(const QString& path, const QByteArray& bytes);
};
