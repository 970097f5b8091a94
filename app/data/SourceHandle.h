#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

/// @brief A document the user handed over, opened for reading after a check
/// that never waits on what its path names.
///
/// Only a regular file is kept open. A folder, a pipe, a socket or a device is
/// recognised without reading from it: a pipe may never end and /dev/zero never
/// does. The kind is confirmed on the opened descriptor, so a path swapped for
/// something else between the check and the read is still read as what was
/// checked. Copies share the one descriptor, which closes with the last copy.
class SourceHandle {
public:
    enum class Kind {
        /// A regular file, open for reading.
        regular,
        folder,
        /// A pipe, a socket or a device.
        special,
        /// Nothing at that path.
        missing,
        /// There, but it cannot be opened (permissions, an I/O error).
        unreadable,
    };

    /// Checks and opens path in the calling thread. Never waits on a pipe or
    /// a device; it can only wait as long as the file system takes to answer.
    [[nodiscard]] static SourceHandle open(const QString& path);

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The size when the file was opened; 0 for every kind but regular.
    [[nodiscard]] qint64 sizeBytes() const { return m_sizeBytes; }
    /// The open descriptor of a regular file; -1 for every other kind.
    [[nodiscard]] int descriptor() const;

    bool operator==(const SourceHandle&) const = default;

private:
    class Descriptor;

    Kind m_kind = Kind::missing;
    qint64 m_sizeBytes = 0;
    std::shared_ptr<const Descriptor> m_descriptor;
};
