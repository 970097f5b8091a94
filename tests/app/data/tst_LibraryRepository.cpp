/*
 * Tests the store of conversions by comparing three views that have to agree: what the repository
 * answers from memory, what the sqlite3 command-line tool reads from library.db, and which files
 * lie in the folder. The folder is emptied before each test, and many tests open a second
 * repository on it to see what outlives the first. Loads and changes are coroutines, so small
 * helpers wait for them and turn a runtime_error into a plain value. The later tests damage or
 * block the database and check what is salvaged, what is kept aside and what is left alone.
 */
#include "ArcFolder.h"
#include "FakeNativeServices.h"
#include "LibraryDatabase.h"
#include "LibraryRepository.h"
#include "MessageBar.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

// Builds a ready one-page PDF entry in which just the id, digest, time and path vary; both titles
// are the id plus ".pdf". The default time is taken anew at each call, so tests that check the
// order of entries pass their own times.
Conversion entry(const QString& id, const QString& hash, const QDateTime& createdAt = QDateTime::currentDateTime(),
                 std::optional<QString> pdfPath = std::nullopt)
{
    return Conversion{id,
                      hash,
                      id + QStringLiteral(".pdf"),
                      SourceType::pdf,
                      1,
                      createdAt,
                      ConversionStatus::ready,
                      QStringLiteral("1.2 MB"),
                      id + QStringLiteral(".pdf"),
                      {},
                      std::move(pdfPath),
                      std::nullopt,
                      std::nullopt};
}

// Runs one statement with the sqlite3 command-line tool: what is really on disk.
QString sqlite(const QString& database, const QString& sql)
{
    QProcess process;
    // The tool runs as a separate process, so it sees only what the repository has committed. Its
    // output separates columns with "|" and shows NULL as nothing.
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), database, sql});
    // This is also false when the tool could not be started. The marker text then makes a
    // comparison with an empty result fail instead of pass.
    if (!process.waitForFinished(10000))
        return QStringLiteral("<sqlite3 did not finish>");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Breaks the table behind the repository's back so that its next statement fails.
void renameTable(const QString& database, const QString& from, const QString& to)
{
    // ALTER TABLE prints nothing when it works, hence the empty string.
    QCOMPARE(sqlite(database, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(from, to)), QString());
}

// Returns the path even if the file could not be opened, so that the call can stand inside an
// argument list.
QString writeFile(const QString& path, const QByteArray& bytes = "%PDF-1.4\n")
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Runs an event loop until the task has finished and returns its result, which lets the tests be
// written as plain sequential code.
template <typename T>
T await(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}

// QCoro::waitFor cannot carry an exception out, so it is caught inside a coroutine.
template <typename T>
QCoro::Task<bool> failsWithRuntimeError(QCoro::Task<T> task)
{
    // The task is a parameter by value, so it lives in this coroutine's frame while it is
    // suspended. Just runtime_error counts as the expected failure; the result of a task that
    // succeeds is dropped.
    try {
        co_await std::move(task);
    } catch (const std::runtime_error&) {
        co_return true;
    }
    co_return false;
}

// Runs the task to its end, so its effects have happened by the time the answer is known.
template <typename T>
bool throws(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(failsWithRuntimeError(std::move(task)));
}

// Keeps a failed load (nothing) apart from a load that found no entries (an empty list).
QCoro::Task<std::optional<QList<Conversion>>> entriesOrNothing(LibraryRepository& library)
{
    try {
        co_return co_await library.fetchAll();
    } catch (const std::runtime_error&) {
        co_return std::nullopt;
    }
}

/// Every entry, newest first; nothing when the load failed.
std::optional<QList<Conversion>> fetched(LibraryRepository& library)
{
    return QCoro::waitFor(entriesOrNothing(library));
}

// Keeps the order of the entries, so that tests can compare the order as well as the content.
QStringList idsOf(const QList<Conversion>& entries)
{
    QStringList ids;
    for (const Conversion& e : entries)
        ids << e.id;
    return ids;
}

} // namespace

