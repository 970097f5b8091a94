/*
 * Relays TCP traffic between clients and an upstream port while recording the client's half. Each
 * accepted client gets its own upstream socket, a buffer for early bytes and a record, tied
 * together by signal handlers that run on the event loop. Records outlive their connections, so
 * form values can be extracted from them later as text.
 */
#include "RecordingProxy.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>

RecordingProxy::RecordingProxy(quint16 upstreamPort, QObject* parent)
    : QObject(parent)
    , m_upstreamPort(upstreamPort)
{
    connect(&m_server, &QTcpServer::newConnection, this, &RecordingProxy::accept);
}

bool RecordingProxy::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl RecordingProxy::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

// For the name mode, a part holding name="mode", an empty line and then fast yields fast. A file
// part does not match, since its filename follows the name on the same line.
QList<QByteArray> RecordingProxy::formValues(const QByteArray& name) const
{
    // A part's headers, an empty line, then the value up to the next line break.
    const QRegularExpression field(QStringLiteral("name=\"%1\"\r\n(?:[^\r\n]+\r\n)*\r\n([^\r\n]*)\r\n")
                                       .arg(QRegularExpression::escape(QString::fromLatin1(name))));
    QList<QByteArray> values;
    for (const auto& record : m_records) {
        // Latin-1 maps each byte to one character and back, so binary uploads and UTF-8 values
        // survive the round trip unchanged.
        const QString text = QString::fromLatin1(*record);
        for (auto it = field.globalMatch(text); it.hasNext();)
            values.append(it.next().captured(1).toLatin1());
    }
    return values;
}

void RecordingProxy::accept()
{
    while (QTcpSocket* client = m_server.nextPendingConnection()) {
        // The client owns its upstream socket, so deleting the client frees both.
        auto* upstream = new QTcpSocket(client);
        // Bytes that arrive before the server side is connected wait here.
        auto pending = std::make_shared<QByteArray>();
        // One record per connection, so parallel requests never interleave.
        auto record = std::make_shared<QByteArray>();
        m_records.append(record);

        connect(client, &QTcpSocket::readyRead, this, [client, upstream, pending, record] {
            const QByteArray bytes = client->readAll();
            record->append(bytes);
            if (upstream->state() == QAbstractSocket::ConnectedState)
                upstream->write(bytes);
            else
                pending->append(bytes);
        });
        connect(upstream, &QTcpSocket::connected, this, [upstream, pending] {
            // Early bytes go out first, ahead of anything readyRead forwards from now on, which
            // keeps the stream in order.
            upstream->write(*pending);
            pending->clear();
        });
        connect(upstream, &QTcpSocket::readyRead, this, [client, upstream] { client->write(upstream->readAll()); });
        // A refused or broken server side resets the client; an orderly close is passed on below.
        connect(upstream, &QTcpSocket::errorOccurred, this, [client](QAbstractSocket::SocketError error) {
            // Qt reports an orderly close by the peer as RemoteHostClosedError, which must not
            // abort a client still receiving its answer.
            if (error != QAbstractSocket::RemoteHostClosedError)
                client->abort();
        });
        connect(upstream, &QTcpSocket::disconnected, client, [client] {
            if (client->state() == QAbstractSocket::ConnectedState)
                client->disconnectFromHost();
        });
        connect(client, &QTcpSocket::disconnected, this, [client, upstream] {
            upstream->disconnectFromHost();
            // Deletion is deferred because this runs inside a signal of the client itself.
            client->deleteLater();
        });
        upstream->connectToHost(QHostAddress::LocalHost, m_upstreamPort);
    }
}
