#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QQueue>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

/// One scripted answer: what to send and how slowly.
struct ScriptedResponse {
    int status = 200;
    QByteArray reason = "OK";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    /// Wait after the whole request has arrived before the status line and headers.
    int delayBeforeHeadersMs = 0;
    /// Wait after the headers before the body.
    int delayBeforeBodyMs = 0;
    /// Announce the whole body's length but send only its first half, then close.
    bool closeMidBody = false;
};

/// One request as it arrived.
struct RecordedRequest {
    QByteArray method;
    QByteArray path;
    /// Header names lower-cased, in arrival order.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    /// The first header of that name (any case); empty when absent.
    [[nodiscard]] QByteArray header(const QByteArray& name) const;
};

/// @brief A small HTTP/1.1 server on 127.0.0.1 for tests: it reads each request
/// whole (by its Content-Length), answers with the next scripted response (or
/// the default one when none is queued) and closes the connection. Everything
/// runs on the event loop; nothing blocks.
class ScriptedHttpServer : public QObject {
    Q_OBJECT

public:
    explicit ScriptedHttpServer(QObject* parent = nullptr);

    /// Starts listening on a free port of 127.0.0.1.
    bool listen();
    /// http://127.0.0.1:PORT
    [[nodiscard]] QUrl url() const;
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }

    void enqueue(ScriptedResponse response);
    /// The answer given when the queue is empty (404 with an empty body unless set).
    void setDefaultResponse(ScriptedResponse response) { m_defaultResponse = std::move(response); }

    [[nodiscard]] QList<RecordedRequest> requests() const { return m_requests; }
    /// Connections accepted so far, with or without a request.
    [[nodiscard]] int connectionCount() const { return m_connections; }
    /// The most requests that were at one time received whole but not yet answered to their end.
    [[nodiscard]] int peakOpenRequests() const { return m_peakOpen; }

signals:
    void requestReceived(const RecordedRequest& request);

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const ScriptedResponse& response);

    QTcpServer m_server;
    QQueue<ScriptedResponse> m_queue;
    ScriptedResponse m_defaultResponse{404, "Not Found", {}, {}, 0, 0, false};
    QList<RecordedRequest> m_requests;
    int m_connections = 0;
    int m_open = 0;
    int m_peakOpen = 0;
};
