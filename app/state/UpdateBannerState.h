#pragma once

#include "UpdateCheck.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>

/// @brief What the update banner shows: the download address once a check
/// found a newer version, until the user dismisses it.
///
/// It checks once its banner's window has drawn a frame and the conversion
/// service is ready (ServiceReadiness), and then every four hours for as long
/// as it lives; dismissing is final for this banner, later checks cannot bring it back.
class UpdateBannerState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// @brief True while the banner is shown: an address was found and not dismissed.
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    /// @brief Address of the newer version; empty until a check finds one.
    Q_PROPERTY(QUrl downloadUrl READ downloadUrl NOTIFY downloadUrlChanged)
    /// @brief The conversion service's base address; read once, when the checks start.
    Q_PROPERTY(QUrl baseUrl READ baseUrl WRITE setBaseUrl NOTIFY baseUrlChanged)

public:
    static constexpr std::chrono::milliseconds kInterval{4 * 60 * 60 * 1000};

    /// For QML: the checks start after the banner's window next draws.
    explicit UpdateBannerState(QObject* parent = nullptr);
    /// Checks against check's service every interval once start() is called.
    UpdateBannerState(UpdateCheck check, std::chrono::milliseconds interval, QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;

    /// Runs the first check now and repeats it every interval.
    void start();
    /// Runs one check; an address it finds is kept, nothing found changes nothing.
    void check();

    /// @brief Opens the download address with the system's handler, without waiting.
    Q_INVOKABLE void download();
    /// @brief Hides the banner for good.
    Q_INVOKABLE void dismiss();

    [[nodiscard]] bool shown() const { return !m_dismissed && !m_downloadUrl.isEmpty(); }
    [[nodiscard]] QUrl downloadUrl() const { return m_downloadUrl; }
    [[nodiscard]] QUrl baseUrl() const { return m_check.baseUrl(); }
    void setBaseUrl(const QUrl& url);
    [[nodiscard]] bool dismissed() const { return m_dismissed; }

signals:
    void shownChanged();
    void downloadUrlChanged();
    void baseUrlChanged();
    /// A check has ended, with or without an address.
    void checkFinished();

private:
    QCoro::Task<void> runCheck();
    void setShownParts(const QUrl& url, bool dismissed);

    UpdateCheck m_check;
    QTimer m_timer;
    QUrl m_downloadUrl;
    bool m_dismissed = false;
};
