// Ten 200 MB files through the drop zone to a server that reads and discards
// each body and answers 201 with a small PDF: the longest stall of the UI
// thread (gaps between the ticks of a 5 ms timer) and the process's peak memory.
#include "BenchServices.h"
#include "FileIntake.h"
#include "LibraryRepository.h"
#include "NativeServices.h"
#include "UploadQueueCubit.h"
#include "WorkerPriority.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QSqlDatabase>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>
#include <ctime>

namespace {

constexpr int kFiles = 10;
constexpr qint64 kFileBytes = 200LL * 1024 * 1024;

/// Reads each request, counts and drops its body, answers 201 with a small PDF.
class DiscardingServer : public QTcpServer {
public:
    DiscardingServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                serve(socket);
        });
    }

private:
    void serve(QTcpSocket* socket)
    {
        auto header = std::make_shared<QByteArray>();
        auto remaining = std::make_shared<qint64>(-1);
        auto id = ++m_count;
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [socket, header, remaining, id] {
            while (socket->bytesAvailable() > 0) {
                if (*remaining < 0) {
                    header->append(socket->read(4096));
                    const qsizetype end = header->indexOf("\r\n\r\n");
                    if (end < 0)
                        continue;
                    const qsizetype at = header->toLower().indexOf("content-length:");
                    const qint64 length = header->mid(at + 15, header->indexOf('\r', at) - at - 15).trimmed().toLongLong();
                    *remaining = length - (header->size() - end - 4);
                    header->clear();
                } else {
                    *remaining -= socket->skip(socket->bytesAvailable());
                }
            }
            if (*remaining == 0) {
                *remaining = -2;
                const QByteArray pdf = "%PDF-1.4\n%%EOF\n";
                socket->write("HTTP/1.1 201 Created\r\nContent-Type: application/pdf\r\nx-document-id: bench-" +
                              QByteArray::number(id) + "\r\nContent-Length: " + QByteArray::number(pdf.size()) +
                              "\r\nConnection: close\r\n\r\n" + pdf);
                socket->disconnectFromHost();
            }
        });
    }
    int m_count = 0;
};

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

/// Times every event the UI thread handles, in CPU time of that thread: a long
/// one is work of ours, a long tick gap without one is the machine's scheduler.
class TimedApplication : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (QThread::currentThread() != thread())
            return QCoreApplication::notify(receiver, event);
        const double start = threadCpuMs();
        QElapsedTimer wall;
        wall.start();
        const bool handled = QCoreApplication::notify(receiver, event);
        longestEventCpuMs = std::max(longestEventCpuMs, threadCpuMs() - start);
        longestEventWallMs = std::max(longestEventWallMs, wall.nsecsElapsed() / 1e6);
        return handled;
    }

    double longestEventCpuMs = 0;
    double longestEventWallMs = 0;
};

long peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    TimedApplication app(argc, argv);
    NativeServices::install(std::make_shared<BenchServices>());
    QTextStream out(stdout);

    // The server runs on a thread of its own, as a remote service would.
    QThread serverThread;
    auto* server = new DiscardingServer;
    server->listen(QHostAddress::LocalHost);
    const quint16 port = server->serverPort();
    server->moveToThread(&serverThread);
    QObject::connect(&serverThread, &QThread::finished, server, &QObject::deleteLater);
    serverThread.start();
    // The service is another machine in real life: it should not take the window's core here.
    QMetaObject::invokeMethod(server, [] { WorkerPriority::lowerCurrentThread(); }, Qt::QueuedConnection);

    QTemporaryDir documents;
    QList<QUrl> urls;
    for (int i = 0; i < kFiles; ++i) {
        const QString path = documents.filePath(QStringLiteral("document-%1.pdf").arg(i));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray chunk(4 * 1024 * 1024, static_cast<char>('a' + i));
        for (qint64 written = 0; written < kFileBytes; written += chunk.size())
            file.write(chunk);
        urls << QUrl::fromLocalFile(path);
    }
    const long baselineMb = peakRssMb();

    QTemporaryDir support;
    LibraryRepository library(support.path());
    FileIntake zone(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), support.path(), &library);

    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    qint64 longestGapAt = 0;
    QTimer ticker;
    ticker.setInterval(5);
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (now - lastTick > longestGap) {
            longestGap = now - lastTick;
            longestGapAt = now;
        }
        lastTick = now;
    });

    auto finished = [&zone] {
        const QList<QueuedFile>& files = zone.queue()->state();
        return files.size() == kFiles && std::all_of(files.cbegin(), files.cend(), [](const QueuedFile& f) {
                   return f.status != QueuedFileStatus::processing;
               });
    };
    QObject::connect(zone.queue(), &UploadQueueCubit::stateChanged, &app, [&] {
        if (finished())
            app.quit();
    });

    // The same ticks with nothing to do, for as long as a batch takes: what the machine itself costs.
    clock.start();
    ticker.start();
    QTimer::singleShot(10000, &app, &QCoreApplication::quit);
    app.exec();
    const qint64 idleGap = longestGap;

    longestGap = 0;
    clock.restart();
    lastTick = 0;
    app.longestEventCpuMs = 0;
    app.longestEventWallMs = 0;
    const double uiCpuBefore = threadCpuMs();
    // Dropped from inside the event loop, as a real drop is, so its own work is timed too.
    QTimer::singleShot(0, &zone, [&zone, &urls] { zone.handleDrop(urls); });
    app.exec();
    const double uiCpuMs = threadCpuMs() - uiCpuBefore;
    const double seconds = clock.nsecsElapsed() / 1e9;

    int done = 0;
    for (const QueuedFile& file : zone.queue()->state())
        done += file.status == QueuedFileStatus::done ? 1 : 0;
    out << kFiles << " x " << kFileBytes / (1024 * 1024) << " MB: " << done << " done in " << seconds << " s\n";
    out << "longest gap between 5 ms ticks of the UI thread: " << longestGap / 1e6
        << " ms at " << longestGapAt / 1e6 << " ms after the drop (target < 20 ms); idle for 10 s before the drop: "
        << idleGap / 1e6 << " ms\n";
    out << "UI thread busy " << uiCpuMs << " ms of CPU in all; its longest single event took " << app.longestEventCpuMs
        << " ms of CPU (" << app.longestEventWallMs << " ms of wall time)\n";
    out << "peak memory: " << peakRssMb() << " MB (after writing the files: " << baselineMb
        << " MB; target < 200 MB)\n";

    serverThread.quit();
    serverThread.wait();
    return done == kFiles ? 0 : 1;
}
