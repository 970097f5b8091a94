/*
 * Carries a received PDF from a temporary file to its final name and deletes what is no longer
 * wanted. createIncoming() makes the temporary file, store() marks it pending and renames it into
 * place, and settle() drops the mark once the library entry exists; a mark that outlives its run
 * tells cleanUp() what to look at. The coroutines hand their disk work to runInBackground as jobs
 * that own copies of their inputs, so the jobs share nothing but the mutex-guarded registry. That
 * registry knows only the current run; earlier runs are judged by marks, file times and the paths
 * the caller passes in.
 */
#include "ArcFolder.h"

#include "Background.h"
#include "SupportDirectory.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr QFileDevice::Permissions kPrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kShared = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                             | QFileDevice::ReadOther | QFileDevice::WriteOther
                                             | QFileDevice::ExeOther;

const QString kPendingSuffix = QStringLiteral(".pending");
// The leading dot hides these files on Unix, which is why cleanUp() lists with QDir::Hidden.
const QString kIncomingPrefix = QStringLiteral(".incoming-");
const QString kIncomingSuffix = QStringLiteral(".part");

/// What this run is doing in arcs folders, shared by the window's thread, the
/// upload thread and the workers: which document holds each PDF it stored
/// (by source digest), and which temporary files are being written.
struct Registry {
    // Guards both containers. It is not recursive, so discard() must not be called while it is
    // held.
    QMutex mutex;
    // Absolute PDF path to source digest. An entry stays after settle(), and only remove() or a
    // failed first store() takes it out.
    QHash<QString, QString> owners;
    // Absolute paths of temporary files from createIncoming() until they are stored or discarded;
    // cleanUp() leaves these alone.
    QSet<QString> incoming;
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

bool isPlainByte(char c, bool allowDot)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           (allowDot && c == '.');
}

// Works on UTF-8 bytes, so a letter outside ASCII makes the whole id go through the encoding.
bool isPlainName(const QByteArray& id)
{
    if (id.isEmpty() || id == "." || id == "..")
        return false;
    return std::all_of(id.cbegin(), id.cend(), [](char c) { return isPlainByte(c, true); });
}

QString rootOf(const QString& supportDirectory)
{
    return supportDirectory.isEmpty() ? SupportDirectory::path() : supportDirectory;
}

/// Makes arcs/ under root: 0700 when new; an existing one loses what group
/// and others may do, and keeps what its owner may.
QString ensureFolderUnder(const QString& root)
{
    if (root.isEmpty())
        return {};
    const QString path = QDir(root).absoluteFilePath(QString::fromLatin1(ArcFolder::kFolderName));
    const QFileInfo info(path);
    if (!info.exists()) {
        if (!QDir().mkpath(path) || !QFile::setPermissions(path, kPrivateFolder))
            return {};
    } else if (!info.isDir()) {
        // Something other than a folder has the name; it is left untouched and the caller gets an
        // empty path.
        return {};
    } else if (info.permissions() & kShared) {
        QFile::setPermissions(path, info.permissions() & ~kShared);
    }
    return path;
}

// The mark goes last, so a pending PDF whose removal is cut short is still found by cleanUp().
void removePdfFiles(const QString& pdfPath)
{
    QFile::remove(pdfPath);
    QFile::remove(ArcFolder::previewPathFor(pdfPath, ArcFolder::Preview::arced));
    QFile::remove(ArcFolder::previewPathFor(pdfPath, ArcFolder::Preview::original));
    QFile::remove(pdfPath + kPendingSuffix);
}

// QFile::rename refuses an existing target, while std::filesystem::rename replaces it, which a
// newer arc of the same document needs. Both paths lie in the arcs folder, so no copy between file
// systems is involved.
bool renameOver(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
    return !error;
}

} // namespace

ArcFolder::ArcFolder(QString supportDirectory)
    : m_supportDirectory(std::move(supportDirectory))
{
}

QString ArcFolder::root() const
{
    return rootOf(m_supportDirectory);
}

QString ArcFolder::fileNameFor(const QString& documentId)
{
    const QByteArray id = documentId.toUtf8();
    if (isPlainName(id))
        return documentId + QStringLiteral(".pdf");
    // "%" and "." are encoded too, so an encoded name never equals a plain one
    // and never starts a hidden or parent segment.
    QByteArray encoded;
    // The id "a.b/c" has a slash and is therefore encoded: its dot becomes %2E and its slash %2F,
    // giving "a%2Eb%2Fc.pdf". The cast to unsigned char keeps bytes above 0x7F from turning
    // negative where char is signed, and the padding keeps two digits, so a line feed becomes %0A.
    for (const char c : id) {
        if (isPlainByte(c, false))
            encoded += c;
        else
            encoded += '%' + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0').toUpper();
    }
    return QString::fromLatin1(encoded) + QStringLiteral(".pdf");
}

