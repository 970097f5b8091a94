/*
 * Mirrors a queue's file list in rows and turns the difference between the old and the new list
 * into small model changes. A published queue state, a changed library or a new limit leads to
 * sync, which builds the wanted rows with rowFor, drops the rows that are gone, then updates or
 * inserts from front to back. Views read the result through data. Rows are matched by file id, so
 * ids must be distinct within the queue.
 */
#include "QueuedFileListModel.h"

#include "CardTarget.h"
#include "LibraryRepository.h"
#include "UploadQueueCubit.h"

#include <QSet>

QueuedFileListModel::QueuedFileListModel(QObject* parent)
    : QAbstractListModel(parent)
{
    // Null selects the shared library, so the model follows its entry changes before a caller sets
    // another one.
    setLibrary(nullptr);
}

void QueuedFileListModel::setCubit(UploadQueueCubit* cubit)
{
    if (cubit == m_cubit)
        return;
    if (m_cubit)
        disconnect(m_cubit, nullptr, this, nullptr);
    m_cubit = cubit;
    if (m_cubit) {
        connect(m_cubit, &UploadQueueCubit::stateChanged, this, &QueuedFileListModel::sync);
        // The QPointer is already null when destroyed is emitted, so sync then sees no queue and
        // empties the rows.
        connect(m_cubit, &QObject::destroyed, this, &QueuedFileListModel::sync);
    }
    sync();
    emit cubitChanged();
}

void QueuedFileListModel::setLimit(int limit)
{
    if (limit == m_limit)
        return;
    m_limit = limit;
    sync();
    emit limitChanged();
}

void QueuedFileListModel::setLibrary(LibraryRepository* library)
{
    if (m_library)
        disconnect(m_library, nullptr, this, nullptr);
    m_library = library ? library : &LibraryRepository::instance();
    // A library entry that appears or goes changes what a done card opens.
    connect(m_library, &LibraryRepository::entriesChanged, this, &QueuedFileListModel::sync);
    sync();
}

LibraryRepository& QueuedFileListModel::library() const
{
    return m_library ? *m_library : LibraryRepository::instance();
}

QueuedFileListModel::Row QueuedFileListModel::rowFor(const QueuedFile& file) const
{
    // A file can be openable with an empty path: the target may carry no entry, or its entry no
    // PDF.
    const std::optional<CardTarget> target = CardTarget::of(file, library());
    return Row{file, target.has_value(), target && target->entry ? target->entry->pdfPath.value_or(QString()) : QString()};
}

void QueuedFileListModel::sync()
{
    QList<QueuedFile> files = m_cubit ? m_cubit->state() : QList<QueuedFile>();
    // Keeps the tail, where the newest files are: with a limit of 3 and 5 files, mid(2) leaves the
    // last three.
    if (m_limit > 0 && files.size() > m_limit)
        files = files.mid(files.size() - m_limit);
    QList<Row> target;
    target.reserve(files.size());
    QSet<QString> targetIds;
    for (const QueuedFile& file : std::as_const(files)) {
        target.append(rowFor(file));
        targetIds.insert(file.id);
    }
    const qsizetype before = m_rows.size();

    // Goes backwards, so a removal does not shift the rows still to be checked.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (targetIds.contains(m_rows.at(i).file.id))
            continue;
        beginRemoveRows({}, static_cast<int>(i), static_cast<int>(i));
        m_rows.removeAt(i);
        endRemoveRows();
    }

    // After the removals each remaining row has its id in target. From [a, b] to [a, b, c] the
    // first two match and c is inserted at 2; from [a, b] to [b, a] index 0 finds b further on and
    // the model is reset.
    for (qsizetype i = 0; i < target.size(); ++i) {
        const Row& wanted = target.at(i);
        if (i < m_rows.size() && m_rows.at(i).file.id == wanted.file.id) {
            if (!(m_rows.at(i) == wanted)) {
                m_rows[i] = wanted;
                const QModelIndex changed = index(static_cast<int>(i));
                emit dataChanged(changed, changed);
            }
            continue;
        }
        const bool movedFromLater = std::any_of(m_rows.cbegin() + i, m_rows.cend(),
                                                [&wanted](const Row& row) { return row.file.id == wanted.file.id; });
        if (movedFromLater) {
            // Queues only append and remove, so this is a new order altogether.
            beginResetModel();
            m_rows = target;
            endResetModel();
            break;
        }
        beginInsertRows({}, static_cast<int>(i), static_cast<int>(i));
        m_rows.insert(i, wanted);
        endInsertRows();
    }
    // A limited list can lose its oldest row and gain a new one in the same pass; the count is
    // then unchanged and no signal goes out.
    if (m_rows.size() != before)
        emit countChanged();
}

int QueuedFileListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is itself a row and has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant QueuedFileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    const QueuedFile& file = row.file;
    switch (role) {
    case FileIdRole:
        return file.id;
    case NameRole:
        return file.name;
    case PathRole:
        return file.path;
    case SizeLabelRole:
        return file.sizeLabel();
    case TypeLabelRole:
        return file.typeLabel();
    case StatusRole:
        return statusName(file.status);
    case PreviewUrlRole:
        return file.previewUrl.value_or(QString());
    case DocumentIdRole:
        return file.documentId.value_or(QString());
    case OpenableRole:
        return row.openable;
    case PdfPathRole:
        return row.pdfPath;
    default:
        return {};
    }
}

QHash<int, QByteArray> QueuedFileListModel::roleNames() const
{
    return {
        {FileIdRole, "fileId"},       {NameRole, "name"},
        {PathRole, "path"},           {SizeLabelRole, "sizeLabel"},
        {TypeLabelRole, "typeLabel"}, {StatusRole, "status"},
        {PreviewUrlRole, "previewUrl"}, {DocumentIdRole, "documentId"},
        {OpenableRole, "openable"},   {PdfPathRole, "pdfPath"},
    };
}
