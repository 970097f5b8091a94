#pragma once

#include "ServiceProcess.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QPair>
#include <QStringList>

#include <functional>

class QNetworkReply;

/// Talks to a running service: HTTP as the app sends it, and raw TCP for
/// the misbehaving clients QNetworkAccessManager cannot play.
class ServiceClient {
public:
    using Fields = QList<QPair<QByteArray, QByteArray>>;

    /// The form fields the app sends for its default reading settings.
    static const Fields kDefaultFields;

    struct Answer {
        int status = 0;
        QByteArray body;
        QByteArray contentType;
        /// Names in lower case.
        QMap<QByteArray, QByteArray> headers;

        /// The texts of the body's "errors" array.
        [[nodiscard]] QStringList errors() const;
    };

    struct RawExchange {
        QByteArray received;
        bool closedByServer = false;
        qint64 elapsedMs = 0;
    };

    explicit ServiceClient(const ServiceProcess& service) : m_service(service) {}

    /// Starts a multipart upload of fields and, unless withFilePart is false, a file part.
    /// headers are sent on the request, as a proxy in front would add them.
    QNetworkReply* post(const Fields& fields, const QString& fileName, const QByteArray& content,
                        bool withFilePart = true, const Fields& headers = {});
    Answer upload(const QString& fileName, const QByteArray& content, const Fields& fields = kDefaultFields);
    Answer get(const QUrl& url);
    QNetworkAccessManager& network() { return m_network; }
    /// Waits for reply (up to two minutes) and takes its answer; deletes it.
    static Answer finish(QNetworkReply* reply);

    /// Sends head, then body in pieces of pieceSize every intervalMs (all at
    /// once when 0), and collects what comes back until the server closes
    /// or 20 s pass; meanwhile runs once after half a second.
    RawExchange exchange(const QByteArray& head, const QByteArray& body = {}, int pieceSize = 0, int intervalMs = 0,
                         const std::function<void()>& meanwhile = {});
    /// How long a plain GET of the latest version takes, in ms, over its own
    /// blocking connection (no event loop needed); -1 when it fails.
    qint64 timeOfOrdinaryRequest();

    /// The status code of a raw HTTP response, or 0.
    static int statusOf(const QByteArray& response);
    /// The standard output of a poppler tool (pdftotext, pdffonts, pdfinfo) run on pdf.
    static QString pdfTool(const QString& tool, const QByteArray& pdf, const QStringList& options = {});

private:
    const ServiceProcess& m_service;
    QNetworkAccessManager m_network;
};
