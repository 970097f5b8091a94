// Start-up: process start to the first frame of the upload screen, for the
// real app (larkmoor-zivo, offscreen) over a support folder holding 1,000
// library entries, against a bare Qt Quick window (bench_startup_bare)
// started the same way. Both are timed from outside, from QProcess::start to
// their "first frame" line; runs alternate so both see the same machine load.
// The app's first frame is a returning user's: the picture of the start
// screen that its previous run kept (the untimed first run keeps it). With
// --cold the picture is deleted before every start, as on a first start or
// after an update. The app's "screen ready" line tells when the real screen
// has been drawn behind it.
#include "BenchServices.h"
#include "LibraryRepository.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <optional>

namespace {

constexpr int kEntries = 1000;
constexpr int kRuns = 10;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// library.db with kEntries entries: the store makes the table, the rows go in in one transaction.
bool fillLibrary(const QString& directory)
{
    {
        LibraryRepository library(directory);
        QCoro::waitFor(library.fetchAll());
    }
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(QDir(directory).filePath(QString::fromLatin1(LibraryRepository::kFileName)));
        ok = db.open() && db.transaction();
        QSqlQuery insert(db);
        ok = ok
            && insert.prepare(QStringLiteral("INSERT INTO conversions VALUES (?, ?, ?, 'pdf', 1, ?, 'ready', '1.2 MB', ?, "
                                             "'[\"a line of text\",\"another line\"]', ?, ?, ?)"));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (int i = 0; ok && i < kEntries; ++i) {
            const QString id = QStringLiteral("doc-%1").arg(i);
            insert.addBindValue(id);
            insert.addBindValue(QStringLiteral("%1").arg(i, 64, 16, QLatin1Char('0')));
            insert.addBindValue(id + QStringLiteral(".pdf"));
            insert.addBindValue(now - qint64(i) * 60000);
            insert.addBindValue(id + QStringLiteral(".pdf"));
            insert.addBindValue(QDir(directory).filePath(QStringLiteral("arcs/") + id + QStringLiteral(".pdf")));
            insert.addBindValue(QStringLiteral("http://127.0.0.1:8787/previews/") + id + QStringLiteral("-arced.png"));
            insert.addBindValue(QStringLiteral("http://127.0.0.1:8787/previews/") + id + QStringLiteral("-original.png"));
            ok = insert.exec();
        }
        ok = ok && db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

/// A port of 127.0.0.1 nobody listens on, so the app starts its own service there.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

struct Sample {
    double outsideMs = 0; ///< from QProcess::start to the line
    double insideMs = 0;  ///< what the process printed (since its main())
    double readyMs = 0;   ///< from QProcess::start to "screen ready" (the app only)
};

std::optional<Sample> timeStart(const QString& program, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    std::optional<Sample> sample;
    bool ready = false;
    while (!ready && process.waitForReadyRead(30000)) {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            const double now = timer.nsecsElapsed() / 1e6;
            if (line.startsWith("first frame ")) {
                sample = Sample{now, line.mid(12).split(' ').constFirst().toDouble(), now};
                ready = !line.endsWith("from the start picture");
            } else if (line.startsWith("screen ready ") && sample) {
                sample->readyMs = now;
                ready = true;
            }
        }
    }
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    return sample;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool cold = app.arguments().contains(QStringLiteral("--cold"));
    NativeServices::install(std::make_shared<BenchServices>());
    QTextStream out(stdout);

    QTemporaryDir home;
    const QString support = QDir(home.path()).filePath(QStringLiteral("Larkmoor/Zivo"));
    if (!QDir().mkpath(support) || !writeFile(QDir(support).filePath(QStringLiteral("setup.json")), R"({"complete":true})")
        || !writeFile(QDir(support).filePath(QStringLiteral("feature_tour.json")), R"({"seen":true})")
        || !fillLibrary(support)) {
        out << "could not prepare the support folder\n";
        return 1;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), QDir(home.path()).filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LARKMOOR_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    environment.insert(QStringLiteral("LARKMOOR_SERVICE_URL"), QStringLiteral("http://127.0.0.1:%1").arg(freePort()));

    const QString bin = QCoreApplication::applicationDirPath();
    const QString appProgram = bin + QStringLiteral("/larkmoor-zivo");
    const QString bareProgram = bin + QStringLiteral("/bench_startup_bare");
    const QString picture = QDir(home.path()).filePath(QStringLiteral("cache/Larkmoor/Zivo/start-picture"));
    // One start of each first, untimed: the first run after a build pays for a cold disk cache.
    if (!timeStart(appProgram, environment) || !timeStart(bareProgram, environment)) {
        out << "a start did not report its first frame\n";
        return 1;
    }

    if (!cold && !QFile::exists(picture)) {
        out << "the app kept no picture of its start screen\n";
        return 1;
    }

    QList<double> appMs, bareMs, appInside, bareInside, appReady;
    for (int run = 1; run <= kRuns; ++run) {
        const std::optional<Sample> bare = timeStart(bareProgram, environment);
        if (cold)
            QFile::remove(picture);
        const std::optional<Sample> zivo = timeStart(appProgram, environment);
        if (!bare || !zivo) {
            out << "run " << run << ": a start did not report its first frame\n";
            return 1;
        }
        bareMs.append(bare->outsideMs);
        bareInside.append(bare->insideMs);
        appMs.append(zivo->outsideMs);
        appInside.append(zivo->insideMs);
        appReady.append(zivo->readyMs);
        out << "run " << run << ": app " << zivo->outsideMs << " ms (" << zivo->insideMs << " after main, screen ready at "
            << zivo->readyMs << "), bare window " << bare->outsideMs << " ms (" << bare->insideMs << " after main)\n";
        out.flush();
    }
    const double ratio = median(appMs) / median(bareMs);
    out << (cold ? "without" : "with") << " the picture of the start screen kept by the run before\n"
        << "median of " << kRuns << " over " << kEntries << " library entries: app " << median(appMs)
        << " ms, bare window " << median(bareMs) << " ms, ratio " << ratio << " (target at most 1.3)\n"
        << "after main(): app " << median(appInside) << " ms, bare window " << median(bareInside) << " ms\n"
        << "the app's screen drawn behind it: " << median(appReady) << " ms\n";
    return 0;
}