class TestLibraryRepository : public QObject {
    Q_OBJECT

private:
    // Shared by all tests; init() empties it before each one, so no database or PDF carries over.
    QTemporaryDir m_dir;
    QString databasePath() const { return QDir(m_dir.path()).filePath(QStringLiteral("library.db")); }
    QString pdf(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // Each entry has 8 lines of 56 characters, 448 in all, so 300 entries come to more than
    // 134,000 bytes. The damage tests need that size: one requires a file above 64 KiB, another
    // more than 8 table pages.
    static constexpr int kManyEntries = 300;

    /// Fills library.db with count entries, each with a few lines of text, over many pages.
    void storeManyEntries(int count)
    {
        // The repository is destroyed when this function returns, before the caller starts to
        // damage the file.
        LibraryRepository library(m_dir.path());
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < count; ++i) {
            // Times rise with i, so doc-0 is both the oldest entry and the first one inserted.
            Conversion e = entry(QStringLiteral("doc-%1").arg(i), QStringLiteral("h-%1").arg(i), now.addSecs(i));
            e.arcLines = QStringList(8, QStringLiteral("a line of the document's text, long enough to fill pages"));
            await(library.add(e));
        }
    }

private slots:
    // Runs once, before the first test, so the fake is in place before any repository is made.
    void initTestCase() { NativeServices::install(std::make_shared<FakeNativeServices>()); }

