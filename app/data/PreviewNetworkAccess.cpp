#include "PreviewNetworkAccess.h"

#include "ArcApiClient.h"
#include "PreviewAddress.h"

#include <QNetworkReply>

namespace {

/// Reaches QNetworkReply's protected setAttribute() for a reply made elsewhere.
struct ReplyAttributes : QNetworkReply {
    static void remove(QNetworkReply* reply, QNetworkRequest::Attribute attribute)
    {
        const auto setAttribute = &ReplyAttributes::setAttribute;
        (reply->*setAttribute)(attribute, QVariant());
    }
};

} // namespace

PreviewNetworkAccess::PreviewNetworkAccess(std::function<QUrl()> serviceUrl, QObject* parent)
    : QNetworkAccessManager(parent)
    , m_serviceUrl(std::move(serviceUrl))
{
    setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QNetworkReply* PreviewNetworkAccess::createRequest(Operation op, const QNetworkRequest& request,
                                                   QIODevice* outgoingData)
{
    if (op != GetOperation || !PreviewAddress::isAllowed(request.url(), m_serviceUrl())) {
        // A scheme no backend serves: the reply fails at once with ProtocolUnknownError.
        return QNetworkAccessManager::createRequest(GetOperation, QNetworkRequest(QUrl(QStringLiteral("refused:"))),
                                                    nullptr);
    }
    QNetworkRequest guarded(request);
    guarded.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, guarded, outgoingData);
    // Connected before the image loader's own connections, so these run first.
    const auto dropRedirect = [reply] { ReplyAttributes::remove(reply, QNetworkRequest::RedirectionTargetAttribute); };
    connect(reply, &QNetworkReply::metaDataChanged, reply, dropRedirect);
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        // A picture announced larger than the limit is not waited for.
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > ArcApiClient::kPreviewLimit)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, reply, dropRedirect);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > ArcApiClient::kPreviewLimit)
            reply->abort();
    });
    return reply;
}
