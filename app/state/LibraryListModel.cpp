/*
 * Keeps a copy of the repository's entries and serves it to QML by role. Loading and deleting are
 * coroutines: load() fetches, then swaps the list inside a model reset, and remove() deletes the
 * entries, then their files, and ends by calling load(). Both check after waiting that the model
 * still exists before they touch its members.
 */
#include "LibraryListModel.h"

#include "ArcFolder.h"
#include "LibraryRepository.h"

#include <QSet>

LibraryListModel::LibraryListModel(QObject* parent)
    : LibraryListModel(nullptr, parent)
{
}

LibraryListModel::LibraryListModel(LibraryRepository* library, QObject* parent)
    : QAbstractListModel(parent)
    , m_library(library)
{
}

LibraryRepository& LibraryListModel::library() const
{
    // Looked up on each call: the QPointer turns null when the given repository is destroyed, and
    // the shared one is used from then on.
    return m_library ? *m_library : LibraryRepository::instance();
}

void LibraryListModel::componentComplete()
{
    // Dropping the task does not cancel it; the coroutine runs on by itself, and its outcome shows
    // through loaded and loadFailed.
    auto loading = load();
}

QCoro::QmlTask LibraryListModel::reload()
{
    return load();
}

QCoro::QmlTask LibraryListModel::deleteEntries(const QStringList& ids)
{
    return remove(ids);
}

QCoro::Task<bool> LibraryListModel::load()
{
    QPointer<LibraryListModel> self(this);
    QList<Conversion> entries;
    bool ok = true;
    try {
        entries = co_await library().fetchAll();
    } catch (const std::exception&) {
        // Only noted here, so that success and failure both pass the check for a destroyed model
        // below.
        ok = false;
    }
    if (!self)
        co_return false;
    if (m_loadFailed != !ok) {
        m_loadFailed = !ok;
        emit loadFailedChanged();
    }
    // A failed load keeps the entries of the last good one, and loaded stays true if it was.
    if (!ok)
        co_return false;
    const qsizetype before = m_entries.size();
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    if (m_entries.size() != before)
        emit countChanged();
    if (!m_loaded) {
        m_loaded = true;
        emit loadedChanged();
    }
    co_return true;
}

// Takes ids by value because the coroutine outlives the call, and a reference could dangle after
// the first wait.
QCoro::Task<bool> LibraryListModel::remove(QStringList ids)
{
    QPointer<LibraryListModel> self(this);
    QStringList released;
    try {
        released = co_await library().deleteByIds(QSet<QString>(ids.cbegin(), ids.cend()));
    } catch (const std::exception&) {
        co_return false;
    }
    // Files go only after the repository has given up their entries, so a failed deletion leaves
    // each entry with its PDF.
    co_await ArcFolder::remove(std::move(released));
    if (!self)
        co_return true;
    // The result is ignored: the deletion has succeeded even if reading the list again fails,
    // which loadFailed then reports.
    co_await load();
    co_return true;
}

int LibraryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant LibraryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Conversion& entry = m_entries.at(index.row());
    switch (role) {
    case IdRole:
        return entry.id;
    case TitleRole:
        return entry.title;
    case PdfPathRole:
        return entry.pdfPath.value_or(QString());
    case HasPdfRole:
        return entry.pdfPath.has_value();
    case PreviewUrlRole:
        return entry.previewUrl.value_or(QString());
    case OriginalPreviewUrlRole:
        return entry.originalPreviewUrl.value_or(QString());
    case ArcLinesRole:
        return entry.arcLines;
    case CreatedAtRole:
        return entry.createdAt;
    case SourceTypeRole:
        return sourceTypeName(entry.sourceType);
    case SizeLabelRole:
        return entry.sizeLabel;
    default:
        return {};
    }
}

QHash<int, QByteArray> LibraryListModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {TitleRole, "title"},
        {PdfPathRole, "pdfPath"},
        {HasPdfRole, "hasPdf"},
        {PreviewUrlRole, "previewUrl"},
        {OriginalPreviewUrlRole, "originalPreviewUrl"},
        {ArcLinesRole, "arcLines"},
        {CreatedAtRole, "createdAt"},
        {SourceTypeRole, "sourceType"},
        {SizeLabelRole, "sizeLabel"},
    };
}