    void init()
    {
        QVERIFY(m_dir.isValid());
        // This removes the folder itself too, so it has to be made again. init() runs before each
        // data row as well, so rows of one test do not see each other's files.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void newDatabaseHasTheTableAndUserVersion()
    {
        LibraryRepository library(m_dir.path());
        QCOMPARE(await(library.fetchAll()), QList<Conversion>());
        // SQLite reports 0 for a database whose version was never set, so 1 shows that the
        // repository wrote it.
        QCOMPARE(sqlite(databasePath(), QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));
        // The rows read name, type, not-null and primary key. The id shows 0 for not-null because
        // SQLite does not imply NOT NULL for a TEXT primary key. The order of the rows matters
        // too, as storedForm() reads the columns with SELECT *.
        QCOMPARE(sqlite(databasePath(), QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info('conversions')")),
                 QStringLiteral("id|TEXT|0|1\n"
                                "source_hash|TEXT|1|0\n"
                                "title|TEXT|1|0\n"
                                "source_type|TEXT|1|0\n"
                                "page_count|INTEGER|1|0\n"
                                "created_at|INTEGER|1|0\n"
                                "status|TEXT|1|0\n"
                                "size_label|TEXT|1|0\n"
                                "arc_title|TEXT|1|0\n"
                                "arc_lines|TEXT|1|0\n"
                                "pdf_path|TEXT|0|0\n"
                                "preview_url|TEXT|0|0\n"
                                "original_preview_url|TEXT|0|0"));
        // One table; the only indexes are those of the two keys.
        QCOMPARE(sqlite(databasePath(), QStringLiteral("SELECT type, name FROM sqlite_master ORDER BY name")),
                 QStringLiteral("table|conversions\n"
                                "index|sqlite_autoindex_conversions_1\n"
                                "index|sqlite_autoindex_conversions_2"));
    }

    void storedForm()
    {
        // With 999 milliseconds, any rounding or cutting to whole seconds would show.
        const QDateTime noon(QDate(2024, 3, 5), QTime(12, 0, 0, 999));
        Conversion full = entry(QStringLiteral("doc-1"), QStringLiteral("aa"), noon, pdf(QStringLiteral("doc-1.pdf")));
        full.previewUrl = QStringLiteral("http://svc/p/arced.png");
        full.originalPreviewUrl = QStringLiteral("http://svc/p/original.png");
        // The quotes inside the first line check the escaping: the column holds a JSON array in
        // which they appear as \".
        full.arcLines = QStringList{QStringLiteral("first \"line\""), QStringLiteral("second")};
        {
            // The inner block ends the first repository before the tool and the second repository
            // read the file.
            LibraryRepository library(m_dir.path());
            await(library.add(full));
            await(library.add(entry(QStringLiteral("doc-2"), QStringLiteral("bb"), noon)));
        }
        QCOMPARE(sqlite(databasePath(), QStringLiteral("SELECT * FROM conversions WHERE id = 'doc-1'")),
                 QStringLiteral("doc-1|aa|doc-1.pdf|pdf|1|%1|ready|1.2 MB|doc-1.pdf|[\"first \\\"line\\\"\",\"second\"]|%2|"
                                "http://svc/p/arced.png|http://svc/p/original.png")
                     .arg(noon.toMSecsSinceEpoch())
                     .arg(pdf(QStringLiteral("doc-1.pdf"))));
        // An entry without lines stores an empty JSON array, while absent paths and previews are
        // stored as NULL, not as empty text. The remainder 999 shows that the time is an integer
        // in milliseconds.
        QCOMPARE(sqlite(databasePath(), QStringLiteral("SELECT created_at % 1000, arc_lines, pdf_path IS NULL, "
                                                       "preview_url IS NULL, original_preview_url IS NULL, "
                                                       "typeof(created_at) FROM conversions WHERE id = 'doc-2'")),
                 QStringLiteral("999|[]|1|1|1|integer"));

        // A second run reads the same entries back, to the millisecond.
        LibraryRepository again(m_dir.path());
        const QList<Conversion> entries = await(again.fetchAll());
        QCOMPARE(entries.size(), 2);
        const auto found = again.find(QStringLiteral("doc-1"));
        QVERIFY(found);
        // Compares the whole entry, so a field lost or swapped on the way to disk and back fails
        // here.
        QCOMPARE(*found, full);
        QCOMPARE(found->createdAt.toMSecsSinceEpoch(), noon.toMSecsSinceEpoch());
        QCOMPARE(found->createdAt.time().msec(), 999);
    }

    void fetchAllIsNewestFirst()
    {
        LibraryRepository library(m_dir.path());
        const QDateTime now = QDateTime::currentDateTime();
        // Inserted as older, newest, oldest: neither this order nor its reverse is the expected
        // one, so the result has to come from sorting by time.
        await(library.add(entry(QStringLiteral("older"), QStringLiteral("h1"), now.addSecs(-60))));
        await(library.add(entry(QStringLiteral("newest"), QStringLiteral("h2"), now)));
        await(library.add(entry(QStringLiteral("oldest"), QStringLiteral("h3"), now.addDays(-1))));
        QCOMPARE(idsOf(await(library.fetchAll())), (QStringList{"newest", "older", "oldest"}));
    }

    void findBeforeTheLoadFindsNothing()
    {
        {
            LibraryRepository library(m_dir.path());
            await(library.add(entry(QStringLiteral("doc-1"), QStringLiteral("h1"))));
        }
        LibraryRepository library(m_dir.path());
        // find() and findByHash() answer from memory alone, and nothing is loaded yet.
        // lookUpByHash() below waits for the load first, after which find() knows the entry too.
        QCOMPARE(library.find(QStringLiteral("doc-1")), std::nullopt);
        QCOMPARE(library.findByHash(QStringLiteral("h1")), std::nullopt);
        QCOMPARE(await(library.lookUpByHash(QStringLiteral("h1")))->id, QStringLiteral("doc-1"));
        QCOMPARE(library.find(QStringLiteral("doc-1"))->sourceHash, QStringLiteral("h1"));
    }

    void preloadReadsAheadOnceWithoutAWaiter()
    {
        {
            LibraryRepository library(m_dir.path());
            await(library.add(entry(QStringLiteral("doc-1"), QStringLiteral("h1"))));
        }
        LibraryRepository library(m_dir.path());
        QSignalSpy settled(&library, &LibraryRepository::loadSettled);
        // Two calls, and the fetchAll() further down, have to share one load, which the single
        // loadSettled signal confirms.
        library.preload();
        library.preload();
        // Nobody awaits the preload, so the macro keeps the event loop turning until the load is
        // done.
        QTRY_VERIFY(library.isLoaded());
        QCOMPARE(library.find(QStringLiteral("doc-1"))->sourceHash, QStringLiteral("h1"));
        QCOMPARE(idsOf(await(library.fetchAll())), QStringList{QStringLiteral("doc-1")});
        QCOMPARE(settled.size(), 1);
    }

    void replacing_data()
    {
        QTest::addColumn<bool>("newHasPath");
        QTest::addColumn<bool>("samePath");
        QTest::addColumn<bool>("oldFileExists");
        // The column says whether the old path must stay out of the list that add() returns, and
        // so whether the file survives the clean-up.
        QTest::addColumn<bool>("oldFileKept");
        QTest::addRow("same path leaves the file") << true << true << true << true;
        QTest::addRow("different path deletes the old file") << true << false << true << false;
        QTest::addRow("no new path deletes the old file") << false << false << true << false;
        // The path is still handed back although no file is there, and removing it must not fail.
        QTest::addRow("old file already gone is no error") << true << false << false << false;
    }
    void replacing()
    {
        QFETCH(bool, newHasPath);
        QFETCH(bool, samePath);
        QFETCH(bool, oldFileExists);
        QFETCH(bool, oldFileKept);
        const QString oldPath = pdf(QStringLiteral("old.pdf"));
        if (oldFileExists)
            writeFile(oldPath);
        // The file is written in all rows, also where the new entry does not refer to it. With
        // samePath it is old.pdf itself.
        const QString newPath = writeFile(pdf(samePath ? QStringLiteral("old.pdf") : QStringLiteral("new.pdf")));

        LibraryRepository library(m_dir.path());
        QSignalSpy saved(&library, &LibraryRepository::savedCountChanged);
        // The entries "first" and "last" have other digests and show that only the matching entry
        // is replaced.
        await(library.add(entry(QStringLiteral("first"), QStringLiteral("other"))));
        await(library.add(entry(QStringLiteral("old"), QStringLiteral("same-digest"), QDateTime::currentDateTime(), oldPath)));
        await(library.add(entry(QStringLiteral("last"), QStringLiteral("another"))));
        // The digest equals that of "old", so this add replaces that entry and returns the paths
        // that no entry uses any more.
        const QStringList released =
            await(library.add(entry(QStringLiteral("new"), QStringLiteral("same-digest"), QDateTime::currentDateTime(),
                                    newHasPath ? std::optional<QString>(newPath) : std::nullopt)));
        // The store only hands the replaced PDF back; the arcs folder deletes it.
        QCOMPARE(QFile::exists(oldPath), oldFileExists);
        QCOMPARE(released.contains(oldPath), !oldFileKept);
        QCoro::waitFor(ArcFolder::remove(released));

        // savedCount() counts successful adds, not rows: four adds were made, and three rows
        // remain because one replaced another.
        QCOMPARE(library.savedCount(), 4);
        QCOMPARE(saved.count(), 4);
        QCOMPARE(library.find(QStringLiteral("old")), std::nullopt);
        QCOMPARE(library.findByHash(QStringLiteral("same-digest"))->id, QStringLiteral("new"));
        QCOMPARE(sqlite(databasePath(), QStringLiteral("SELECT id FROM conversions WHERE source_hash = 'same-digest'")),
                 QStringLiteral("new"));
        QCOMPARE(sqlite(databasePath(), QStringLiteral("SELECT count(*) FROM conversions")), QStringLiteral("3"));
        QCOMPARE(QFile::exists(oldPath), oldFileKept);
    }

    void sameIdWithAnotherDigestLeavesOneEntry()
    {
        // Two documents the service could not name are both "unknown": the
        // table keeps the later one, and so does memory.
        LibraryRepository library(m_dir.path());
        // Here the ids collide and the digests differ, the reverse of replacing(): each of the two
        // keys has to be unique by itself.
        await(library.add(entry(QStringLiteral("unknown"), QStringLiteral("h1"))));
        await(library.add(entry(QStringLiteral("unknown"), QStringLiteral("h2"))));
        const QList<Conversion> entries = await(library.fetchAll());
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.constFirst().sourceHash, QStringLiteral("h2"));
        QCOMPARE(sqlite(databasePath(), QStringLiteral("SELECT source_hash FROM conversions")), QStringLiteral("h2"));
    }

    void concurrentAddsOfOneDocumentLeaveOneEntryAndItsPdf()
    {
        const QString first = writeFile(pdf(QStringLiteral("a.pdf")));
        const QString second = writeFile(pdf(QStringLiteral("b.pdf")));
        LibraryRepository library(m_dir.path());
        // QCoro tasks start running when they are created, so both adds are under way before
        // either is awaited. The later one wins, so "b" and its PDF remain.
        auto one = library.add(entry(QStringLiteral("a"), QStringLiteral("digest"), QDateTime::currentDateTime(), first));
        auto two = library.add(entry(QStringLiteral("b"), QStringLiteral("digest"), QDateTime::currentDateTime(), second));
        // The two lists are joined, so the test does not depend on which of the adds hands back
        // a.pdf.
        QCoro::waitFor(ArcFolder::remove(QCoro::waitFor(std::move(one)) + QCoro::waitFor(std::move(two))));
        QTRY_COMPARE(library.savedCount(), 2);
        QCOMPARE(idsOf(await(library.fetchAll())), QStringList{QStringLiteral("b")});
        QVERIFY(!QFile::exists(first));
        QVERIFY(QFile::exists(second));
    }

    void deleting_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("left");
        QTest::addRow("nothing asked") << QStringList{} << QStringList{"a", "b", "c"};
        // Ids that match no entry are passed over without an error and without affecting the rest.
        QTest::addRow("only unknown ids") << QStringList{"x", "y"} << QStringList{"a", "b", "c"};
        QTest::addRow("a mix deletes the known ones") << QStringList{"a", "x", "c"} << QStringList{"b"};
    }
    void deleting()
    {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, left);
        const QDateTime now = QDateTime::currentDateTime();
        LibraryRepository library(m_dir.path());
        for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            await(library.add(entry(id, id + QStringLiteral("-digest"), now, writeFile(pdf(id + QStringLiteral(".pdf"))))));
        QFile::remove(pdf(QStringLiteral("c.pdf"))); // an entry whose PDF is already gone
        // Remembered to show at the end that deleting entries does not lower the count of saved
        // ones.
        const int saved = library.savedCount();

