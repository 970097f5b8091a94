#pragma once

#include "Conversion.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

/// @brief The books of the library's shelf, one row per entry, newest first,
/// with what a book shows: its cover texts, its meta line, its preview
/// address and whether it is selected.
///
/// A change of the selection updates only the rows it touches, so the shelf
/// keeps its delegates and their animations.
class LibraryShelfModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The library screen's state owns its shelf")

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        TitleRole,
        CoverTitleRole,
        CoverLinesRole,
        MetaRole,
        HasPdfRole,
        PreviewAddressRole,
        SelectedRole,
        PreviewUrlRole,
        OriginalPreviewUrlRole,
        PdfPathRole,
    };
    Q_ENUM(Role)

    explicit LibraryShelfModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// Shows these entries in this order.
    void setEntries(const QList<Conversion>& entries);
    /// Marks these ids as selected and every other as not.
    void setSelectedIds(const QSet<QString>& ids);

    [[nodiscard]] const QList<Conversion>& entries() const { return m_entries; }
    /// Whether the entry with this id is selected.
    [[nodiscard]] bool isSelected(const QString& id) const { return m_selected.contains(id); }

    /// "PDF", "DOC", "Text", "Image" or "Pasted".
    [[nodiscard]] static QString sourceTypeLabel(SourceType type);
    /// The source type's label, " · " and the size: "PDF · 1.2 MB".
    [[nodiscard]] static QString metaLine(const Conversion& entry);
    /// The cover's picture: the arced preview, else the original's, else none.
    [[nodiscard]] static std::optional<QString> previewAddress(const Conversion& entry);

private:
    QList<Conversion> m_entries;
    QHash<QString, int> m_rowOfId;
    QSet<QString> m_selected;
};
