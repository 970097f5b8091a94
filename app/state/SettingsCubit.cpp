#include "SettingsCubit.h"

#include "LocalSettingsRepository.h"

#include <QPointer>

SettingsCubit::SettingsCubit(QObject* parent)
    : SettingsCubit(LocalSettingsRepository::instance(), kCommitDelay, parent)
{
}

SettingsCubit::SettingsCubit(const LocalSettingsRepository& repository, std::chrono::milliseconds commitDelay,
                             QObject* parent)
    : QObject(parent)
    , m_repository(&repository)
    , m_commitTimer(new QTimer(this))
{
    m_commitTimer->setSingleShot(true);
    m_commitTimer->setInterval(commitDelay);
    connect(m_commitTimer, &QTimer::timeout, this, [this] { runCommit(); });
}

QCoro::Task<> SettingsCubit::load()
{
    QPointer<SettingsCubit> self(this);
    const LocalSettingsRepository* repository = m_repository;
    const ReadingSettings stored = co_await repository->load();
    if (!self)
        co_return;
    m_saved = stored;
    publish(stored);
}

QCoro::Task<bool> SettingsCubit::close()
{
    m_commitTimer->stop();
    // From here on nothing is published and no save is reported, even by a
    // timed write that is still running.
    m_closed = true;
    co_return co_await flush();
}

void SettingsCubit::open()
{
    load();
}

void SettingsCubit::leave()
{
    close();
}

void SettingsCubit::setArcRadius(double value)
{
    preview(m_state.copyWith(value));
}

void SettingsCubit::setFontSize(double value)
{
    preview(m_state.copyWith({}, value));
}

void SettingsCubit::setLineSpacing(double value)
{
    preview(m_state.copyWith({}, {}, value));
}

void SettingsCubit::setPageWidth(double value)
{
    preview(m_state.copyWith({}, {}, {}, value));
}

void SettingsCubit::commit()
{
    if (m_closed)
        return;
    m_commitTimer->start();
}

void SettingsCubit::preview(const ReadingSettings& next)
{
    if (m_closed)
        return;
    m_commitTimer->stop();
    ++m_revision;
    setSaveStatus(SaveStatus::Pending);
    publish(next);
}

void SettingsCubit::publish(const ReadingSettings& next)
{
    if (m_closed || (m_published && next == m_state))
        return;
    m_state = next;
    m_published = true;
    emit stateChanged();
}

void SettingsCubit::setSaveStatus(SaveStatus status)
{
    if (m_closed || status == m_saveStatus)
        return;
    m_saveStatus = status;
    emit saveStatusChanged();
}

QCoro::Task<> SettingsCubit::runCommit()
{
    QPointer<SettingsCubit> self(this);
    const quint64 revision = m_revision;
    const bool written = co_await flush();
    // A failed write keeps the change pending for the next commit or close.
    if (!self || !written || revision != m_revision)
        co_return;
    setSaveStatus(SaveStatus::Saved);
}

QCoro::Task<bool> SettingsCubit::flush()
{
    if (!isDirty())
        co_return true;
    QPointer<SettingsCubit> self(this);
    const LocalSettingsRepository* repository = m_repository;
    const ReadingSettings written = m_state;
    const bool ok = co_await repository->save(written);
    if (ok && self)
        m_saved = written;
    co_return ok;
}
