#pragma once

#include <QString>
#include <QUrl>

#include <optional>

/// @brief Which preview addresses from the conversion service may be loaded.
///
/// The addresses arrive in the service's answers, so they are outside input:
/// only an http or https address on the service's own scheme, host and port
/// is fetched. Anything else (a local file, a resource of the application,
/// another host or port, credentials in the address) counts as no preview.
class PreviewAddress {
public:
    /// The address to load, or nothing when address may not be loaded.
    [[nodiscard]] static std::optional<QUrl> allowed(const QString& address, const QUrl& serviceUrl);
    /// The same rule for an address that is already a URL.
    [[nodiscard]] static bool isAllowed(const QUrl& address, const QUrl& serviceUrl);
};
