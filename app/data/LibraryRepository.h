#pragma once

#include "Conversion.h"

#include <QCoroTask>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcLibrary)

class LibraryDatabase;
class QQmlEngine;
class QJSEngine;

/// @brief The library of converted documents: library.db's conversions table
/// mirrored in memory, loaded once per run, with the paths of the arced PDFs.
///
/// The files themselves are ArcFolder's: deleteByIds() hands back the PDFs it
/// released and add() those of the entries it replaced, for the caller to have
/// ArcFolder delete them.
///
/// Operations that need the entries wait for the one shared load; a failed load
/// is kept and every later such operation fails the same way. Failures are
/// thrown as std::runtime_error. A damaged library.db does not fail the load:
/// unreadable rows are left out, and a file that cannot be read at all is set
/// aside under a dated name and a new one started (see LibraryDatabase), and
/// damagedFileSetAside() says so (the message bar tells the user).
class LibraryRepository : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// @brief Rises by one after every stored entry (the library button's new-arc signal).
    Q_PROPERTY(int savedCount READ savedCount NOTIFY savedCountChanged)

public:
    /// @param directory folder of library.db; empty asks the support directory at the load.
    explicit LibraryRepository(QString directory = {}, QObject* parent = nullptr);
    ~LibraryRepository() override;

    /// The shared store, created on first use without touching the disk.
    static LibraryRepository& instance();
    static LibraryRepository* create(QQmlEngine*, QJSEngine*);

    /// Starts the shared load if nothing has asked for it yet, so that the
    /// library opens without waiting for the disk.
    void preload();
    /// Every entry, newest first.
    [[nodiscard]] QCoro::Task<QList<Conversion>> fetchAll();
    /// The entry holding this digest, after the load.
    [[nodiscard]] QCoro::Task<std::optional<Conversion>> lookUpByHash(QString digest);
    /// The entry holding this digest among those loaded so far.
    [[nodiscard]] std::optional<Conversion> findByHash(const QString& digest) const;
    /// The entry with this id among those loaded so far.
    [[nodiscard]] std::optional<Conversion> find(const QString& id) const;
    /// Stores entry; an entry with the same digest (or id) gives way. Yields the
    /// paths of the PDFs that no entry names any more (a replaced entry's PDF
    /// when the new entry's path differs), for ArcFolder to delete.
    [[nodiscard]] QCoro::Task<QStringList> add(Conversion entry);
    /// Deletes the entries with these ids; unknown ids are ignored. Yields the
    /// paths of the PDFs that no entry names any more: deleting those files
    /// is ArcFolder's, asked by whoever deletes the books.
    [[nodiscard]] QCoro::Task<QStringList> deleteByIds(QSet<QString> ids);
    /// Closes library.db and ends its thread, waiting for a statement that
    /// runs; what is asked afterwards never finishes. The shared store does
    /// this when the application quits.
    void stop();

    [[nodiscard]] int savedCount() const { return m_savedCount; }
    /// True once the load has finished, well or not.
    [[nodiscard]] bool isLoaded() const { return m_load == Load::done || m_load == Load::failed; }
    /// True once a load has read every row of library.db: no row was left out
    /// and no damaged file was set aside. Only then does a PDF in arcs/ that no
    /// entry names belong to nobody.
    [[nodiscard]] bool isWhole() const { return m_load == Load::done && m_whole; }

    static constexpr const char* kFileName = "library.db";
    /// What the message bar says when a damaged library.db was set aside.
    static constexpr const char* kSetAsideMessage =
        "My Library could not be read, so a new one was started. The old file was kept.";

signals:
    void savedCountChanged();
    /// The in-memory entries changed (load, add or delete).
    void entriesChanged();
    /// The shared load has finished, well or not.
    void loadSettled();
    /// The load found library.db damaged, moved it to path and made a new one.
    void damagedFileSetAside(const QString& path);

private:
    enum class Load { notStarted, pending, done, failed };

    QCoro::Task<void> ensureLoaded();
    [[nodiscard]] bool namedByAnEntry(const QString& pdfPath) const;
    QCoro::Task<void> runLoad();

    QString m_directory;
    std::unique_ptr<LibraryDatabase> m_database;
    bool m_stopped = false;
    QList<Conversion> m_entries;
    Load m_load = Load::notStarted;
    QString m_loadError;
    bool m_whole = false;
    int m_savedCount = 0;
};
