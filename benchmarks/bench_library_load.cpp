// The first load and fetchAll with 10,000 entries in library.db.
#include "BenchServices.h"
#include "LibraryDatabase.h"
#include "LibraryRepository.h"
#include "NativeServices.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <ctime>

namespace {

constexpr int kEntries = 10000;

// CPU time of the whole process: on a busy machine wall time also counts the waits for a core.
double processCpuMs()
{
    // The process clock adds up all threads, so work done on the database thread is counted even
    // while the main thread waits.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Works in two scopes, so the repository is destroyed before the second connection writes to the
// same library.db.
void fill(const QString& directory)
{
    {
        // The repository makes the table; then rows go in fast, in one transaction.
        LibraryRepository library(directory);
        QCoro::waitFor(library.fetchAll());
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(QDir(directory).filePath(QStringLiteral("library.db")));
        db.open();
        // One transaction for all rows; otherwise SQLite would commit each insert separately,
        // which is far slower.
        db.transaction();
        QSqlQuery insert(db);
        // No column names are given, so the 13 values must match the table's columns in number and
        // order. Eight are bound below, in the order of the question marks; the other five are
        // fixed.
        insert.prepare(QStringLiteral("INSERT INTO conversions VALUES (?, ?, ?, 'pdf', 1, ?, 'ready', '1.2 MB', ?, "
                                      "'[\"a line of text\",\"another line\"]', ?, ?, ?)"));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (int i = 0; i < kEntries; ++i) {
            const QString id = QStringLiteral("doc-%1").arg(i);
            insert.addBindValue(id);
            // The row number in hexadecimal, padded with zeros to 64 digits: row 255 gives 62
            // zeros and "ff". Each row gets a different value.
            insert.addBindValue(QStringLiteral("%1").arg(i, 64, 16, QLatin1Char('0')));
            insert.addBindValue(id + QStringLiteral(".pdf"));
            // The product and remainder are worked out before the subtraction. Each row is 7.919 s
            // older than the one before, and the last, row 9999, is 79,182,081 ms (about 22 hours)
            // older than the first. The remainder would only start to wrap the times from row
            // 12628.
            insert.addBindValue(now - qint64(i) * 7919 % 100000000);
            insert.addBindValue(id + QStringLiteral(".pdf"));
            insert.addBindValue(QStringLiteral("/home/user/.local/share/Larkmoor/Zivo/arcs/") + id +
                                QStringLiteral(".pdf"));
            insert.addBindValue(QStringLiteral("http://127.0.0.1:8787/previews/") + id + QStringLiteral("-arced.png"));
            insert.addBindValue(QStringLiteral("http://127.0.0.1:8787/previews/") + id +
                                QStringLiteral("-original.png"));
            insert.exec();
        }
        db.commit();
    }
    // Stands outside the scope above because Qt wants no QSqlDatabase or QSqlQuery still using a
    // connection when it is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    NativeServices::install(std::make_shared<BenchServices>());
    QTextStream out(stdout);
    QTemporaryDir dir;
    fill(dir.path());

    // All runs read the same file, but each makes its own database and repository objects.
    for (int run = 0; run < 3; ++run) {
        // The database thread's share: open, read and decode every row.
        {
            // Lives in its own scope, so it is gone before the repository below is made.
            LibraryDatabase database(QDir(dir.path()).filePath(QStringLiteral("library.db")));
            QElapsedTimer timer;
            timer.start();
            const double cpuBefore = processCpuMs();
            // waitFor blocks until the coroutine finishes, so the time spans the whole of open(),
            // including handing the rows back to this thread.
            const QList<Conversion> rows = QCoro::waitFor(database.open()).entries;
            out << "run " << run + 1 << ": reading " << rows.size() << " rows on the database thread "
                << timer.nsecsElapsed() / 1e6 << " ms (" << processCpuMs() - cpuBefore << " ms of CPU)\n";
        }
        // Made before the timer starts, so the constructor isn't part of the first figure.
        LibraryRepository library(dir.path());
        QElapsedTimer timer;
        timer.start();
        double cpu = processCpuMs();
        const QList<Conversion> first = QCoro::waitFor(library.fetchAll());
        const double firstMs = timer.nsecsElapsed() / 1e6;
        const double firstCpuMs = processCpuMs() - cpu;
        timer.restart();
        cpu = processCpuMs();
        // Asks the same repository again, so the second figure shows what a fetch costs once the
        // first load is done.
        const QList<Conversion> again = QCoro::waitFor(library.fetchAll());
        const double againMs = timer.nsecsElapsed() / 1e6;
        const double againCpuMs = processCpuMs() - cpu;
        out << "run " << run + 1 << ": " << first.size() << " entries; first load + fetchAll " << firstMs << " ms ("
            << firstCpuMs << " ms of CPU); fetchAll after the load " << againMs << " ms (" << againCpuMs
            << " ms of CPU); target < 100 ms\n";
        // A wrong number of entries in either fetch ends the benchmark with status 1, after the
        // figures are printed. The 100 ms target doesn't affect the status.
        if (first.size() != kEntries || again.size() != kEntries)
            return 1;
    }
    return 0;
}
