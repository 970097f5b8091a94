#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <memory>

/// @brief A byte-for-byte TCP relay on 127.0.0.1 in front of a real server,
/// keeping a copy of everything the clients sent.
///
/// Tests put it between the app and the conversion service to see the fields
/// a request carried without changing either side. When the server behind it
/// cannot be reached, the client's connection is reset.
class RecordingProxy : public QObject {
    Q_OBJECT

public:
    explicit RecordingProxy(quint16 upstreamPort, QObject* parent = nullptr);

    /// Starts listening on a free port of 127.0.0.1.
    bool listen();
    /// http://127.0.0.1:PORT
    [[nodiscard]] QUrl url() const;

    /// The values of the multipart form field name in the requests sent so far,
    /// connection by connection in the order they were opened.
    [[nodiscard]] QList<QByteArray> formValues(const QByteArray& name) const;

private:
    void accept();

    quint16 m_upstreamPort;
    QTcpServer m_server;
    /// What the clients sent, one record per connection.
    QList<std::shared_ptr<QByteArray>> m_records;
};
