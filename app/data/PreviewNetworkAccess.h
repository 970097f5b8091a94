#pragma once

#include <QNetworkAccessManager>
#include <QUrl>

#include <functional>

/// @brief The network access of the screens' images: it fetches only what
/// PreviewAddress allows (GET on the service's own scheme, host and port),
/// follows no redirect and cuts off a picture larger than
/// ArcApiClient::kPreviewLimit.
///
/// Qt Quick's image loader follows a redirect by itself, by sending a new
/// request for the target it reads from the reply; that target is taken away
/// before the loader sees it, so a redirect ends as a picture that cannot be
/// decoded (the screens' fallback).
class PreviewNetworkAccess : public QNetworkAccessManager {
    Q_OBJECT

public:
    /// @param serviceUrl gives the conversion service's address at each request.
    explicit PreviewNetworkAccess(std::function<QUrl()> serviceUrl, QObject* parent = nullptr);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    std::function<QUrl()> m_serviceUrl;
};
