#pragma once

#include "LibraryShelfModel.h"
#include "LibraryState.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class LibraryRepository;

/// @brief The library screen's state holder: loads the entries from the
/// library store, keeps select mode and the selection, opens books and
/// deletes the selected ones. Publishes each new LibraryState through stateChanged.
class LibraryScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// @brief The books of the shelf, in the order of the entries.
    Q_PROPERTY(LibraryShelfModel* shelf READ shelf CONSTANT)
    /// @brief True once the entries are loaded.
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    /// @brief True when the entries are loaded and there are none: the empty state.
    Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)
    /// @brief True when "Select" or the selection actions belong in the header.
    Q_PROPERTY(bool showsHeaderActions READ showsHeaderActions NOTIFY stateChanged)
    /// @brief True while the user picks books to delete.
    Q_PROPERTY(bool selectMode READ selectMode NOTIFY stateChanged)
    /// @brief How many books are selected.
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY stateChanged)
    /// @brief "Delete" is offered only with at least one book selected.
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY stateChanged)
    /// @brief True while a confirmed deletion runs.
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
    /// @brief Title of the delete confirmation for the current selection.
    Q_PROPERTY(QString confirmationTitle READ confirmationTitle NOTIFY stateChanged)
    /// @brief Text of the delete confirmation for the current selection.
    Q_PROPERTY(QString confirmationText READ confirmationText NOTIFY stateChanged)

public:
    /// Works on the shared library store.
    explicit LibraryScreenState(QObject* parent = nullptr);
    LibraryScreenState(LibraryRepository& repository, QObject* parent = nullptr);

    [[nodiscard]] const LibraryState& state() const { return m_state; }
    [[nodiscard]] LibraryShelfModel* shelf() { return &m_shelf; }

    [[nodiscard]] bool loaded() const { return m_state.loaded(); }
    [[nodiscard]] bool empty() const { return m_state.empty(); }
    [[nodiscard]] bool showsHeaderActions() const { return m_state.showsHeaderActions(); }
    [[nodiscard]] bool selectMode() const { return m_state.selectMode; }
    [[nodiscard]] int selectedCount() const { return static_cast<int>(m_state.selectedIds.size()); }
    [[nodiscard]] bool canDelete() const { return m_state.selectMode && !m_state.selectedIds.isEmpty(); }
    [[nodiscard]] bool deleting() const { return m_deleting; }
    [[nodiscard]] QString confirmationTitle() const { return confirmationTitle(selectedCount()); }
    [[nodiscard]] QString confirmationText() const { return confirmationText(selectedCount()); }

    [[nodiscard]] static QString confirmationTitle(int count);
    [[nodiscard]] static QString confirmationText(int count);

    /// @brief Asks the store for the entries; the screen shows them once they are there.
    Q_INVOKABLE void reload();
    /// @brief "Select": select mode on, nothing selected.
    Q_INVOKABLE void startSelecting();
    /// @brief "Cancel": select mode off, the selection emptied.
    Q_INVOKABLE void cancelSelecting();
    /// @brief Adds the entry to the selection, or removes it when it is there.
    Q_INVOKABLE void toggle(const QString& id);
    /// @brief A click on the book in row: toggles it in select mode, opens its
    /// compare screen when it has a PDF, and does nothing otherwise.
    Q_INVOKABLE void activate(int row);
    /// @brief The confirmed deletion: deletes the selected entries and their
    /// PDFs, leaves select mode and shows the remaining books. A failure leaves
    /// everything as it was.
    Q_INVOKABLE void deleteSelected();

signals:
    void stateChanged();
    void deletingChanged();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> deleteIds(QSet<QString> ids);
    void publish(LibraryState next);
    void setDeleting(bool deleting);

    QPointer<LibraryRepository> m_repository;
    LibraryState m_state;
    LibraryShelfModel m_shelf;
    bool m_deleting = false;
};
