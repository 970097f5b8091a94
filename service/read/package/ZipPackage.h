#pragma once

#include "DocumentKind.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

struct zip;

/// @brief A document packed in a ZIP container (Word, OpenDocument, EPUB),
/// read with libzip straight from the upload: nothing is unpacked to disk,
/// and every entry is read under a size cap, whatever its header claims.
class ZipPackage {
public:
    /// Opens the upload at path as a document of kind. Throws ServiceFailure
    /// (422) when it is no ZIP, is damaged, is encrypted, holds too many
    /// entries or an entry whose name leaves the package.
    ZipPackage(const QString& path, DocumentKind kind);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    [[nodiscard]] bool contains(const QString& name) const;
    /// The entry's bytes, or none when there is no such entry. Throws
    /// ServiceFailure when it unpacks beyond the bounds or cannot be read.
    [[nodiscard]] std::optional<QByteArray> read(const QString& name);
    /// The entry's bytes; an entry the format needs but is missing means the
    /// file is not the kind it claims.
    [[nodiscard]] QByteArray require(const QString& name);

    /// The entry a reference inside entry `from` points to: relative to from's
    /// folder, or from the root when it starts with '/'; percent escapes
    /// decoded, fragment dropped. None when it climbs out of the package.
    [[nodiscard]] static std::optional<QString> resolve(const QString& from, const QString& reference);

    /// The refusal of a file that is not the kind its name claims.
    [[nodiscard]] QString notThisKind() const;
    /// The refusal of a document locked with a password.
    [[nodiscard]] static QString passwordMessage();
    /// The refusal of a document that names places outside itself.
    [[nodiscard]] static QString outsideMessage();
    /// The refusal of a document whose container or parts are broken.
    [[nodiscard]] static QString damagedMessage();

private:
    [[nodiscard]] std::optional<std::int64_t> indexOf(const QString& name) const;

    zip* m_archive = nullptr;
    DocumentKind m_kind;
    std::int64_t m_unpacked = 0;
};
