#pragma once

#include "ServiceRoutes.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

/// @brief Asks the update service for the latest published version and says
/// where to download it when it is newer than this application.
///
/// Every failure is swallowed: it yields nothing, after the one diagnostic line
/// "update check failed: <error>" for failures that raise an error.
class UpdateCheck {
public:
    static constexpr std::chrono::milliseconds kTimeout{5000};
    static constexpr const char* kPath = ServiceRoutes::kLatestApp;

    /// @param baseUrl the conversion service's base address
    /// @param timeout limit of the wait for the complete answer
    explicit UpdateCheck(QUrl baseUrl = defaultBaseUrl(), std::chrono::milliseconds timeout = kTimeout);

    /// The conversion service's base address, shared with uploads.
    [[nodiscard]] static QUrl defaultBaseUrl();
    [[nodiscard]] QUrl baseUrl() const { return m_baseUrl; }
    [[nodiscard]] std::chrono::milliseconds timeout() const { return m_timeout; }

    /// The download address of a newer version, or nothing. Only http and
    /// https addresses are yielded: anything else counts as no address.
    [[nodiscard]] QCoro::Task<std::optional<QUrl>> checkForUpdate() const;

    /// What a successful answer (status 200) means for the version ownVersion:
    /// the address to offer, nothing, or the error that makes the check fail.
    struct Verdict {
        std::optional<QUrl> address;
        QString error;
    };
    [[nodiscard]] static Verdict judge(const QByteArray& body, const QString& ownVersion);

private:
    QUrl m_baseUrl;
    std::chrono::milliseconds m_timeout;
};
