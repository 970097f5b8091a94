/*
 * Parses requests from loopback sockets and plays back scripted responses. Incoming bytes gather
 * per socket until a request is complete; it is then recorded, paired with a response and
 * announced by signal. The answer goes out in two steps, headers and then body, each of which a
 * timer may delay. Because a client can vanish during either delay, both steps check that the
 * socket still exists, and the count of open requests is lowered exactly once on each path.
 */
#include "ScriptedHttpServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {

constexpr const char* kBufferProperty = "scriptedBuffer";

} // namespace

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    const QByteArray lower = name.toLower();
    for (const auto& [key, value] : headers) {
        if (key == lower)
            return value;
    }
    return {};
}

ScriptedHttpServer::ScriptedHttpServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedHttpServer::accept);
}

bool ScriptedHttpServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl ScriptedHttpServer::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void ScriptedHttpServer::enqueue(ScriptedResponse response)
{
    m_queue.enqueue(std::move(response));
}

void ScriptedHttpServer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_connections;
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Data may have arrived before readyRead was connected, and no further signal is certain
        // to come for it.
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void ScriptedHttpServer::readFrom(QTcpSocket* socket)
{
    // The bytes of a request that is still arriving wait on the socket itself.
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    socket->setProperty(kBufferProperty, buffer);

    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    // Splitting on the line feed leaves a carriage return on each line, which trimming removes.
    // Missing words become empty values rather than failing.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');

    RecordedRequest request;
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    qint64 contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name == "content-length")
            contentLength = value.toLongLong();
    }
    const qsizetype bodyStart = headerEnd + 4;
    // With headers ending at offset 80 and a Content-Length of 10, the body starts at 84 and 94
    // bytes are needed. Until then nothing is recorded, and the next read parses the buffer again
    // from its start. Without a Content-Length the body counts as empty.
    if (buffer.size() - bodyStart < contentLength)
        return;

    request.body = buffer.mid(bodyStart, contentLength);
    socket->setProperty(kBufferProperty, buffer.mid(bodyStart + contentLength));
    m_requests.append(request);
    m_peakOpen = std::max(m_peakOpen, ++m_open);

    // The response is taken before the signal is emitted, so one enqueued by a directly connected
    // handler serves a later request.
    const ScriptedResponse response = m_queue.isEmpty() ? m_defaultResponse : m_queue.dequeue();
    emit requestReceived(request);

    QPointer<QTcpSocket> guard(socket);
    // The response is captured by value because the timer may fire after this function has
    // returned.
    auto send = [this, guard, response] {
        if (guard)
            answer(guard, response);
        else
            --m_open;
    };
    if (response.delayBeforeHeadersMs > 0)
        QTimer::singleShot(response.delayBeforeHeadersMs, this, send);
    else
        send();
}

void ScriptedHttpServer::answer(QTcpSocket* socket, const ScriptedResponse& response)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
        hasLength = hasLength || name.compare("content-length", Qt::CaseInsensitive) == 0;
    }
    // A scripted Content-Length takes precedence; otherwise the full body size is announced, even
    // when only half will be sent.
    if (!hasLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    // Pushes the headers out now, so that a client sees them before the body's delay begins.
    socket->flush();

    QPointer<QTcpSocket> guard(socket);
    auto sendBody = [this, guard, response] {
        --m_open;
        if (!guard)
            return;
        // A body of 9 bytes sends 4, because the division rounds down.
        if (response.closeMidBody) {
            // A graceful close after half the body: the client sees the stream end early.
            guard->write(response.body.left(response.body.size() / 2));
            guard->disconnectFromHost();
            return;
        }
        guard->write(response.body);
        guard->disconnectFromHost();
    };
    if (response.delayBeforeBodyMs > 0)
        QTimer::singleShot(response.delayBeforeBodyMs, this, sendBody);
    else
        sendBody();
}
