#pragma once

#include "QueuedFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// @brief The upload screen's queue of files: holds one immutable list and
/// publishes a new one on every change.
///
/// A published list is never changed afterwards (QList shares its data until
/// written), so listeners may keep the lists they were given.
class UploadQueueCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// @brief Number of files in the queue.
    Q_PROPERTY(int count READ count NOTIFY stateChanged)

public:
    explicit UploadQueueCubit(QObject* parent = nullptr);

    /// The current list, oldest first.
    [[nodiscard]] const QList<QueuedFile>& state() const { return m_state; }
    [[nodiscard]] int count() const { return static_cast<int>(m_state.size()); }

    /// Appends a processing file and returns its id ("file-N"). Once the queue
    /// holds three files or more, its done files make way.
    QString addFile(const QString& name, const QString& path, qint64 sizeBytes);
    /// Sets the status of the file with this id; a preview address, document
    /// id or failure reason that is not given keeps the one the file had.
    void updateStatus(const QString& id, QueuedFileStatus status, std::optional<QString> previewUrl = std::nullopt,
                      std::optional<QString> documentId = std::nullopt,
                      std::optional<QString> failureReason = std::nullopt);
    /// @brief Takes the file with this id out of the queue.
    Q_INVOKABLE void remove(const QString& id);
    /// @brief Empties the queue; ids keep counting.
    Q_INVOKABLE void clear();
    /// @brief Ends the queue's life: it publishes nothing afterwards.
    Q_INVOKABLE void close();

    /// The file with this id, if the queue holds it.
    [[nodiscard]] std::optional<QueuedFile> file(const QString& id) const;

signals:
    /// A new list was published.
    void stateChanged();

private:
    QString nextId();
    void publish(QList<QueuedFile> next);

    QList<QueuedFile> m_state;
    qint64 m_counter = 0;
    bool m_closed = false;
};