QString ArcFolder::previewPathFor(const QString& pdfPath, Preview which)
{
    if (!pdfPath.endsWith(QLatin1String(".pdf")))
        return {};
    // ".arced.png" and ".original.png" end differently from ".pdf" and from
    // each other, so no id's preview can fall on another id's file.
    const QString base = pdfPath.chopped(4);
    return base + (which == Preview::arced ? QStringLiteral(".arced.png") : QStringLiteral(".original.png"));
}

QString ArcFolder::ensureFolder() const
{
    return ensureFolderUnder(root());
}

std::unique_ptr<QFile> ArcFolder::createIncoming() const
{
    const QString folder = ensureFolder();
    if (folder.isEmpty())
        return nullptr;
    auto file = std::make_unique<QTemporaryFile>(QDir(folder).filePath(kIncomingPrefix + QStringLiteral("XXXXXX")
                                                                       + kIncomingSuffix));
    // The file has to outlive this object, because store() moves it by path later.
    file->setAutoRemove(false);
    if (!file->open())
        return nullptr;
    {
        // The final name is known only after open() has replaced the X's. The block releases the
        // mutex before discard() below may take it again.
        QMutexLocker lock(&registry().mutex);
        registry().incoming.insert(file->fileName());
    }
    if (!file->setPermissions(kPrivateFile)) {
        discard(file->fileName());
        return nullptr;
    }
    return file;
}

void ArcFolder::discard(const QString& incomingPath)
{
    QFile::remove(incomingPath);
    QMutexLocker lock(&registry().mutex);
    registry().incoming.remove(incomingPath);
}

QCoro::Task<ArcFolder::Placed> ArcFolder::store(QString documentId, QString receivedFile, QString sourceHash,
                                                std::optional<QString> libraryHolder) const
{
    // The job copies the support directory instead of capturing this, so it does not depend on the
    // ArcFolder still existing when it runs.
    auto job = [supportDirectory = m_supportDirectory, name = fileNameFor(documentId),
                received = std::move(receivedFile), hash = std::move(sourceHash),
                holder = std::move(libraryHolder)]() -> Placed {
        const QString folder = ensureFolderUnder(rootOf(supportDirectory));
        if (folder.isEmpty()) {
            discard(received);
            return {std::nullopt, Refusal::unwritable};
        }
        const QString path = QDir(folder).filePath(name);

        // A document's PDF is replaced only by a newer arc of the same
        // document; the library keeps one entry per digest the same way.
        std::optional<QString> earlierOwner;
        {
            // Checking the owner and claiming the path happen under one lock, so two stores for
            // the same id cannot both find it free.
            QMutexLocker lock(&registry().mutex);
            const auto owner = registry().owners.constFind(path);
            if (owner != registry().owners.constEnd())
                earlierOwner = *owner;
            // The registry covers PDFs stored in this run, holder those the library already lists.
            // If abc.pdf belongs to digest A, a store with digest B is refused by either one,
            // while digest A again may replace the file.
            if ((earlierOwner && *earlierOwner != hash) || (holder && *holder != hash)) {
                // discard() locks the same mutex, so it must be free first.
                lock.unlock();
                discard(received);
                return {std::nullopt, Refusal::idTaken};
            }
            registry().owners.insert(path, hash);
        }

        // The mark is on disk before the PDF gets its final name. In the reverse order, a run
        // ending between the two steps would leave an unrecorded PDF that cleanUp() could not
        // recognise.
        QFile pending(path + kPendingSuffix);
        const bool marked = pending.open(QIODevice::WriteOnly) && pending.setPermissions(kPrivateFile)
                            && pending.flush();
        pending.close();
        if (marked && renameOver(received, path)) {
            QMutexLocker lock(&registry().mutex);
            registry().incoming.remove(received);
            return {path, Refusal::none};
        }
        QFile::remove(pending.fileName());
        discard(received);
        QMutexLocker lock(&registry().mutex);
        // Only a claim made by this call is withdrawn; with an earlier owner the previous PDF is
        // still in place and stays protected.
        if (!earlierOwner)
            registry().owners.remove(path);
        return {std::nullopt, Refusal::unwritable};
    };
    co_return co_await runInBackground(std::move(job));
}

