#pragma once

#include "Conversion.h"

#include <QCoroTask>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>
#include <optional>

class QSqlError;

/// @brief library.db's one connection, owned by a thread of its own: every
/// statement runs there and the user-interface thread awaits its outcome.
///
/// A damaged file never costs the user the rest of the library: a row that
/// cannot be decoded is skipped, and a file that SQLite cannot read as this
/// library (not a database, malformed, the table or a column missing) is set
/// aside under a dated name, kept, and replaced by a new library holding
/// whatever rows could still be read. The file and its journals are private
/// to their owner (0600). Other failures are thrown as std::runtime_error
/// carrying SQLite's message.
class LibraryDatabase {
public:
    /// @brief What open() found.
    struct Contents {
        /// Every row that could be decoded, in the order SQLite gave them.
        QList<Conversion> entries;
        /// How many rows could not be decoded and were left out.
        int skippedRows = 0;
        /// Where a damaged file was moved before a new one was made.
        std::optional<QString> setAsideAs;

        bool operator==(const Contents&) const = default;
    };

    /// @param path the database file; nothing is opened before open().
    explicit LibraryDatabase(QString path);
    ~LibraryDatabase();
    LibraryDatabase(const LibraryDatabase&) = delete;
    LibraryDatabase& operator=(const LibraryDatabase&) = delete;

    /// Opens the file (a new one gets the conversions table and user version 1)
    /// and reads every row it can.
    [[nodiscard]] QCoro::Task<Contents> open();
    /// INSERT OR REPLACE of one row: a row with the same id or digest gives way.
    [[nodiscard]] QCoro::Task<void> write(Conversion entry);
    /// Deletes the rows with these ids in one statement.
    [[nodiscard]] QCoro::Task<void> remove(QStringList ids);
    /// Waits for the statement that runs, closes the connection and ends the
    /// thread; later statements never run. The destructor does the same.
    void stop();

    /// The table as created in a new file.
    static constexpr const char* kCreateTable =
        "CREATE TABLE conversions (\n"
        "  id TEXT PRIMARY KEY,\n"
        "  source_hash TEXT NOT NULL UNIQUE,\n"
        "  title TEXT NOT NULL,\n"
        "  source_type TEXT NOT NULL,\n"
        "  page_count INTEGER NOT NULL,\n"
        "  created_at INTEGER NOT NULL,\n"
        "  status TEXT NOT NULL,\n"
        "  size_label TEXT NOT NULL,\n"
        "  arc_title TEXT NOT NULL,\n"
        "  arc_lines TEXT NOT NULL,\n"
        "  pdf_path TEXT,\n"
        "  preview_url TEXT,\n"
        "  original_preview_url TEXT\n"
        ")";

private:
    template <typename Job>
    auto onThread(Job job) -> QCoro::Task<std::invoke_result_t<Job>>;

    // Touched only on m_thread.
    Contents openOnThread();
    /// Opens the connection and reads the rows into contents; the error that
    /// stopped it, if any.
    std::optional<QSqlError> readOnThread(Contents& contents);
    void closeOnThread();
    /// Moves the damaged file and its journals aside; where it went.
    QString setAsideOnThread();
    void writeOnThread(const Conversion& entry);
    void removeOnThread(const QStringList& ids);

    QString m_path;
    QString m_connectionName;
    QSqlDatabase m_db;
    QThread m_thread;
    std::unique_ptr<QObject> m_context;
};
