#include "SettingsCubit.h"

#include "LocalSettingsRepository.h"
#include "MessageBar.h"

#include <QPointer>

SettingsCubit::SettingsCubit(QObject* parent)
    : SettingsCubit(LocalSettingsRepository::instance(), kCommitDelay, parent)
{
}

SettingsCubit::SettingsCubit(LocalSettingsRepository& repository, std::chrono::milliseconds commitDelay,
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
    LocalSettingsRepository* repository = m_repository;
    const ReadingSettings inUse = co_await repository->current();
    if (!self)
        co_return;
    // A change that an earlier screen could not write stays dirty, so that
    // this screen's commit or close writes it.
    m_saved = repository->stored();
    publish(inUse);
}

QCoro::Task<bool> SettingsCubit::close()
{
    m_commitTimer->stop();
    // From here on nothing is published and no save is reported, even by a
    // timed write that is still running.
    m_closed = true;
    const AtomicFileWriter::Outcome outcome = co_await flush();
    // The screen is gone: the message bar is the one place left to say so.
    if (outcome != AtomicFileWriter::Outcome::written)
        MessageBar::instance().show(failureMessage(outcome));
    co_return outcome == AtomicFileWriter::Outcome::written;
}

QString SettingsCubit::failureMessage(AtomicFileWriter::Outcome outcome)
{
    return outcome == AtomicFileWriter::Outcome::diskFull
               ? QStringLiteral("Setting not saved: the disk is full.")
               : QStringLiteral("Setting not saved: the settings file could not be written.");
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

void SettingsCubit::setReadingFont(int index)
{
    if (index < 0 || index >= int(kReadingFonts.size()))
        return;
    const ReadingFont font = kReadingFonts[size_t(index)];
    // Choosing the face already shown is no change to save.
    if (font == m_state.readingFont())
        return;
    preview(m_state.withReadingFont(font));
    commit();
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
    m_repository->change(next);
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
    const AtomicFileWriter::Outcome outcome = co_await flush();
    if (!self)
        co_return;
    // A failed write keeps the change pending for the next commit or close,
    // and the user hears of it instead of seeing the saved notice.
    if (outcome != AtomicFileWriter::Outcome::written) {
        if (!m_closed)
            MessageBar::instance().show(failureMessage(outcome));
        co_return;
    }
    if (revision != m_revision)
        co_return;
    setSaveStatus(SaveStatus::Saved);
}

QCoro::Task<AtomicFileWriter::Outcome> SettingsCubit::flush()
{
    if (!isDirty())
        co_return AtomicFileWriter::Outcome::written;
    QPointer<SettingsCubit> self(this);
    LocalSettingsRepository* repository = m_repository;
    const ReadingSettings written = m_state;
    const AtomicFileWriter::Outcome outcome = co_await repository->save(written);
    if (outcome == AtomicFileWriter::Outcome::written && self)
        m_saved = written;
    co_return outcome;
}
