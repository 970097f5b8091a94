/*
 * Holds the library screen's state as one LibraryState value that is copied, changed and handed to
 * publish(), which updates the shelf model and then emits stateChanged. Loading and deleting are
 * coroutines on the repository; each checks after waiting that this object still exists. The
 * deleting flag lives outside LibraryState, with its own signal, and blocks a second deletion
 * while one runs.
 */
#include "LibraryScreenState.h"

#include "ArcFolder.h"
#include "LibraryRepository.h"
#include "Navigator.h"

#include <exception>

LibraryScreenState::LibraryScreenState(QObject* parent)
    : LibraryScreenState(LibraryRepository::instance(), parent)
{
}

LibraryScreenState::LibraryScreenState(LibraryRepository& repository, QObject* parent)
    : QObject(parent)
    , m_repository(&repository)
{
}

QString LibraryScreenState::confirmationTitle(int count)
{
    if (count == 1)
        return QStringLiteral("Delete this document?");
    return QStringLiteral("Delete %1 documents?").arg(count);
}

QString LibraryScreenState::confirmationText(int count)
{
    if (count == 1)
        return QStringLiteral("It will be removed from your library and its arced PDF deleted from this computer. "
                              "This can't be undone.");
    return QStringLiteral("They will be removed from your library and their arced PDFs deleted from this computer. "
                          "This can't be undone.");
}

// Every change of m_state goes through here, so the shelf and the properties cannot drift apart;
// an equal state emits nothing.
void LibraryScreenState::publish(LibraryState next)
{
    if (next == m_state)
        return;
    // Compared before the move below overwrites the old entries. A selection change alone then
    // avoids the model reset that setEntries causes.
    const bool entriesChanged = next.entries != m_state.entries;
    m_state = std::move(next);
    if (entriesChanged)
        m_shelf.setEntries(m_state.entries.value_or(QList<Conversion>{}));
    // Comes after setEntries because the shelf finds the rows to update through the ids of its
    // current entries.
    m_shelf.setSelectedIds(m_state.selectedIds);
    emit stateChanged();
}

void LibraryScreenState::reload()
{
    load();
}

QCoro::Task<void> LibraryScreenState::load()
{
    QPointer<LibraryScreenState> self(this);
    QPointer<LibraryRepository> repository = m_repository;
    if (!repository)
        co_return;
    // Stays without a value when the fetch fails, which sets a failure apart from a library that
    // is really empty.
    std::optional<QList<Conversion>> entries;
    try {
        entries = co_await repository->fetchAll();
    } catch (const std::exception& e) {
        // The body stays empty: the screen shows no list and no message.
        qCWarning(lcLibrary) << "the library screen shows no books -" << e.what();
    }
    if (!self || !entries)
        co_return;
    // Copied after the wait, not before, so that select mode or a selection changed during the
    // fetch is kept.
    LibraryState next = m_state;
    next.entries = std::move(entries);
    publish(std::move(next));
}

void LibraryScreenState::startSelecting()
{
    if (!m_state.showsHeaderActions())
        return;
    LibraryState next = m_state;
    next.selectMode = true;
    next.selectedIds.clear();
    publish(std::move(next));
}

void LibraryScreenState::cancelSelecting()
{
    LibraryState next = m_state;
    next.selectMode = false;
    next.selectedIds.clear();
    publish(std::move(next));
}

void LibraryScreenState::toggle(const QString& id)
{
    if (!m_state.selectMode)
        return;
    LibraryState next = m_state;
    // remove() returns false when the id was not selected, and that is the case in which it must
    // be added.
    if (!next.selectedIds.remove(id))
        next.selectedIds.insert(id);
    publish(std::move(next));
}

void LibraryScreenState::activate(int row)
{
    const QList<Conversion>& entries = m_shelf.entries();
    if (row < 0 || row >= entries.size())
        return;
    const Conversion& entry = entries.at(row);
    if (m_state.selectMode) {
        // The id is a reference into the shelf's list. It stays valid through the call because
        // toggling leaves the entries equal, so publish() does not replace that list.
        toggle(entry.id);
        return;
    }
    if (!entry.pdfPath)
        return;
    Navigator::instance().showCompare(entry);
}

void LibraryScreenState::deleteSelected()
{
    // m_deleting is set before deleteIds first waits, so a second click finds it true and starts
    // nothing.
    if (!canDelete() || m_deleting)
        return;
    deleteIds(m_state.selectedIds);
}

// Works on its own copy of the ids: toggling books while the deletion runs does not change what is
// deleted.
QCoro::Task<void> LibraryScreenState::deleteIds(QSet<QString> ids)
{
    QPointer<LibraryScreenState> self(this);
    QPointer<LibraryRepository> repository = m_repository;
    if (!repository)
        co_return;
    setDeleting(true);
    QStringList released;
    try {
        released = co_await repository->deleteByIds(ids);
    } catch (const std::exception& e) {
        // Still in select mode with the same selection, as before the click.
        qCWarning(lcLibrary) << "the chosen books were not deleted -" << e.what();
        // Clearing the flag lets the user try again.
        if (self)
            setDeleting(false);
        co_return;
    }
    // The books are gone: their PDFs and previews go too, or stay where they
    // cannot be deleted.
    co_await ArcFolder::remove(std::move(released));
    if (!self)
        co_return;
    std::optional<QList<Conversion>> entries;
    // The repository may have been destroyed while the files were being removed; the QPointer is
    // then null and the reading is skipped.
    if (repository) {
        try {
            entries = co_await repository->fetchAll();
        } catch (const std::exception& e) {
            // Select mode ends all the same; the books stay as last loaded.
            qCWarning(lcLibrary) << "the library was not read again after a deletion -" << e.what();
        }
    }
    if (!self)
        co_return;
    LibraryState next = m_state;
    next.selectMode = false;
    next.selectedIds.clear();
    // Without a fresh list the old entries stay, so the deleted books remain on the shelf until a
    // later load succeeds.
    if (entries)
        next.entries = std::move(entries);
    // Published before the flag is cleared: when deletingChanged goes out, the selection is
    // already empty and canDelete is false.
    publish(std::move(next));
    setDeleting(false);
}

void LibraryScreenState::setDeleting(bool deleting)
{
    if (deleting == m_deleting)
        return;
    m_deleting = deleting;
    emit deletingChanged();
}
