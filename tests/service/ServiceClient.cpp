/*
 * Talks to the service under test in two ways: through Qt's network classes for ordinary requests,
 * and over a bare TCP socket where a test controls the bytes and their timing. post() only starts
 * an upload; finish() waits for a reply and turns it into an Answer, and upload() and get() join
 * the two steps. exchange() returns the raw bytes received, from which statusOf() reads the
 * status. pdfTool() stands apart and runs a command-line program on a PDF.
 */
#include "ServiceClient.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

const ServiceClient::Fields ServiceClient::kDefaultFields{
    {"font_size", "16.0"}, {"arc_radius", "425.0"}, {"line_spacing", "1.6"}, {"page_width", "75.0"}, {"font", "sans"}};

QStringList ServiceClient::Answer::errors() const
{
    QStringList out;
    // A body that isn't JSON, or has no "errors" array, yields empty values at every step and so
    // an empty list.
    for (const QJsonValue& v : QJsonDocument::fromJson(body).object().value(QStringLiteral("errors")).toArray())
        out << v.toString();
    return out;
}

// Returns while the upload is still under way, so a caller can act in the meantime. The reply must
// then go to finish(), which deletes it.
QNetworkReply* ServiceClient::post(const Fields& fields, const QString& fileName, const QByteArray& content,
                                   bool withFilePart, const Fields& headers)
{
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"" + name + "\"");
        part.setBody(value);
        multipart->append(part);
    }
    if (withFilePart) {
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       "form-data; name=\"file\"; filename=\"" + fileName.toUtf8() + "\"");
        file.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        file.setBody(content);
        multipart->append(file);
    }
    QNetworkRequest request(m_service.url(QStringLiteral("/api/v1/documents")));
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply* reply = m_network.post(request, multipart);
    // The parts are read while the upload runs, so they must live as long as the reply; as its
    // child they are deleted with it.
    multipart->setParent(reply);
    return reply;
}

ServiceClient::Answer ServiceClient::upload(const QString& fileName, const QByteArray& content, const Fields& fields)
{
    return finish(post(fields, fileName, content));
}

ServiceClient::Answer ServiceClient::get(const QUrl& url)
{
    return finish(m_network.get(QNetworkRequest(url)));
}

// Takes ownership of reply, which is gone on return. Without a response, status is 0.
ServiceClient::Answer ServiceClient::finish(QNetworkReply* reply)
{
    std::unique_ptr<QNetworkReply> owned(reply);
    // A reply that has already finished won't signal again, and waiting for it would take the full
    // two minutes.
    if (!reply->isFinished()) {
        QSignalSpy done(reply, &QNetworkReply::finished);
        done.wait(120'000);
    }
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // Names are stored in lower case, so they must be looked up that way.
    for (const auto& [name, value] : reply->rawHeaderPairs())
        answer.headers.insert(name.toLower(), value);
    return answer;
}

// Sends head at once, then body in pieces of pieceSize at least intervalMs apart, or whole when
// pieceSize is 0. It ends when the connection closes, even with body left to send, or after 20
// seconds; a server that keeps the connection open thus costs the full time.
ServiceClient::RawExchange ServiceClient::exchange(const QByteArray& head, const QByteArray& body, int pieceSize,
                                                   int intervalMs, const std::function<void()>& meanwhile)
{
    RawExchange result;
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(m_service.port()));
    if (!socket.waitForConnected(5000))
        return result;
    QElapsedTimer clock;
    clock.start();
    socket.write(head);
    qsizetype sent = 0;
    QElapsedTimer lastPiece;
    lastPiece.start();
    // An empty function counts as already run, so it is never called. Otherwise meanwhile runs
    // once, after at least 500 ms, and sending pauses until it returns.
    bool ranMeanwhile = !meanwhile;
    while (clock.elapsed() < 20'000) {
        if (!ranMeanwhile && clock.elapsed() >= 500) {
            meanwhile();
            ranMeanwhile = true;
        }
        if (sent < body.size() && (pieceSize == 0 || lastPiece.elapsed() >= intervalMs)) {
            // The last piece may be shorter: 10 bytes in pieces of 4 go as 4, 4 and 2.
            const qsizetype n = pieceSize == 0 ? body.size() - sent : std::min<qsizetype>(pieceSize, body.size() - sent);
            socket.write(body.mid(sent, n));
            sent += n;
            lastPiece.restart();
        }
        // Also drives the pending writes, as no event loop runs here, and keeps the loop from
        // spinning.
        socket.waitForReadyRead(50);
        result.received += socket.readAll();
        if (socket.state() == QAbstractSocket::UnconnectedState) {
            result.closedByServer = true;
            break;
        }
    }
    result.elapsedMs = clock.elapsed();
    return result;
}

// The milliseconds include connecting; -1 means no connection or a status other than 200.
qint64 ServiceClient::timeOfOrdinaryRequest()
{
    QElapsedTimer clock;
    clock.start();
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(m_service.port()));
    if (!socket.waitForConnected(5000))
        return -1;
    socket.write("GET /api/v1/app/latest HTTP/1.1\r\nHost: test\r\n\r\n");
    QByteArray response;
    // The connection may stay open after the answer, so the first closing brace of the JSON ends
    // the wait, not a disconnect.
    while (!response.contains("}") && socket.waitForReadyRead(5000))
        response += socket.readAll();
    return statusOf(response) == 200 ? clock.elapsed() : -1;
}

int ServiceClient::statusOf(const QByteArray& response)
{
    // Gives 413 for "HTTP/1.1 413 ...", and 0 for an empty response or one that starts
    // differently.
    static const QRegularExpression line(QStringLiteral(R"(^HTTP/1\.1 (\d{3}))"));
    const auto match = line.match(QString::fromLatin1(response));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString ServiceClient::pdfTool(const QString& tool, const QByteArray& pdf, const QStringList& options)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("out.pdf")));
    file.open(QIODevice::WriteOnly);
    file.write(pdf);
    // Closing flushes the bytes to disk before the tool opens the file.
    file.close();
    QProcess process;
    // pdftotext writes to standard output only when told "-".
    QStringList arguments = options;
    arguments << file.fileName();
    if (tool == QLatin1String("pdftotext"))
        arguments << QStringLiteral("-");
    process.start(tool, arguments);
    // After 30 seconds whatever was printed so far is returned; a tool that can't start gives an
    // empty string.
    process.waitForFinished(30'000);
    return QString::fromUtf8(process.readAllStandardOutput());
}
