/*
 * Keeps the upload queue as a list that is replaced rather than edited in place. Adding, updating
 * and removing each build a changed copy of m_state and hand it to publish(), the one place that
 * assigns the list and emits stateChanged. Ids come from a counter that is never reset.
 */
#include "UploadQueueCubit.h"

#include <algorithm>

namespace {
// Done files make way once the queue holds this many.
constexpr qsizetype kTrimFrom = 3;
} // namespace

UploadQueueCubit::UploadQueueCubit(QObject* parent)
    : QObject(parent)
{
}

QString UploadQueueCubit::nextId()
{
    // Post-increment: the first id is "file-0".
    return QStringLiteral("file-") + QString::number(m_counter++);
}

void UploadQueueCubit::publish(QList<QueuedFile> next)
{
    // A change with no effect, such as an unknown id, compares equal here and signals nothing.
    // After close() the new list is dropped, so addFile() still returns an id but file() won't
    // find it.
    if (m_closed || next == m_state)
        return;
    m_state = std::move(next);
    emit stateChanged();
}

QString UploadQueueCubit::addFile(const QString& name, const QString& path, qint64 sizeBytes)
{
    const QString id = nextId();
    QList<QueuedFile> next;
    next.reserve(m_state.size() + 1);
    // The size is taken before the new file is appended: two done files both stay and the queue
    // grows to three, while done, processing, done becomes processing plus the new file.
    const bool trim = m_state.size() >= kTrimFrom;
    for (const QueuedFile& file : m_state) {
        if (!trim || file.status != QueuedFileStatus::done)
            next.append(file);
    }
    next.append(QueuedFile{id, path, name, sizeBytes, QueuedFileStatus::processing, std::nullopt, std::nullopt,
                           std::nullopt});
    publish(std::move(next));
    return id;
}

void UploadQueueCubit::updateStatus(const QString& id, QueuedFileStatus status, std::optional<QString> previewUrl,
                                    std::optional<QString> documentId, std::optional<QString> failureReason)
{
    QList<QueuedFile> next = m_state;
    for (QueuedFile& file : next) {
        if (file.id != id)
            continue;
        file.status = status;
        if (previewUrl)
            file.previewUrl = previewUrl;
        if (documentId)
            file.documentId = documentId;
        if (failureReason)
            file.failureReason = failureReason;
    }
    publish(std::move(next));
}

void UploadQueueCubit::remove(const QString& id)
{
    QList<QueuedFile> next = m_state;
    next.removeIf([&id](const QueuedFile& file) { return file.id == id; });
    publish(std::move(next));
}

void UploadQueueCubit::clear()
{
    publish({});
}

void UploadQueueCubit::close()
{
    m_closed = true;
}

std::optional<QueuedFile> UploadQueueCubit::file(const QString& id) const
{
    const auto it = std::find_if(m_state.cbegin(), m_state.cend(), [&id](const QueuedFile& f) { return f.id == id; });
    if (it == m_state.cend())
        return std::nullopt;
    return *it;
}
