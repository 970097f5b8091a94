#include "UpdateBannerState.h"

#include "NativeServices.h"
#include "NextFrame.h"
#include "ServiceReadiness.h"

#include <QPointer>
#include <QQuickItem>

UpdateBannerState::UpdateBannerState(QObject* parent)
    : UpdateBannerState(UpdateCheck(), kInterval, parent)
{
}

UpdateBannerState::UpdateBannerState(UpdateCheck check, std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent)
    , m_check(std::move(check))
{
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &UpdateBannerState::check);
}

void UpdateBannerState::componentComplete()
{
    // The network waits for the window's first picture: the checks start
    // after the next frame the banner's window draws, and not before the
    // service the host starts beside the app answers; asked earlier, the
    // first check would fail and the next come four hours later.
    const auto startWhenServiceReady = [this] { ServiceReadiness::instance().whenReady(this, [this] { start(); }); };
    auto* banner = qobject_cast<QQuickItem*>(parent());
    if (!banner) {
        startWhenServiceReady();
        return;
    }
    NextFrame::after(banner, this, startWhenServiceReady);
}

void UpdateBannerState::start()
{
    check();
    m_timer.start();
}

void UpdateBannerState::check()
{
    runCheck();
}

QCoro::Task<void> UpdateBannerState::runCheck()
{
    QPointer<UpdateBannerState> self(this);
    const std::optional<QUrl> address = co_await m_check.checkForUpdate();
    if (!self)
        co_return;
    if (address)
        setShownParts(*address, m_dismissed);
    emit checkFinished();
}

void UpdateBannerState::download()
{
    if (m_downloadUrl.isEmpty())
        return;
    // Fire and forget: a launcher failure is not the user's business here.
    NativeServices::instance().launch(m_downloadUrl);
}

void UpdateBannerState::dismiss()
{
    setShownParts(m_downloadUrl, true);
}

void UpdateBannerState::setBaseUrl(const QUrl& url)
{
    if (url == m_check.baseUrl())
        return;
    m_check = UpdateCheck(url, m_check.timeout());
    emit baseUrlChanged();
}

void UpdateBannerState::setShownParts(const QUrl& url, bool dismissed)
{
    const bool wasShown = shown();
    const bool urlChanged = url != m_downloadUrl;
    m_downloadUrl = url;
    m_dismissed = dismissed;
    if (urlChanged)
        emit downloadUrlChanged();
    if (wasShown != shown())
        emit shownChanged();
}
