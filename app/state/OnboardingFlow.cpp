#include "OnboardingFlow.h"

#include "Background.h"
#include "Navigator.h"
#include "SetupRecord.h"
#include "SupportDirectory.h"

namespace {

// The record is a side matter: the upload screen is shown either way, and a
// failed write only means the onboarding comes back at the next start.
QCoro::Task<void> recordSetupComplete()
{
    auto locate = [] { return SupportDirectory::path(); };
    const QString directory = co_await runInBackground(std::move(locate));
    if (directory.isEmpty())
        co_return;
    co_await SetupRecord(directory).markComplete();
}

} // namespace

OnboardingFlow::OnboardingFlow(QObject* parent)
    : QObject(parent)
{
}

QString OnboardingFlow::primaryLabel() const
{
    switch (m_step) {
    case 0:
        return QStringLiteral("Get started");
    case 1:
        return QStringLiteral("Next");
    default:
        return QStringLiteral("Add your first document");
    }
}

void OnboardingFlow::next()
{
    if (m_step >= kStepCount - 1) {
        finish();
        return;
    }
    ++m_step;
    emit stateChanged();
}

void OnboardingFlow::back()
{
    if (m_step == 0 || m_finished)
        return;
    --m_step;
    emit stateChanged();
}

void OnboardingFlow::finish()
{
    // A second click during the page transition must not stack a second upload screen.
    if (m_finished)
        return;
    m_finished = true;
    Navigator::instance().replaceWithUpload();
    recordSetupComplete();
}
