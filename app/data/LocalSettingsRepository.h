#pragma once

#include "AtomicFileWriter.h"
#include "ReadingSettings.h"

#include <QCoroTask>
#include <QFuture>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <functional>
#include <type_traits>

Q_DECLARE_LOGGING_CATEGORY(lcSettings)

/// @brief The reading settings in use, held in memory, and settings.json in
/// the support directory that keeps them from one run to the next.
///
/// The record is read from the file once (preload(), after the first frame, or
/// the first current()) and from then on lives in memory: the settings screen
/// changes it at once with change(), and every conversion takes it with
/// current(), so a file dropped right after a slider moved is converted with
/// the new value. The file is written by save() (the settings screen does that
/// a quiet second after a change). Reads and writes of the file run one at a
/// time, in the order they were asked for: the record saved last is the one on
/// disk, and a read never overtakes a write asked for before it.
class LocalSettingsRepository : public QObject {
    Q_OBJECT

public:
    /// Names the folder of settings.json; asked on a worker for every read and
    /// write; empty when it fails.
    using DirectoryLookup = std::function<QString()>;

    /// The shared repository over the application support directory.
    [[nodiscard]] static LocalSettingsRepository& instance();

    /// A repository over settings.json in directory (created, private, when missing).
    explicit LocalSettingsRepository(QString directory, QObject* parent = nullptr);
    /// A repository over settings.json in the folder lookup names.
    explicit LocalSettingsRepository(DirectoryLookup lookup, QObject* parent = nullptr);

    /// From now on the settings are those of settings.json in directory; a
    /// record held from another folder is forgotten and read anew when next
    /// needed. The app's start names its support directory here.
    void useDirectory(const QString& directory);
    /// Starts reading settings.json into memory if nothing has asked for it yet.
    void preload();
    /// True once the record in memory has been read from settings.json.
    [[nodiscard]] bool isLoaded() const { return m_load == Load::done; }

    /// The settings in use: the record in memory, once the one read of
    /// settings.json has finished (started here when nothing started it).
    [[nodiscard]] QCoro::Task<ReadingSettings> current();
    /// Puts settings in use at once; settings.json keeps what it holds until save().
    /// A read of the file still under way replaces them when it ends.
    void change(const ReadingSettings& settings);
    /// What settings.json held when this repository last read or wrote it.
    [[nodiscard]] const ReadingSettings& stored() const { return m_stored; }

    /// Reads settings.json now, after every write asked for before; the
    /// defaults when the file is missing, unreadable, malformed or holds a
    /// wrongly typed value. Never fails. Leaves the record in use alone.
    [[nodiscard]] QCoro::Task<ReadingSettings> load();
    /// Replaces settings.json with settings once the writes asked for before
    /// are done, and says how that went. On failure (a full disk included) the
    /// previous file stays as it was. Leaves the record in use alone.
    [[nodiscard]] QCoro::Task<AtomicFileWriter::Outcome> save(const ReadingSettings& settings);

    static constexpr const char* kFileName = "settings.json";

signals:
    /// A read of settings.json into memory has ended (or was overtaken by useDirectory()).
    void loadEnded();

private:
    enum class Load { notStarted, pending, done };

    QCoro::Task<void> runLoad();
    /// Runs job on a worker once every job handed in before it has ended.
    template <typename Job>
    QCoro::Task<std::invoke_result_t<Job>> inTurn(Job job);

    DirectoryLookup m_directory;
    /// The folder useDirectory() named; empty while the lookup is the constructor's.
    QString m_namedDirectory;
    /// Ends when the last read or write handed to a worker has ended.
    QFuture<void> m_lastJob;
    ReadingSettings m_current = ReadingSettings::defaults();
    ReadingSettings m_stored = ReadingSettings::defaults();
    Load m_load = Load::notStarted;
    /// Rises with every useDirectory() that changes the folder, so that a read
    /// of the folder before does not land in memory.
    quint64 m_generation = 0;
};
