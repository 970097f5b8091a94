#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <memory>

/// @brief The service's working folder: uploads (and the PDFs made from
/// them) while a conversion runs, and the preview pictures it hands out.
///
/// Files are named by document id only, never by anything the client sent.
///
/// Several services may share one folder (replicas behind a proxy, on one
/// machine or on a network file system). Each marks its own uploads with a
/// tag and holds a lock on owners/<tag>.lock for as long as it runs; the
/// system drops that lock when the process ends, however it ends, so the
/// uploads of a tag whose lock can be taken were left by a service that died.
class DataDirectory {
public:
    enum class Preview { Original, Arced };

    explicit DataDirectory(QString root);

    /// Creates the folders and takes this service's owner lock; false when that fails.
    [[nodiscard]] bool prepare() const;
    [[nodiscard]] const QString& root() const { return m_root; }

    [[nodiscard]] QString uploadPath(const QString& id) const;
    [[nodiscard]] QString resultPath(const QString& id) const;
    [[nodiscard]] QString previewPath(const QString& id, Preview which) const;
    /// The preview's path below the public address: "/previews/<id>.original.png".
    [[nodiscard]] static QString previewRoute(const QString& id, Preview which);

    /// A new unguessable document id: 16 random bytes from the system's source, as hex.
    [[nodiscard]] static QString newId();
    /// True for text that has the form of a document id.
    [[nodiscard]] static bool isId(const QString& text);

    /// Whether a file can be made in the uploads folder now (tried with a
    /// small file of this service's own, removed at once).
    [[nodiscard]] bool canWrite() const;

    /// Deletes uploads, results and previews last changed before cutoff; returns how many.
    int removeOlderThan(const QDateTime& cutoff) const;
    /// Deletes the uploads and results that no running service owns: those
    /// left by a service that ended in the middle of a conversion. Returns how many.
    int removeUploads() const;

private:
    class OwnerLock;

    QString m_root;
    /// Shared by copies: one tag and one lock for this service's life.
    std::shared_ptr<OwnerLock> m_owner;
};