        QStringList released = await(library.deleteByIds(QSet<QString>(ids.cbegin(), ids.cend())));
        QStringList remaining = idsOf(await(library.fetchAll()));
        // All three entries share one creation time, so their order says nothing and is removed by
        // sorting.
        remaining.sort();
        QCOMPARE(remaining, left);
        QCOMPARE(sqlite(databasePath(), QStringLiteral("SELECT id FROM conversions ORDER BY id")), left.join('\n'));
        // The store hands back the deleted entries' PDFs and leaves the files to the arcs folder.
        QStringList expected;
        // Built from what should be gone. c.pdf is expected as well when c is deleted, although
        // its file is missing, because the store reports paths without looking at the disk.
        for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            if (!left.contains(id))
                expected << pdf(id + QStringLiteral(".pdf"));
        }
        released.sort();
        QCOMPARE(released, expected);
        // Before the arcs folder acts, even the files of deleted entries must still exist. c.pdf
        // is left out because the test removed it itself.
        for (const QString& id : {QStringLiteral("a"), QStringLiteral("b")})
            QVERIFY(QFile::exists(pdf(id + QStringLiteral(".pdf"))));
        await(ArcFolder::remove(released));
        for (const QString& id : {QStringLiteral("a"), QStringLiteral("b")})
            QCOMPARE(QFile::exists(pdf(id + QStringLiteral(".pdf"))), left.contains(id));
        QCOMPARE(library.savedCount(), saved);
    }

    void deletingUnknownIdsRunsNoStatement()
    {
        LibraryRepository library(m_dir.path());
        await(library.add(entry(QStringLiteral("a"), QStringLiteral("h"))));
        // With the table renamed, a statement on it fails, so a call that does not throw has not
        // used the table.
        renameTable(databasePath(), QStringLiteral("conversions"), QStringLiteral("moved"));
        QVERIFY(!throws(library.deleteByIds({})));
        QVERIFY(!throws(library.deleteByIds({QStringLiteral("x")})));
        // A statement would have failed now.
        QVERIFY(throws(library.deleteByIds({QStringLiteral("a")})));
        // The failed delete must leave the entry in memory, where it would otherwise differ from
        // the row still on disk.
        QVERIFY(library.find(QStringLiteral("a")));
    }

    void failedWriteChangesNothing()
    {
        const QString oldPath = writeFile(pdf(QStringLiteral("old.pdf")));
        LibraryRepository library(m_dir.path());
        await(library.add(entry(QStringLiteral("old"), QStringLiteral("digest"), QDateTime::currentDateTime(), oldPath)));
        renameTable(databasePath(), QStringLiteral("conversions"), QStringLiteral("moved"));

        // The new entry has the digest of the old one, so success would have replaced it. After
        // the failure, the count, the entry in memory and the PDF must all be as before.
        QVERIFY(throws(library.add(entry(QStringLiteral("new"), QStringLiteral("digest")))));
        QCOMPARE(library.savedCount(), 1);
        QCOMPARE(library.findByHash(QStringLiteral("digest"))->id, QStringLiteral("old"));
        QVERIFY(QFile::exists(oldPath));

        // The same rule for deleting: the entry goes from memory only if the statement worked.
        QVERIFY(throws(library.deleteByIds({QStringLiteral("old")})));
        QVERIFY(library.find(QStringLiteral("old")));
        QVERIFY(QFile::exists(oldPath));
    }

    void anUnreadableRowIsLeftOutAndTheRestShown_data()
    {
        // Each statement spoils one column of the row "bad" in a way that SQLite accepts but the
        // repository cannot turn into an entry.
        QTest::addColumn<QString>("update");
        // The stored form is lower-case "pdf", so this row also shows that case matters.
        QTest::addRow("unknown source type") << "UPDATE conversions SET source_type = 'PDF' WHERE id = 'bad'";
        QTest::addRow("unknown status") << "UPDATE conversions SET status = 'done' WHERE id = 'bad'";
        // An INTEGER column in SQLite converts only values that are whole numbers. 'noon'
        // therefore stays text, and 1.5 in the next row stays a fraction.
        QTest::addRow("created_at not an integer") << "UPDATE conversions SET created_at = 'noon' WHERE id = 'bad'";
        QTest::addRow("page_count not an integer") << "UPDATE conversions SET page_count = 1.5 WHERE id = 'bad'";
        // Valid JSON, but an object. The next row is an array whose element is not text.
        QTest::addRow("arc_lines not an array") << "UPDATE conversions SET arc_lines = '{}' WHERE id = 'bad'";
        QTest::addRow("arc_lines holding a number") << "UPDATE conversions SET arc_lines = '[1]' WHERE id = 'bad'";
    }
    void anUnreadableRowIsLeftOutAndTheRestShown()
    {
        QFETCH(QString, update);
        const QDateTime now = QDateTime::currentDateTime();
        {
            LibraryRepository library(m_dir.path());
            // The bad row lies between the other two in time, so the load has to carry on past it
            // to find both.
            await(library.add(entry(QStringLiteral("older"), QStringLiteral("h-older"), now.addSecs(-60))));
            await(library.add(entry(QStringLiteral("bad"), QStringLiteral("h-bad"), now.addSecs(-30))));
            await(library.add(entry(QStringLiteral("newer"), QStringLiteral("h-newer"), now)));
        }
        QCOMPARE(sqlite(databasePath(), update), QString());
        LibraryRepository library(m_dir.path());
        QSignalSpy setAside(&library, &LibraryRepository::damagedFileSetAside);
        const auto loaded = fetched(library);
        QVERIFY2(loaded, "the load failed");
        QCOMPARE(idsOf(*loaded), (QStringList{"newer", "older"}));
        QCOMPARE(await(library.lookUpByHash(QStringLiteral("h-bad"))), std::nullopt);
        // The library admits that something is missing, yet the file is not set aside: one bad row
        // is no reason to give up a database that can be read.
        QVERIFY(!library.isWhole());
        QCOMPARE(setAside.count(), 0);
        // The row is still in the file, and the library goes on working.
        QCOMPARE(sqlite(databasePath(), QStringLiteral("SELECT count(*) FROM conversions")), QStringLiteral("3"));
        // The digest is that of the bad row. Adding it replaces the row in the table even though
        // the repository never had it in memory.
        await(library.add(entry(QStringLiteral("again"), QStringLiteral("h-bad"), now.addSecs(10))));
        QCOMPARE(idsOf(await(library.fetchAll())), (QStringList{"again", "newer", "older"}));
        QCOMPARE(sqlite(databasePath(), QStringLiteral("SELECT id FROM conversions WHERE source_hash = 'h-bad'")),
                 QStringLiteral("again"));
    }

    void aWholeLibraryIsWhole()
    {
        LibraryRepository library(m_dir.path());
        // Nothing has been loaded yet, so the library cannot claim to be whole; after the add it
        // can.
        QVERIFY(!library.isWhole());
        await(library.add(entry(QStringLiteral("a"), QStringLiteral("h"))));
        QVERIFY(library.isWhole());
    }

    void aLibraryThatCannotBeReadIsSetAsideAndANewOneMade_data()
    {
        QTest::addColumn<QString>("damage");
        // The number of entries expected after the load; -1 means that it cannot be known in
        // advance.
        QTest::addColumn<int>("entriesKept");
        QTest::addRow("garbage content") << "garbage" << 0;
        QTest::addRow("a missing column") << "missing column" << 0;
        QTest::addRow("another program's tables") << "other schema" << 0;
        QTest::addRow("a table without a user version") << "no user version" << 0;
        QTest::addRow("a file cut short") << "truncated" << -1;
    }
    void aLibraryThatCannotBeReadIsSetAsideAndANewOneMade()
    {
        QFETCH(QString, damage);
        QFETCH(int, entriesKept);
        const QString db = databasePath();
        if (damage == QLatin1String("garbage")) {
            writeFile(db, QByteArray("this is not a database, but it is the user's file\n").repeated(200));
        } else if (damage == QLatin1String("missing column")) {
            // The table as created, without arc_lines.
            QString create = QString::fromLatin1(LibraryDatabase::kCreateTable);
            // The text has to match the line in kCreateTable exactly. If it did not, the table
            // would stay complete, nothing would be set aside, and the test would fail further
            // down.
            create.remove(QStringLiteral("  arc_lines TEXT NOT NULL,\n"));
            QCOMPARE(sqlite(db, create + QStringLiteral("; PRAGMA user_version = 1;")), QString());
        } else if (damage == QLatin1String("other schema")) {
            // A sound SQLite file that belongs to something else: its content has to survive in
            // the file set aside.
            QCOMPARE(sqlite(db, QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); "
                                               "INSERT INTO notes (body) VALUES ('keep me'); PRAGMA user_version = 3;")),
                     QString());
        } else if (damage == QLatin1String("no user version")) {
            // The table has the right name, but the version stays at 0 and the columns do not fit.
            QCOMPARE(sqlite(db, QStringLiteral("CREATE TABLE conversions (id TEXT PRIMARY KEY, name TEXT)")), QString());
        } else {
            storeManyEntries(kManyEntries);
            QFile file(db);
            QVERIFY(file.size() > 64 * 1024);
            // The first half keeps the file header, so the file still looks like a database but
            // lacks pages it refers to.
            QVERIFY(file.resize(file.size() / 2));
        }
        QFile original(db);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The bytes are taken before the repository touches the file, for the comparison with the
        // copy that is kept.
        const QByteArray before = original.readAll();
        original.close();

        LibraryRepository library(m_dir.path());
        QSignalSpy setAside(&library, &LibraryRepository::damagedFileSetAside);
        const auto loaded = fetched(library);
        QVERIFY2(loaded, "the load failed");
        const QList<Conversion>& entries = *loaded;
        if (entriesKept >= 0)
            QCOMPARE(entries.size(), entriesKept);
        QCOMPARE(setAside.count(), 1);
        // The new file is sound, but this run still reports that the library lost something. The
        // next run, checked at the end, starts out whole.
        QVERIFY(!library.isWhole());

        // The damaged file is kept, byte for byte, under a dated name beside the new one.
        const QString keptAs = setAside.at(0).at(0).toString();
        // The signal carries the new path, such as library.db.damaged-20240305-120000. The
        // database path is escaped because its dots would otherwise match any character.
        QVERIFY2(QRegularExpression(QStringLiteral("^%1\\.damaged-\\d{8}-\\d{6}$")
                                        .arg(QRegularExpression::escape(db)))
                     .match(keptAs)
                     .hasMatch(),
                 qPrintable(keptAs));
        QFile kept(keptAs);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);

        // The new file is a sound library holding what could still be read.
        QCOMPARE(sqlite(db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(sqlite(db, QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));
        // What was salvaged must be on disk too, not just in the list returned by this load.
        QCOMPARE(sqlite(db, QStringLiteral("SELECT count(*) FROM conversions")), QString::number(entries.size()));

        // Conversions go on being stored, in this run and the next.
        await(library.add(entry(QStringLiteral("new"), QStringLiteral("h-new"))));
        QCOMPARE(library.findByHash(QStringLiteral("h-new"))->id, QStringLiteral("new"));
        // A second repository on the same folder stands for the next run: it must find the new
        // entry and set nothing aside again.
        LibraryRepository next(m_dir.path());
        QSignalSpy setAsideAgain(&next, &LibraryRepository::damagedFileSetAside);
        QVERIFY(await(next.lookUpByHash(QStringLiteral("h-new"))));
        QCOMPARE(setAsideAgain.count(), 0);
        QVERIFY(next.isWhole());
    }

    void aDamagedPageKeepsTheRowsBeforeIt()
    {
        storeManyEntries(kManyEntries);
        // Scribble over the header of a table page three quarters of the way
        // through: the rows up to it can still be read, the rest cannot.
        QFile file(databasePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = file.readAll();
        // SQLite keeps the page size in bytes 16 and 17 of the file, high byte first: 0x10 and
        // 0x00 give 16 * 256 = 4096.
        const int pageSize = (static_cast<unsigned char>(bytes.at(16)) << 8) | static_cast<unsigned char>(bytes.at(17));
        QList<qint64> tablePages;
        // The search starts at the second page because the first one begins with the file header,
        // not with a page type.
        for (qint64 offset = pageSize; offset < bytes.size(); offset += pageSize) {
            if (bytes.at(offset) == 0x0d) // a leaf page of a table
                tablePages << offset;
        }
        QVERIFY(tablePages.size() > 8);
        // With 12 such pages, for example, 12 * 3 / 4 picks index 9, the tenth page. Requiring
        // more than 8 leaves pages on both sides of the damage.
        QVERIFY(file.seek(tablePages.at(tablePages.size() * 3 / 4)));
        QCOMPARE(file.write(QByteArray(64, '\xff')), 64);
        file.close();

        LibraryRepository library(m_dir.path());
        QSignalSpy setAside(&library, &LibraryRepository::damagedFileSetAside);
        const auto loaded = fetched(library);
        QVERIFY2(loaded, "the load failed");
        const QList<Conversion>& entries = *loaded;
        QCOMPARE(setAside.count(), 1);
        // About three quarters of the 300 entries, some 225, lie before the damaged page. The
        // limits are loose, between 150 and 300, because the exact number depends on how the rows
        // fill the pages.
        QVERIFY2(entries.size() > kManyEntries / 2, qPrintable(QString::number(entries.size())));
        QVERIFY(entries.size() < kManyEntries);
        QCOMPARE(sqlite(databasePath(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(sqlite(databasePath(), QStringLiteral("SELECT count(*) FROM conversions")),
                 QString::number(entries.size()));
        // doc-0 was inserted first, so its row lies well before the damage.
        QCOMPARE(library.find(QStringLiteral("doc-0"))->sourceHash, QStringLiteral("h-0"));
    }

    void aLibraryThatCannotBeOpenedIsLeftAlone()
    {
        // A folder in the file's place: SQLite cannot open it, which says
        // nothing about the data, so nothing is moved.
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("library.db")));
        LibraryRepository library(m_dir.path());
        QSignalSpy setAside(&library, &LibraryRepository::damagedFileSetAside);
        // The lambda refers to library by reference. Its closure lasts until the end of this
        // expression, and throws() has waited for the coroutine by then.
        QVERIFY(throws([&]() -> QCoro::Task<void> { co_await library.fetchAll(); }()));
        QVERIFY(QFileInfo(databasePath()).isDir());
        QCOMPARE(setAside.count(), 0);
        // The listing would also show a file set aside or a new database.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("library.db")});
    }

    void theSharedLibraryTellsTheUserOnce()
    {
        QTemporaryDir home;
        // Set before the path is looked up and before the first use of instance() in this program,
        // so the shared library opens the file prepared here.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(support));
        writeFile(QDir(support).filePath(QStringLiteral("library.db")), QByteArray(4096, '\x7f'));
        // Connected before the library is first used, so that no message can be missed.
        QSignalSpy told(&MessageBar::instance(), &MessageBar::messageChanged);

        LibraryRepository& library = LibraryRepository::instance();
        // A successful load without entries: unreadable content leads to a new empty library, not
        // to an error.
        QCOMPARE(fetched(library), std::optional<QList<Conversion>>(QList<Conversion>()));
        QCOMPARE(MessageBar::instance().message(), QString::fromLatin1(LibraryRepository::kSetAsideMessage));
        await(library.add(entry(QStringLiteral("a"), QStringLiteral("h"))));
        QCOMPARE(await(library.fetchAll()).size(), 1);
        // Counted after an add and another fetch, to show that later use does not repeat the
        // message.
        QCOMPARE(told.count(), 1);
        // The shared library outlives this test while its folder does not, so it is stopped while
        // the folder still exists.
        library.stop();
    }

    void everyWaiterSharesTheOneLoad()
    {
        {
            LibraryRepository library(m_dir.path());
            await(library.add(entry(QStringLiteral("a"), QStringLiteral("h"))));
        }
        LibraryRepository library(m_dir.path());
        QSignalSpy settled(&library, &LibraryRepository::loadSettled);
        // All three calls are made before any is awaited, so they meet the same unfinished load.
        // Each gets its answer, and loadSettled comes once.
        auto first = library.fetchAll();
        auto second = library.lookUpByHash(QStringLiteral("h"));
        auto third = library.fetchAll();
        QCOMPARE(QCoro::waitFor(std::move(first)).size(), 1);
        QCOMPARE(QCoro::waitFor(std::move(second))->id, QStringLiteral("a"));
        QCOMPARE(QCoro::waitFor(std::move(third)).size(), 1);
        QCOMPARE(settled.count(), 1);
    }

    void noSupportDirectoryFailsTheLoad()
    {
        // A directory that cannot hold library.db: a plain file stands in its way.
        const QString blocker = writeFile(pdf(QStringLiteral("blocker")));
        // The repository is given a plain file as its directory, so library.db cannot be created
        // in it. The load has to fail, not pass as an empty library.
        LibraryRepository library(blocker);
        QVERIFY(throws([&]() -> QCoro::Task<void> { co_await library.fetchAll(); }()));
    }
};

QTEST_GUILESS_MAIN(TestLibraryRepository)
#include "tst_LibraryRepository.moc"
