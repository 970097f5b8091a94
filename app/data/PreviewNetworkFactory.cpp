/*
 * Builds a network manager per call, passing it the address function itself rather than an address
 * fetched once.
 */
#include "PreviewNetworkFactory.h"

#include "ArcApiClient.h"
#include "PreviewNetworkAccess.h"

QNetworkAccessManager* PreviewNetworkFactory::create(QObject* parent)
{
    return new PreviewNetworkAccess(&ArcApiClient::defaultBaseUrl, parent);
}

PreviewNetworkFactory& PreviewNetworkFactory::instance()
{
    static PreviewNetworkFactory shared;
    return shared;
}
