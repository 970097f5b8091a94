#pragma once

#include "BatchFile.h"
#include "Conversion.h"
#include "QueuedFileListModel.h"
#include "SourceHandle.h"
#include "UploadQueueCubit.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

class BatchReport;
class LibraryRepository;

/// @brief The intake of files handed to the upload screen's drop zone: takes
/// dropped and chosen files, refuses the kinds the service cannot read and
/// whatever is not a regular file, checks that the service can be reached and
/// hands every file of a batch to a FileConversion of its own: all of them
/// show at once in the upload queue, and a few at a time are uploaded.
///
/// Each conversion outlives the intake if it must: it keeps what it needs and
/// touches the queue only while the queue exists.
class FileIntake : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// @brief The upload screen's queue; the intake makes its own until one is given.
    Q_PROPERTY(UploadQueueCubit* queue READ queue WRITE setQueue NOTIFY queueChanged)
    /// @brief The queue's files as a list model, with each card's open action.
    Q_PROPERTY(QueuedFileListModel* files READ files CONSTANT)
    /// @brief True while files are dragged over the zone.
    Q_PROPERTY(bool dragging READ dragging WRITE setDragging NOTIFY draggingChanged)
    /// @brief True while a reachability check of a batch runs.
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    /// @brief True while a batch waits for "Try again" on the connection-lost screen.
    Q_PROPERTY(bool batchPending READ batchPending NOTIFY batchPendingChanged)

public:
    explicit FileIntake(QObject* parent = nullptr);
    /// @param baseUrl the conversion service; @param supportDirectory holds arcs/
    ///        (empty: the support directory); @param library where entries go.
    FileIntake(QUrl baseUrl, QString supportDirectory, LibraryRepository* library, QObject* parent = nullptr);
    ~FileIntake() override;

    [[nodiscard]] UploadQueueCubit* queue() const { return m_queue; }
    void setQueue(UploadQueueCubit* queue);
    [[nodiscard]] QueuedFileListModel* files() const { return m_files; }
    [[nodiscard]] bool dragging() const { return m_dragging; }
    void setDragging(bool dragging);
    [[nodiscard]] bool checking() const { return m_checks > 0; }
    [[nodiscard]] bool batchPending() const { return m_pending.has_value(); }

    /// @brief Files and folders released over the zone (local file addresses).
    Q_INVOKABLE void handleDrop(const QList<QUrl>& urls);
    /// @brief Opens the open-file dialog and converts what the user chose.
    Q_INVOKABLE void browse();
    /// @brief "Cancel conversion": drops the waiting batch.
    void cancelBatch();
    /// @brief A click on a card: opens the compare or failure screen, or nothing.
    Q_INVOKABLE void openFile(const QString& fileId);
    /// @brief Takes the file out of the queue ("Remove doc").
    Q_INVOKABLE void removeFile(const QString& fileId);

    /// Checks the service and starts the batch, or shows the connection-lost screen.
    QCoro::Task<void> beginBatch(QList<BatchFile> batch);
    /// Starts every file of batch when the service can be reached; false
    /// otherwise. The app's own service, when it is starting anew, is waited
    /// for (longer when userAsked, by "Try again", which also has it start at once).
    QCoro::Task<bool> checkAndStart(QList<BatchFile> batch, bool userAsked = false);
    /// Converts one checked file; every failure ends in the queued file's failed state.
    /// report, when given, counts the file's outcome as the batch's file at index.
    QCoro::Task<void> enqueue(BatchFile file, std::shared_ptr<BatchReport> report = {}, int index = 0);
    /// Sets the least time a card shows its processing state (kPulseHoldMs
    /// unless set), for the conversions started from now on.
    void setPulseHold(std::chrono::milliseconds hold) { m_pulseHold = hold; }
    /// "Try again": checks the service again and starts the waiting batch;
    /// false when no batch waits or the service is still away.
    QCoro::Task<bool> retry();

    /// The refusal message for a dropped file, or nothing when it is accepted.
    [[nodiscard]] static std::optional<QString> validate(const QString& name);
    /// The refusal message for a file of that kind, or nothing when it is read:
    /// folders, pipes, sockets and devices are refused.
    [[nodiscard]] static std::optional<QString> validateKind(SourceHandle::Kind kind);
    /// Least time a card shows its processing state.
    static constexpr qint64 kPulseHoldMs = 1400;
    /// Least time a failed "Try again" shows its check, however fast the refusal.
    static constexpr qint64 kRetryShownMs = 600;
    /// How long a dropped batch waits for the app's own service to start anew
    /// before the connection-lost screen shows.
    static constexpr int kDropWaitMs = 10'000;
    /// How long "Try again" waits for the app's own service to start.
    static constexpr int kTryAgainWaitMs = 30'000;
    /// The file kinds of the open dialog.
    static const QStringList& acceptedExtensions();

signals:
    void queueChanged();
    void draggingChanged();
    void checkingChanged();
    void batchPendingChanged();

private:
    QCoro::Task<void> browseFiles();
    /// Opens up the folders among paths (on a worker) and takes what they
    /// hold with the other files; checkNames refuses the single files of a
    /// kind the service cannot read, with the first refusal's message.
    QCoro::Task<void> takeFiles(QStringList paths, bool checkNames);
    /// Opens every file of batch, refuses those that are not regular files,
    /// shows the drop's message (refused, the first file refused by its name,
    /// else the first refused here; then notice) and begins the batch with the rest.
    QCoro::Task<void> intake(QList<BatchFile> batch, std::optional<QString> refused, std::optional<QString> notice);
    /// The drop's one message: refusal (the first refused file's), then notice (its folders').
    static void showDropMessage(const std::optional<QString>& refusal, const std::optional<QString>& notice);
    /// Once a batch has ended: when some of its failed files are not among the
    /// cards shown, the message bar names them and opens the first on a click.
    void tellHiddenFailures(const BatchReport& report);
    void setChecks(int checks);
    void setPending(std::optional<QList<BatchFile>> pending);
    [[nodiscard]] LibraryRepository& library() const;

    QUrl m_baseUrl;
    QString m_supportDirectory;
    QPointer<LibraryRepository> m_library;
    QPointer<UploadQueueCubit> m_queue;
    QueuedFileListModel* m_files = nullptr;
    bool m_dragging = false;
    int m_checks = 0;
    std::optional<QList<BatchFile>> m_pending;
    std::chrono::milliseconds m_pulseHold{kPulseHoldMs};
};
