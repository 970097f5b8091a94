#pragma once

#include "QueuedFile.h"
#include "UploadQueueCubit.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class LibraryRepository;

/// @brief The upload queue as a list model for the cards: follows every list
/// the queue publishes and changes only the rows that changed (inserted,
/// removed or updated by file id), so each card keeps its animations.
class QueuedFileListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT

    /// @brief The queue followed.
    Q_PROPERTY(UploadQueueCubit* cubit READ cubit WRITE setCubit NOTIFY cubitChanged)
    /// @brief Show only the newest files, this many (0: all).
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
    /// @brief Number of rows shown.
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        FileIdRole = Qt::UserRole + 1,
        NameRole,
        PathRole,
        SizeLabelRole,
        TypeLabelRole,
        StatusRole,
        PreviewUrlRole,
        DocumentIdRole,
        OpenableRole,
        PdfPathRole,
    };
    Q_ENUM(Role)

    explicit QueuedFileListModel(QObject* parent = nullptr);

    [[nodiscard]] UploadQueueCubit* cubit() const { return m_cubit; }
    void setCubit(UploadQueueCubit* cubit);
    [[nodiscard]] int limit() const { return m_limit; }
    void setLimit(int limit);
    /// The library a done card opens from (the shared one unless set).
    void setLibrary(LibraryRepository* library);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void cubitChanged();
    void limitChanged();
    void countChanged();

private:
    struct Row {
        QueuedFile file;
        bool openable = false;
        QString pdfPath;

        bool operator==(const Row&) const = default;
    };

    void sync();
    [[nodiscard]] Row rowFor(const QueuedFile& file) const;
    [[nodiscard]] LibraryRepository& library() const;

    QPointer<UploadQueueCubit> m_cubit;
    QPointer<LibraryRepository> m_library;
    QList<Row> m_rows;
    int m_limit = 0;
};
