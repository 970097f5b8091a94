// Memory of a large PDF answer: the conversion client receives a 201 whose
// body is a PDF of the given size (default 500 MB) from a loopback server that
// makes the body as it sends it, and reports the process's peak resident size
// before and after. Usage: bench_pdf_answer [megabytes]
#include "ArcApiClient.h"
#include "ArcFolder.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <optional>

#include <sys/resource.h>

namespace {

// On Linux ru_maxrss is in kilobytes and covers the whole process, the server's thread included.
// It is a peak and does not fall, so only its growth between two calls tells anything.
qint64 peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// Answers one upload with a 201 and a body of `size` bytes, written a
/// megabyte at a time whenever the socket has sent the one before.
class StreamingServer : public QObject {
public:
    explicit StreamingServer(qint64 size)
        : m_size(size)
    {
        // With this as the context, accept() runs in the thread the server lives in when the
        // signal comes, also after moveToThread().
        connect(&m_server, &QTcpServer::newConnection, this, &StreamingServer::accept);
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server.serverPort(); }

private:
    void accept()
    {
        QTcpSocket* socket = m_server.nextPendingConnection();
        // The socket is the context of its own connections, so they end with it when it is deleted
        // after the disconnect.
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feed(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    void read(QTcpSocket* socket)
    {
        // A request can arrive in several pieces. They are gathered until the blank line after the
        // headers is there, and then until the body is complete.
        m_request += socket->readAll();
        const qsizetype end = m_request.indexOf("\r\n\r\n");
        if (end < 0 || m_answering)
            return;
        // Header names may come in any case, hence toLower(), which keeps positions unchanged. The
        // 15 is the length of "content-length:"; without that header the body counts as empty.
        const qsizetype at = m_request.toLower().indexOf("content-length:");
        const qint64 length = at < 0 ? 0 : m_request.mid(at + 15, m_request.indexOf('\r', at) - at - 15).trimmed().toLongLong();
        // With the blank line at 200 and a length of 500, the answer waits until 704 bytes are
        // there.
        if (m_request.size() - end - 4 < length)
            return;
        // Set before the first write, so that a later readyRead cannot start a second answer.
        m_answering = true;
        socket->write("HTTP/1.1 201 Created\r\nContent-Type: application/pdf\r\nx-document-id: bench\r\n"
                      "Content-Length: " + QByteArray::number(m_size) + "\r\nConnection: close\r\n\r\n");
        feed(socket);
    }

    void feed(QTcpSocket* socket)
    {
        // Built once and reused. Nine bytes replace nine, so the block stays exactly 1 MiB and the
        // body begins with a PDF header.
        static const QByteArray chunk = [] {
            QByteArray bytes(1024 * 1024, ' ');
            bytes.replace(0, 9, "%PDF-1.7\n");
            return bytes;
        }();
        // A block is added only while less than 1 MiB is queued, so less than 2 MiB wait in the
        // socket. The server shares the measured process, and a body queued whole would show up in
        // the peak.
        while (m_answering && m_sent < m_size && socket->bytesToWrite() < chunk.size()) {
            const qint64 part = std::min<qint64>(chunk.size(), m_size - m_sent);
            socket->write(chunk.constData(), part);
            m_sent += part;
        }
        // Closes only once the queue is empty; until then each bytesWritten leads back here.
        if (m_sent >= m_size && socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    }

    // A child, so that it moves with the server to its thread.
    QTcpServer m_server{this};
    QByteArray m_request;
    qint64 m_size;
    qint64 m_sent = 0;
    bool m_answering = false;
};

// The parameters are taken by value so that the coroutine keeps its own copies while it is
// suspended.
QCoro::Task<std::optional<ArcResult>> receive(ArcApiClient client, QString upload, ArcFolder arcs)
{
    co_return co_await client.arcFile(upload, ReadingSettings::defaults(), arcs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 500;
    const qint64 size = megabytes * 1024 * 1024;

    QThread serverThread;
    StreamingServer server(size);
    server.moveToThread(&serverThread);
    serverThread.start();
    bool listening = false;
    // The lambda runs in the server's thread, where its sockets must be made. The blocking call
    // returns after it has run, so listening can be read straight away.
    QMetaObject::invokeMethod(&server, [&server, &listening] { listening = server.listen(); },
                              Qt::BlockingQueuedConnection);
    if (!listening) {
        out << "cannot listen\n";
        return 1;
    }

    QTemporaryDir dir;
    const QString upload = dir.filePath(QStringLiteral("source.txt"));
    QFile source(upload);
    if (!source.open(QIODevice::WriteOnly) || source.write("A page to arc.\n") < 0)
        return 1;
    source.close();

    // Read with the server already listening, so that its start-up belongs to the starting figure.
    const qint64 before = peakResidentKb();
    QElapsedTimer timer;
    timer.start();
    const ArcApiClient client(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port())));
    const ArcFolder arcs(dir.path());
    // waitFor() runs an event loop until the coroutine is done, which lets the client's network
    // events be handled in this thread.
    const ArcResult result = *QCoro::waitFor(receive(client, upload, arcs));
    const double seconds = timer.nsecsElapsed() / 1e9;
    const qint64 after = peakResidentKb();

    out << "PDF answer: " << megabytes << " MB in " << seconds << " s, received into "
        << QFileInfo(result.pdfFile()).size() / (1024 * 1024) << " MB on disk\n";
    out << "peak resident size: " << before / 1024 << " MB before the request, " << after / 1024
        << " MB after it\n";
    ArcFolder::discard(result.pdfFile());
    // An object can be moved only from the thread it lives in, so the server's thread hands it
    // back to the main thread, where it is destroyed. This needs that thread's event loop and so
    // comes before quit().
    QMetaObject::invokeMethod(&server, [&server, &serverThread] { server.moveToThread(serverThread.thread()); },
                              Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    // Success means that discard() has really removed the received file.
    return QFileInfo(result.pdfFile()).exists() ? 1 : 0;
}
