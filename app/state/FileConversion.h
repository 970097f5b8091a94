#pragma once

#include "ArcFolder.h"
#include "BatchFile.h"
#include "Conversion.h"
#include "ConversionOutcome.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <variant>

class ArcResult;
class LibraryRepository;
class UploadQueueCubit;

Q_DECLARE_LOGGING_CATEGORY(lcIntake)

/// @brief The conversion of one file the intake took in: its card in the
/// upload queue, the upload (which waits for the app's own service when that
/// starts anew), the arced PDF and its previews in arcs/, and its library
/// entry. Every failure ends the card failed, is logged with its cause and is
/// told in the outcome.
///
/// A conversion touches the queue and the library only while they exist, so
/// it may outlive the intake that started it; it must outlive its own run().
class FileConversion {
public:
    /// @param hold least time the card shows its processing state.
    FileConversion(QUrl baseUrl, ArcFolder arcs, QPointer<LibraryRepository> library,
                   QPointer<UploadQueueCubit> queue, std::chrono::milliseconds hold);

    /// Converts one checked file and ends its card.
    [[nodiscard]] QCoro::Task<ConversionOutcome> run(BatchFile file) const;

    /// Waits until ms have passed since started; at once when they have.
    static QCoro::Task<void> waitUntilElapsed(QElapsedTimer started, qint64 ms);

    /// How long a queued file waits for the app's own service to start anew.
    static constexpr int kQueueWaitMs = 60'000;
    /// How often a queued file turned away by the stopped service waits for it.
    static constexpr int kRefusedWaits = 5;
    /// The kind of source a card shows for a file of that name.
    [[nodiscard]] static SourceType sourceTypeFor(const QString& name);

private:
    struct Failure {
        QString reason;
        QString cause;
    };
    struct Upload;

    /// Uploads the file, waiting for the app's own service while it may come back.
    [[nodiscard]] QCoro::Task<Upload> upload(QString path, SourceHandle::Kind source) const;
    /// Puts the arced PDF and its previews in place, holds the card until
    /// pulse has lasted the hold and adds the library entry; the entry's id
    /// that holds the document, or why it failed.
    [[nodiscard]] QCoro::Task<std::variant<QString, Failure>> store(ArcResult result, QString hash, QString name,
                                                                    QString sizeLabel, QElapsedTimer pulse) const;

    QUrl m_baseUrl;
    ArcFolder m_arcs;
    QPointer<LibraryRepository> m_library;
    QPointer<UploadQueueCubit> m_queue;
    std::chrono::milliseconds m_hold;
};
