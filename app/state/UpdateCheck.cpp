/*
 * Asks the service with one GET for its published version and turns the answer into a download
 * address or nothing. checkForUpdate handles the network side, with its limits on time and size;
 * judge then decides from the bytes and the application's own version, and webAddress filters the
 * address found. A failed check gives the caller the same empty result as no newer version; only
 * the log can tell them apart.
 */
#include "UpdateCheck.h"

#include "ArcApiClient.h"
#include "LimitedBody.h"
#include "NativeServices.h"
#include "SemanticVersion.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

Q_LOGGING_CATEGORY(lcUpdate, "larkmoor.app.update", QtWarningMsg)

namespace {

void logFailure(const QString& error)
{
    qCWarning(lcUpdate).noquote() << "update check failed:" << error;
}

// The address comes from the network and is handed to the system's launcher:
// only web addresses are allowed through.
std::optional<QUrl> webAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    // QUrl lowercases the scheme, so "HTTPS" passes too. A text without a scheme or host, such as
    // "/download", is refused.
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    return url;
}

} // namespace

UpdateCheck::UpdateCheck(QUrl baseUrl, std::chrono::milliseconds timeout)
    : m_baseUrl(std::move(baseUrl))
    , m_timeout(timeout)
{
}

QUrl UpdateCheck::defaultBaseUrl()
{
    return ArcApiClient::defaultBaseUrl();
}

// An error text marks an answer that could not be judged; a verdict with neither address nor error
// means there is nothing to offer.
UpdateCheck::Verdict UpdateCheck::judge(const QByteArray& body, const QString& ownVersion)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {std::nullopt, QStringLiteral("the answer is not JSON: ") + parseError.errorString()};
    if (!doc.isObject())
        return {std::nullopt, QStringLiteral("the answer is not a JSON object")};

    const auto own = SemanticVersion::parse(ownVersion);
    if (!own)
        return {std::nullopt, QStringLiteral("the application's version \"%1\" is not a semantic version").arg(ownVersion)};

    const QJsonObject answer = doc.object();
    const QJsonValue published = answer.value(QStringLiteral("version"));
    if (!published.isString())
        return {std::nullopt, QStringLiteral("the answer has no text \"version\"")};
    const auto latest = SemanticVersion::parse(published.toString());
    if (!latest)
        return {std::nullopt, QStringLiteral("the published version \"%1\" is not a semantic version").arg(published.toString())};

    // Equal versions offer nothing. Against 1.4.0, 1.4.0+7 counts as newer but 1.4.0-beta.2 does
    // not.
    if (!(*latest > *own))
        return {};
    const QJsonValue url = answer.value(QStringLiteral("url"));
    if (url.isUndefined() || url.isNull())
        return {};
    if (!url.isString())
        return {std::nullopt, QStringLiteral("the answer's \"url\" is neither text nor null")};
    return {webAddress(url.toString()), {}};
}

QCoro::Task<std::optional<QUrl>> UpdateCheck::checkForUpdate() const
{
    // Copied first: the check may outlive this object.
    const QUrl address(m_baseUrl.toString(QUrl::StripTrailingSlash) + QString::fromLatin1(kPath));
    const std::chrono::milliseconds timeout = m_timeout;
    const QString ownVersion = NativeServices::instance().versionInfo().version;

    // Declared before the manager, which deletes the reply whose signals use it.
    LimitedBody body(LimitedBody::kAnswerLimit);
    QNetworkAccessManager network;
    // An answer that sends the check elsewhere is an answer like any other: not 200.
    network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network.get(QNetworkRequest(address));
    body.collect(reply);
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    // The flag is set before abort(), which finishes the reply and can resume the wait below at
    // once.
    QObject::connect(&limit, &QTimer::timeout, reply, [&timedOut, reply] {
        timedOut = true;
        reply->abort();
    });
    limit.start(timeout);
    co_await qCoro(reply).waitForFinished();
    limit.stop();

    // Tested before the reply's own error, because an abort leaves an error there as well and the
    // log would then not name the time limit.
    if (timedOut) {
        logFailure(QStringLiteral("no complete answer within %1 ms").arg(timeout.count()));
        co_return std::nullopt;
    }
    if (body.exceeded()) {
        logFailure(QStringLiteral("the answer is larger than %1 KB").arg(body.limit() / 1024));
        co_return std::nullopt;
    }
    // Without a status no HTTP answer arrived, as when the connection is refused.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        logFailure(reply->errorString());
        co_return std::nullopt;
    }
    // Comes before the error test because Qt also reports a status such as 404 as a reply error;
    // here it ends the check without a warning.
    if (status.toInt() != 200)
        co_return std::nullopt;
    // The status arrives ahead of the body, so a 200 can still break off midway; a partial body
    // must not reach judge.
    if (reply->error() != QNetworkReply::NoError) {
        logFailure(reply->errorString());
        co_return std::nullopt;
    }

    const Verdict verdict = judge(body.bytes(), ownVersion);
    if (!verdict.error.isEmpty())
        logFailure(verdict.error);
    co_return verdict.address;
}
