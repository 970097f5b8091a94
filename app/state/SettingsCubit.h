#pragma once

#include "AtomicFileWriter.h"
#include "ReadingSettings.h"
#include "SaveStatus.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class LocalSettingsRepository;

/// @brief The working copy of the reading settings behind the settings screen.
///
/// Every slider movement replaces the working copy at once, and with it the
/// settings in use (the next conversion takes them); a release schedules one
/// write of settings.json a quiet second later, and only when the copy differs
/// from what was last read or written. Leaving the screen writes a pending
/// change at once.
/// A write that fails (a full disk, say) never reports saved: the change stays
/// pending for the next try and the message bar tells the user.
class SettingsCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// @brief The working copy the screen shows.
    Q_PROPERTY(ReadingSettings state READ state NOTIFY stateChanged)
    /// @brief Whether the last committed change is written; drives the saved notice.
    Q_PROPERTY(SaveStatusNamespace::SaveStatus saveStatus READ saveStatus NOTIFY saveStatusChanged)

public:
    static constexpr std::chrono::milliseconds kCommitDelay{1000};

    /// Over the shared repository, writing one second after a release.
    explicit SettingsCubit(QObject* parent = nullptr);
    /// Over repository, which must outlive every write started here.
    SettingsCubit(LocalSettingsRepository& repository, std::chrono::milliseconds commitDelay,
                  QObject* parent = nullptr);

    [[nodiscard]] const ReadingSettings& state() const { return m_state; }
    /// The settings as last read from or written to settings.json.
    [[nodiscard]] const ReadingSettings& savedSettings() const { return m_saved; }
    [[nodiscard]] SaveStatus saveStatus() const { return m_saveStatus; }
    /// Whether the working copy differs, exactly, from the saved settings.
    [[nodiscard]] bool isDirty() const { return !(m_state == m_saved); }

    /// Shows the settings in use (read from settings.json first when nothing
    /// has read it yet), replacing any change made meanwhile.
    QCoro::Task<> load();
    /// Writes a pending change at once, without reporting it as saved, and
    /// stops publishing. False when that write failed: the change is then lost
    /// and the message bar says so.
    QCoro::Task<bool> close();

    /// What the message bar says when a change could not be written.
    [[nodiscard]] static QString failureMessage(AtomicFileWriter::Outcome outcome);

    /// @brief Starts load() without waiting for it.
    Q_INVOKABLE void open();
    /// @brief Starts close() without waiting; the write finishes even if this object is gone.
    Q_INVOKABLE void leave();

    /// @brief Previews a new arc radius.
    Q_INVOKABLE void setArcRadius(double value);
    /// @brief Previews a new font size.
    Q_INVOKABLE void setFontSize(double value);
    /// @brief Previews a new line spacing.
    Q_INVOKABLE void setLineSpacing(double value);
    /// @brief Previews a new page width.
    Q_INVOKABLE void setPageWidth(double value);
    /// @brief Chooses the typeface by its index in ReadingFont's order and
    /// writes it after the commit delay, as a released slider does; an index
    /// outside that order changes nothing.
    Q_INVOKABLE void setReadingFont(int index);
    /// @brief The user let go of a slider: write the working copy after the commit delay.
    Q_INVOKABLE void commit();

signals:
    void stateChanged();
    void saveStatusChanged();

private:
    void preview(const ReadingSettings& next);
    void publish(const ReadingSettings& next);
    void setSaveStatus(SaveStatus status);
    QCoro::Task<> runCommit();
    /// Writes the working copy if it is dirty; `written` also when nothing needed writing.
    QCoro::Task<AtomicFileWriter::Outcome> flush();

    LocalSettingsRepository* m_repository;
    ReadingSettings m_state = ReadingSettings::defaults();
    ReadingSettings m_saved = ReadingSettings::defaults();
    SaveStatus m_saveStatus = SaveStatus::Idle;
    QTimer* m_commitTimer;
    bool m_published = false;
    bool m_closed = false;
    /// Counts previews, so that a commit whose write overlapped a newer change
    /// does not report that change as saved.
    quint64 m_revision = 0;
};
