/*
 * Compares an address with the service's URL part by part; the text form parses first, then leaves
 * the decision to the URL form.
 */
#include "PreviewAddress.h"

namespace {

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

int portOf(const QUrl& url)
{
    // An https address without a port therefore matches one that names 443.
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

std::optional<QUrl> PreviewAddress::allowed(const QString& address, const QUrl& serviceUrl)
{
    if (address.trimmed().isEmpty())
        return std::nullopt;
    // Strict mode makes malformed text an invalid URL, where the tolerant default would try to
    // repair it.
    const QUrl url(address, QUrl::StrictMode);
    if (!isAllowed(url, serviceUrl))
        return std::nullopt;
    return url;
}

bool PreviewAddress::isAllowed(const QUrl& address, const QUrl& serviceUrl)
{
    if (!address.isValid() || !serviceUrl.isValid() || address.host().isEmpty())
        return false;
    // QUrl keeps schemes in lower case, so plain comparison is enough.
    if (!isWebScheme(address.scheme()) || address.scheme() != serviceUrl.scheme())
        return false;
    // Credentials would be sent along: an address that carries them is not the service's own.
    if (!address.userInfo().isEmpty())
        return false;
    return address.host().compare(serviceUrl.host(), Qt::CaseInsensitive) == 0 && portOf(address) == portOf(serviceUrl);
}
