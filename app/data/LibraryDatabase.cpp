/*
 * Keeps the library's rows in one SQLite file and runs every statement on a single worker thread.
 * open(), write() and remove() wrap their work in a job; onThread() queues it to that thread and
 * hands the result or exception back through a future the caller awaits. m_db therefore needs no
 * lock. Opening creates the table in an empty file, and moves a damaged file aside before copying
 * the readable rows into a new one. write() and remove() rely on an earlier open(), since they do
 * not connect by themselves.
 */
#include "LibraryDatabase.h"

#include "LibraryRepository.h"
#include "NativeServices.h"
#include "SupportDirectory.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPromise>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

#include <array>
#include <atomic>
#include <stdexcept>

namespace {

// One order serves both directions: decodeRow() picks values by position and writeOnThread() binds
// them in the same sequence, with the three nullable columns last.
constexpr const char* kColumns = "id, source_hash, title, source_type, page_count, created_at, status, size_label, "
                                 "arc_title, arc_lines, pdf_path, preview_url, original_preview_url";

[[noreturn]] void fail(const QString& what, const QSqlError& error)
{
    throw std::runtime_error((what + QStringLiteral(": ") + error.text()).toStdString());
}

[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

// SQLite's primary result codes that say the file is not a library this
// program can read: another schema (no such table or column), a malformed
// file, or no database at all. A busy, locked, unreadable or full file is
// none of these and is left alone.
constexpr int kSqliteError = 1;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

bool meansDamaged(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && (code == kSqliteError || code == kSqliteCorrupt || code == kSqliteNotADatabase);
}

// The files SQLite keeps beside the database while it writes.
const std::array<QLatin1String, 3> kCompanions{QLatin1String("-wal"), QLatin1String("-journal"),
                                               QLatin1String("-shm")};

void makePrivate(const QString& path)
{
    // SQLite would give a new file the umask's permissions, and its journals
    // take the database's: an empty file made first counts as a new database.
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        static_cast<void>(file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                    QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    SupportDirectory::makePrivateFile(path);
    for (const QLatin1String& suffix : kCompanions)
        SupportDirectory::makePrivateFile(path + suffix);
}

// Qt registers connections by name for the whole process, so two objects sharing a name would
// displace each other's connection.
QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("library-db-%1").arg(counter++);
}

// SQLite can hold text in an INTEGER column, and toLongLong() would turn 'abc' into 0, which as
// created_at means the start of 1970. Such a row fails instead.
bool isInteger(const QVariant& value)
{
    const int type = value.metaType().id();
    return !value.isNull() && (type == QMetaType::LongLong || type == QMetaType::Int);
}

// NULL and empty text stay apart: only NULL becomes an absent value.
std::optional<QString> optionalText(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

QStringList arcLinesFrom(const QVariant& value)
{
    const QString text = value.toString();
    if (text == QLatin1String("[]"))
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        fail(QStringLiteral("arc_lines is not a JSON array"));
    QStringList lines;
    for (const QJsonValue& line : doc.array()) {
        if (!line.isString())
            fail(QStringLiteral("arc_lines holds something other than text"));
        lines << line.toString();
    }
    return lines;
}

// Throws on the first value that does not fit, and readOnThread() then counts the row as skipped.
Conversion decodeRow(const QSqlQuery& row, const QTimeZone& localZone)
{
    const auto sourceType = sourceTypeFromName(row.value(3).toString());
    const auto status = conversionStatusFromName(row.value(6).toString());
    if (!sourceType || !status)
        fail(QStringLiteral("unknown source_type or status in row ") + row.value(0).toString());
    if (!isInteger(row.value(4)) || !isInteger(row.value(5)))
        fail(QStringLiteral("page_count or created_at is not an integer in row ") + row.value(0).toString());
    return Conversion{
        row.value(0).toString(),
        row.value(1).toString(),
        row.value(2).toString(),
        *sourceType,
        row.value(4).toLongLong(),
        QDateTime::fromMSecsSinceEpoch(row.value(5).toLongLong(), localZone),
        *status,
        row.value(7).toString(),
        row.value(8).toString(),
        arcLinesFrom(row.value(9)),
        optionalText(row.value(10)),
        optionalText(row.value(11)),
        optionalText(row.value(12)),
    };
}

} // namespace

// The thread starts here but the file is untouched. A QThread object belongs to the thread that
// created it, so m_context is moved over to receive the queued calls.
LibraryDatabase::LibraryDatabase(QString path)
    : m_path(std::move(path))
    , m_connectionName(nextConnectionName())
    , m_context(std::make_unique<QObject>())
{
    m_thread.setObjectName(QStringLiteral("library-db"));
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

LibraryDatabase::~LibraryDatabase()
{
    stop();
}

void LibraryDatabase::stop()
{
    // A second call, such as the destructor's after an explicit stop(), ends here: a blocking call
    // to a finished thread would wait forever. Called from the database thread itself, stop()
    // would deadlock too.
    if (!m_thread.isRunning())
        return;
    // The connection belongs to the database thread, so it is closed there,
    // after the statements already queued.
    auto close = [this] { closeOnThread(); };
    QMetaObject::invokeMethod(m_context.get(), std::move(close), Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

// Queues job and suspends the caller until it has run. One event loop takes the jobs in queued
// order, so statements never overlap on the connection.
template <typename Job>
auto LibraryDatabase::onThread(Job job) -> QCoro::Task<std::invoke_result_t<Job>>
{
    using Result = std::invoke_result_t<Job>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    auto run = [promise, job = std::move(job)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>)
                job();
            else
                promise->addResult(job());
        } catch (...) {
            // An exception must not escape into the thread's event loop. Stored in the promise, it
            // is thrown again where the caller awaits.
            promise->setException(std::current_exception());
        }
        // Needed after success and failure alike, as finishing is what resumes the awaiting
        // coroutine.
        promise->finish();
    };
    QMetaObject::invokeMethod(m_context.get(), std::move(run), Qt::QueuedConnection);
    if constexpr (std::is_void_v<Result>)
        co_await future;
    else
        co_return co_await future;
}

void LibraryDatabase::closeOnThread()
{
    if (m_db.isValid())
        m_db.close();
    // Qt wants no handle left when a connection is removed, so the member is emptied first. An
    // invalid m_db also tells readOnThread() to connect anew.
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

QCoro::Task<LibraryDatabase::Contents> LibraryDatabase::open()
{
    auto job = [this] { return openOnThread(); };
    co_return co_await onThread(std::move(job));
}

QCoro::Task<void> LibraryDatabase::write(Conversion entry)
{
    auto job = [this, entry = std::move(entry)] { writeOnThread(entry); };
    co_await onThread(std::move(job));
}

QCoro::Task<void> LibraryDatabase::remove(QStringList ids)
{
    auto job = [this, ids = std::move(ids)] { removeOnThread(ids); };
    co_await onThread(std::move(job));
}

LibraryDatabase::Contents LibraryDatabase::openOnThread()
{
    makePrivate(m_path);
    Contents contents;
    const std::optional<QSqlError> error = readOnThread(contents);
    if (!error)
        return contents;
    // A busy file (code 5) throws here and stays in place; a malformed one (code 11) goes on to be
    // replaced.
    if (!meansDamaged(*error))
        fail(QStringLiteral("library.db cannot be read"), *error);

    // The rows read before the damage showed go into the new file.
    contents.setAsideAs = setAsideOnThread();
    makePrivate(m_path);
    Contents fresh;
    if (const std::optional<QSqlError> again = readOnThread(fresh))
        fail(QStringLiteral("a new library.db cannot be made"), *again);
    if (!contents.entries.isEmpty()) {
        // One transaction puts either all the salvaged rows into the new file or none.
        if (!m_db.transaction())
            fail(QStringLiteral("a new library.db cannot be made"), m_db.lastError());
        for (const Conversion& entry : std::as_const(contents.entries))
            writeOnThread(entry);
        if (!m_db.commit())
            fail(QStringLiteral("a new library.db cannot be made"), m_db.lastError());
    }
    return contents;
}

std::optional<QSqlError> LibraryDatabase::readOnThread(Contents& contents)
{
    if (!m_db.isValid())
        m_db = NativeServices::instance().openDatabase(m_path, m_connectionName);
    if (!m_db.isOpen())
        return m_db.lastError();

    QSqlQuery version(m_db);
    // SQLite reads the file's header only when a statement needs it, so a file that is no database
    // can pass the opening and fail here.
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next())
        return version.lastError();
    // An empty file reports version 0. Any other number goes straight to the SELECT, which fails
    // with code 1 if the table or a column is missing.
    if (version.value(0).toInt() == 0) {
        // Table and version go in together, so a half-made file is never left behind.
        if (!m_db.transaction())
            return m_db.lastError();
        QSqlQuery create(m_db);
        if (!create.exec(QString::fromLatin1(kCreateTable)) || !create.exec(QStringLiteral("PRAGMA user_version = 1"))) {
            const QSqlError error = create.lastError();
            m_db.rollback();
            return error;
        }
        if (!m_db.commit())
            return m_db.lastError();
    }

    QSqlQuery rows(m_db);
    rows.setForwardOnly(true);
    if (!rows.exec(QStringLiteral("SELECT %1 FROM conversions").arg(QLatin1String(kColumns))))
        return rows.lastError();
    // The system zone's own rules, looked up once: converting each row as
    // Qt::LocalTime would ask the C library, which stats the zone file every time.
    const QTimeZone localZone = QTimeZone::systemTimeZone();
    while (rows.next()) {
        try {
            contents.entries.append(decodeRow(rows, localZone));
        } catch (const std::runtime_error& e) {
            qCWarning(lcLibrary) << "a row of library.db is skipped -" << e.what();
            ++contents.skippedRows;
        }
    }
    // next() returns false both at the end and on an error. If reading breaks after 40 decoded
    // rows, those 40 are still in contents for openOnThread().
    if (rows.lastError().isValid())
        return rows.lastError();
    return std::nullopt;
}

QString LibraryDatabase::setAsideOnThread()
{
    // The connection must let go of the file before the rename, and the next read must open the
    // new file, not the moved one.
    closeOnThread();
    const QString stem = m_path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = stem;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(m_path, target))
        fail(QStringLiteral("library.db is damaged and cannot be moved aside"));
    for (const QLatin1String& suffix : kCompanions) {
        // A journal left behind would be played back into the new file.
        const QString companion = m_path + suffix;
        // Tried in order: rename beside the kept file, so that the journal still matches its name,
        // then delete. Only when both fail does it throw.
        if (QFileInfo::exists(companion) && !QFile::rename(companion, target + suffix) && !QFile::remove(companion))
            fail(QStringLiteral("library.db is damaged and its journal cannot be moved aside"));
    }
    return target;
}

void LibraryDatabase::writeOnThread(const Conversion& entry)
{
    const QString arcLines = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(entry.arcLines)).toJson(QJsonDocument::Compact));
    // The ten columns that are always set. The time is stored as UTC milliseconds, and decodeRow()
    // attaches the system's zone again when reading.
    const QVariantList present{
        entry.id,
        entry.sourceHash,
        entry.title,
        sourceTypeName(entry.sourceType),
        entry.pageCount,
        entry.createdAt.toMSecsSinceEpoch(),
        conversionStatusName(entry.status),
        entry.sizeLabel,
        entry.arcTitle,
        arcLines,
    };
    QStringList placeholders(present.size(), QStringLiteral("?"));
    QVariantList bound = present;
    // An absent value becomes a literal NULL and binds nothing. An entry with only a pdfPath gives
    // 13 placeholders ending in ?, NULL, NULL and 11 bound values.
    for (const auto& optional : {entry.pdfPath, entry.previewUrl, entry.originalPreviewUrl}) {
        placeholders << (optional ? QStringLiteral("?") : QStringLiteral("NULL"));
        if (optional)
            bound << *optional;
    }

