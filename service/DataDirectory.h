#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>

/// @brief The service's working folder: uploads (and the PDFs made from
/// them) while a conversion runs, and the preview pictures it hands out.
///
/// Files are named by document id only, never by anything the client sent.
class DataDirectory {
public:
    enum class Preview { Original, Arced };

    explicit DataDirectory(QString root);

    /// Creates the folders; false when that fails.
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

    /// Deletes uploads, results and previews last changed before cutoff; returns how many.
    int removeOlderThan(const QDateTime& cutoff) const;
    /// Deletes every upload and result: at start, those left by a service
    /// that ended in the middle of a conversion. Returns how many.
    int removeUploads() const;

private:
    QString m_root;
};