QCoro::Task<bool> ArcFolder::storePreview(QString documentId, Preview which, QByteArray picture) const
{
    auto job = [supportDirectory = m_supportDirectory, name = fileNameFor(documentId), which,
                picture = std::move(picture)]() -> bool {
        QBuffer source;
        source.setData(picture);
        QImageReader reader(&source);
        // Decoding comes before the folder is touched, so data that is not a picture leaves
        // nothing on disk.
        const QImage image = reader.read();
        if (image.isNull())
            return false;
        const QString folder = ensureFolderUnder(rootOf(supportDirectory));
        if (folder.isEmpty())
            return false;
        // QSaveFile writes to a temporary file and takes the final name only in commit(), so a
        // failure on the way keeps an earlier preview intact.
        QSaveFile file(previewPathFor(QDir(folder).filePath(name), which));
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kPrivateFile))
            return false;
        QImageWriter writer(&file, "png");
        // The write shows a full disk only when the buffer is flushed: both are checked before the rename.
        return writer.write(image) && file.flush() && file.commit();
    };
    co_return co_await runInBackground(std::move(job));
}

QCoro::Task<void> ArcFolder::settle(QString documentId) const
{
    // Builds the path without creating the folder; if the mark is already gone, nothing happens.
    auto job = [supportDirectory = m_supportDirectory, name = fileNameFor(documentId)] {
        const QString root = rootOf(supportDirectory);
        if (!root.isEmpty())
            QFile::remove(QDir(root).filePath(QString::fromLatin1(kFolderName) + QLatin1Char('/') + name
                                              + kPendingSuffix));
    };
    co_await runInBackground(std::move(job));
}

QCoro::Task<void> ArcFolder::remove(QStringList pdfPaths)
{
    if (pdfPaths.isEmpty())
        co_return;
    auto job = [paths = std::move(pdfPaths)] {
        for (const QString& path : paths) {
            removePdfFiles(path);
            QMutexLocker lock(&registry().mutex);
            // The key must be spelled as store() built it, an absolute path, or the claim stays
            // behind.
            registry().owners.remove(path);
        }
    };
    co_await runInBackground(std::move(job));
}

QCoro::Task<QStringList> ArcFolder::cleanUp(QStringList recordedPaths, QDateTime startedBefore) const
{
    auto job = [supportDirectory = m_supportDirectory, recordedPaths = std::move(recordedPaths),
                startedBefore]() -> QStringList {
        const QString root = rootOf(supportDirectory);
        if (root.isEmpty())
            return {};
        // Unlike the writing methods, this does not create a missing folder, since there would be
        // nothing to clean.
        const QDir folder(QDir(root).absoluteFilePath(QString::fromLatin1(kFolderName)));
        if (!folder.exists())
            return {};
        QSet<QString> recorded;
        // Made absolute because they are compared with absolute paths from the folder listing.
        for (const QString& path : recordedPaths)
            recorded.insert(QFileInfo(path).absoluteFilePath());

        QStringList removed;
        const auto entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        // Held for the whole loop, so store() cannot claim a path between the check of owners and
        // the deletion.
        QMutexLocker lock(&registry().mutex);
        for (const QFileInfo& entry : entries) {
            // Whatever changed since this run began may belong to a conversion in flight.
            if (entry.lastModified() >= startedBefore)
                continue;
            const QString path = entry.absoluteFilePath();
            const QString name = entry.fileName();
            if (name.startsWith(kIncomingPrefix) && name.endsWith(kIncomingSuffix)) {
                if (!registry().incoming.contains(path) && QFile::remove(path))
                    removed << path;
                continue;
            }
            // Finished PDFs and previews carry no mark and are skipped here, even when no library
            // entry names them.
            if (!name.endsWith(QLatin1String(".pdf") + kPendingSuffix))
                continue;
            // Cuts the suffix only: "abc.pdf.pending" gives "abc.pdf", the form used as key in
            // owners and recorded.
            const QString pdf = path.chopped(kPendingSuffix.size());
            // This run has stored or is storing that PDF, so the mark is still in use.
            if (registry().owners.contains(pdf))
                continue;
            if (recorded.contains(pdf)) {
                // The entry was written; only the mark was left behind.
                QFile::remove(path);
                continue;
            }
            for (const QString& file : {pdf, previewPathFor(pdf, Preview::arced), previewPathFor(pdf, Preview::original)}) {
                if (QFile::remove(file))
                    removed << file;
            }
            // Removed after the files it stands for, so an interrupted clean-up can resume at the
            // next start. The mark itself is not reported.
            QFile::remove(path);
        }
        return removed;
    };
    co_return co_await runInBackground(std::move(job));
}