    QSqlQuery insert(m_db);
    // REPLACE deletes each row that clashes on id or on source_hash, so one insert can remove two
    // rows; LibraryRepository::add() repeats this in memory.
    const QString statement = QStringLiteral("INSERT OR REPLACE INTO conversions (%1) VALUES (%2)")
                                  .arg(QLatin1String(kColumns), placeholders.join(QStringLiteral(", ")));
    if (!insert.prepare(statement))
        fail(QStringLiteral("library entry cannot be stored"), insert.lastError());
    for (const QVariant& value : bound)
        insert.addBindValue(value);
    if (!insert.exec())
        fail(QStringLiteral("library entry cannot be stored"), insert.lastError());
}

// Three ids give IN (?, ?, ?) with one bound value per mark. A single statement deletes all the
// matching rows or, on an error, none.
void LibraryDatabase::removeOnThread(const QStringList& ids)
{
    const QStringList placeholders(ids.size(), QStringLiteral("?"));
    QSqlQuery remove(m_db);
    if (!remove.prepare(QStringLiteral("DELETE FROM conversions WHERE id IN (%1)")
                            .arg(placeholders.join(QStringLiteral(", ")))))
        fail(QStringLiteral("library entries cannot be deleted"), remove.lastError());
    for (const QString& id : ids)
        remove.addBindValue(id);
    if (!remove.exec())
        fail(QStringLiteral("library entries cannot be deleted"), remove.lastError());
}
