#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QFile;

/// @brief The arcs folder of the support directory, where each arced PDF is
/// kept as <document id>.pdf, with its two preview pictures beside it, and the
/// one place that writes and deletes files there.
///
/// The id comes from the network, so only a plain name (letters, digits, "-",
/// "_" and ".", but not "." or ".." alone) is used as it is; any other id is
/// percent-encoded byte by byte, which keeps every file inside the folder and
/// two different ids on two different files. The folder is private to the
/// user (0700) and so is every file in it (0600), whatever the umask.
///
/// A PDF arrives in a temporary file of the folder and is moved into place
/// whole. Until its library entry exists it is marked pending, so that a run
/// ended in between leaves nothing behind after the next start's clean-up.
class ArcFolder {
public:
    enum class Preview { arced, original };

    /// Why a received PDF was not put in place.
    enum class Refusal {
        none,
        /// The folder or the file could not be written (a full disk, no rights).
        unwritable,
        /// Another document already holds this document id and its file.
        idTaken,
    };

    /// The outcome of store(): the PDF's path, or why there is none.
    struct Placed {
        std::optional<QString> path;
        Refusal refusal = Refusal::none;

        bool operator==(const Placed&) const = default;
    };

    /// @param supportDirectory the folder that holds arcs/; empty asks the
    ///        support directory when a file is written.
    explicit ArcFolder(QString supportDirectory = {});

    /// The file name for a document id: "abc123.pdf" for abc123, "a%2Fb.pdf" for a/b.
    [[nodiscard]] static QString fileNameFor(const QString& documentId);
    /// Where a stored preview of the PDF at pdfPath lies: abc.pdf gives
    /// abc.arced.png or abc.original.png beside it; empty for a path that is not a PDF's.
    [[nodiscard]] static QString previewPathFor(const QString& pdfPath, Preview which);

    /// The arcs folder, made when missing; its absolute path, or empty when
    /// it cannot be made. Blocks: call it on a worker.
    [[nodiscard]] QString ensureFolder() const;
    /// A new, empty temporary file in the folder (0600), open for writing and
    /// left on disk for store() or discard(); nullptr when it cannot be made. Blocks.
    [[nodiscard]] std::unique_ptr<QFile> createIncoming() const;
    /// Deletes a temporary file that createIncoming() made. Blocks.
    static void discard(const QString& incomingPath);

    /// Moves the received PDF into place as the document's file, replacing
    /// only a file of the same document (same sourceHash). libraryHolder is the
    /// source digest of the library entry that has this id already, if any.
    /// The received file is gone afterwards, stored or not.
    [[nodiscard]] QCoro::Task<Placed> store(QString documentId, QString receivedFile, QString sourceHash,
                                            std::optional<QString> libraryHolder) const;
    /// Keeps a preview picture beside the document's PDF (decoded and written
    /// again as PNG); false when it is not a picture or cannot be written.
    [[nodiscard]] QCoro::Task<bool> storePreview(QString documentId, Preview which, QByteArray picture) const;
    /// The document's library entry exists: its PDF is no longer pending.
    [[nodiscard]] QCoro::Task<void> settle(QString documentId) const;

    /// Deletes these PDFs with their previews; a file that cannot be deleted is left alone.
    [[nodiscard]] static QCoro::Task<void> remove(QStringList pdfPaths);

    /// Deletes what an earlier run left half done: pending PDFs that no
    /// library entry names (recordedPaths), with their previews, and
    /// temporary files; only files last changed before startedBefore and not
    /// in use by this run. Yields the deleted files' paths.
    [[nodiscard]] QCoro::Task<QStringList> cleanUp(QStringList recordedPaths, QDateTime startedBefore) const;

    static constexpr const char* kFolderName = "arcs";

private:
    [[nodiscard]] QString root() const;

    QString m_supportDirectory;
};
