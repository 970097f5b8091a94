/*
 * Serves the shelf's books as a flat list, deriving cover texts, meta line and preview address
 * from the entry on each read instead of storing them. New entries reset the whole model, while a
 * new selection only signals the rows it changes, found through a map from id to row. The entries
 * and the selection are set separately, and neither setter alters the other's data.
 */
#include "LibraryShelfModel.h"

#include "CoverText.h"

LibraryShelfModel::LibraryShelfModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int LibraryShelfModel::rowCount(const QModelIndex& parent) const
{
    // A list has no children, so a valid parent must report no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant LibraryShelfModel::data(const QModelIndex& index, int role) const
{
    // Rejects invalid indexes, rows out of range and indexes of another model, so at() below stays
    // within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Conversion& entry = m_entries.at(index.row());
    switch (role) {
    case EntryIdRole:
        return entry.id;
    case Qt::DisplayRole:
    case TitleRole:
        return entry.title;
    case CoverTitleRole:
        return CoverText::coverTitle(entry.title);
    case CoverLinesRole:
        return CoverText::coverLines(entry.arcLines);
    case MetaRole:
        return metaLine(entry);
    case HasPdfRole:
        return entry.pdfPath.has_value();
    case PreviewAddressRole:
        // QML gets an empty string when there is no picture to show.
        return previewAddress(entry).value_or(QString());
    case SelectedRole:
        return m_selected.contains(entry.id);
    case PreviewUrlRole:
        return entry.previewUrl.value_or(QString());
    case OriginalPreviewUrlRole:
        return entry.originalPreviewUrl.value_or(QString());
    case PdfPathRole:
        return entry.pdfPath.value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> LibraryShelfModel::roleNames() const
{
    return {
        {EntryIdRole, "entryId"},
        {TitleRole, "title"},
        {CoverTitleRole, "coverTitle"},
        {CoverLinesRole, "coverLines"},
        {MetaRole, "meta"},
        {HasPdfRole, "hasPdf"},
        {PreviewAddressRole, "previewAddress"},
        {SelectedRole, "selected"},
        {PreviewUrlRole, "previewUrl"},
        {OriginalPreviewUrlRole, "originalPreviewUrl"},
        {PdfPathRole, "pdfPath"},
    };
}

void LibraryShelfModel::setEntries(const QList<Conversion>& entries)
{
    beginResetModel();
    m_entries = entries;
    // The map is rebuilt inside the reset, so rows and ids agree by the time views read again. If
    // an id occurred twice, its last row would win.
    m_rowOfId.clear();
    m_rowOfId.reserve(m_entries.size());
    for (int row = 0; row < m_entries.size(); ++row)
        m_rowOfId.insert(m_entries.at(row).id, row);
    endResetModel();
}

void LibraryShelfModel::setSelectedIds(const QSet<QString>& ids)
{
    // Setting the same selection again costs one comparison and emits nothing.
    if (ids == m_selected)
        return;
    // Only the rows whose mark flips: those in exactly one of the two sets.
    QSet<QString> touched = ids - m_selected;
    // Going from {a, b} to {b, c} gives c from the first difference and a from this one; b keeps
    // its mark and its row is not signalled.
    touched.unite(m_selected - ids);
    // Stored before the signals, because views answer dataChanged by calling data(), which reads
    // m_selected.
    m_selected = ids;
    for (const QString& id : std::as_const(touched)) {
        // An id without a row, such as one whose entry has left the list, has nothing to repaint.
        const auto row = m_rowOfId.constFind(id);
        if (row == m_rowOfId.constEnd())
            continue;
        const QModelIndex at = index(*row);
        // Naming the one changed role spares the delegates from reading their texts and pictures
        // again.
        emit dataChanged(at, at, {SelectedRole});
    }
}

QString LibraryShelfModel::sourceTypeLabel(SourceType type)
{
    // With no default case, compilers can warn when a new source type lacks a label; the return
    // after the switch covers values outside the enum.
    switch (type) {
    case SourceType::pdf:
        return QStringLiteral("PDF");
    case SourceType::word:
        return QStringLiteral("DOC");
    case SourceType::text:
        return QStringLiteral("Text");
    case SourceType::image:
        return QStringLiteral("Image");
    case SourceType::pasted:
        return QStringLiteral("Pasted");
    case SourceType::ebook:
        return QStringLiteral("EPUB");
    }
    return {};
}

QString LibraryShelfModel::metaLine(const Conversion& entry)
{
    // An ebook of size "1.2 MB" reads "EPUB · 1.2 MB". The separator stays even when the size
    // label is empty.
    return sourceTypeLabel(entry.sourceType) + QStringLiteral(" \u00B7 ") + entry.sizeLabel;
}

std::optional<QString> LibraryShelfModel::previewAddress(const Conversion& entry)
{
    // An empty address cannot be fetched: the cover falls through to the next.
    for (const auto& address : {entry.previewUrl, entry.originalPreviewUrl}) {
        // Both tests are needed: an address can be absent or present but empty. With an empty
        // previewUrl and a filled originalPreviewUrl, the second is returned.
        if (address && !address->isEmpty())
            return address;
    }
    return std::nullopt;
}
