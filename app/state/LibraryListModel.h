#pragma once

#include "Conversion.h"

#include <QAbstractListModel>
#include <QCoroQmlTask>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class LibraryRepository;

/// @brief The library's entries, newest first, as a list model for the shelf.
///
/// Loads through the store's fetchAll when QML has built it (or on reload())
/// without blocking; a load that fails leaves the entries absent.
class LibraryListModel : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// @brief True once a load has given the entries.
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    /// @brief True when the last load failed.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    /// @brief Number of entries.
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        PdfPathRole,
        HasPdfRole,
        PreviewUrlRole,
        OriginalPreviewUrlRole,
        ArcLinesRole,
        CreatedAtRole,
        SourceTypeRole,
        SizeLabelRole,
    };
    Q_ENUM(Role)

    explicit LibraryListModel(QObject* parent = nullptr);
    /// A model over library (the shared store when null).
    explicit LibraryListModel(LibraryRepository* library, QObject* parent = nullptr);

    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool loadFailed() const { return m_loadFailed; }
    /// The entries shown, newest first.
    [[nodiscard]] const QList<Conversion>& entries() const { return m_entries; }

    /// @brief Loads the entries again; resolves to true when they came.
    Q_INVOKABLE QCoro::QmlTask reload();
    /// @brief Deletes the entries with these ids and their PDFs, then loads
    /// again; resolves to false (and changes nothing) when the deletion failed.
    Q_INVOKABLE QCoro::QmlTask deleteEntries(const QStringList& ids);

    /// The C++ side of reload().
    QCoro::Task<bool> load();
    /// The C++ side of deleteEntries().
    QCoro::Task<bool> remove(QStringList ids);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void loadedChanged();
    void loadFailedChanged();
    void countChanged();

private:
    [[nodiscard]] LibraryRepository& library() const;

    QPointer<LibraryRepository> m_library;
    QList<Conversion> m_entries;
    bool m_loaded = false;
    bool m_loadFailed = false;
};
