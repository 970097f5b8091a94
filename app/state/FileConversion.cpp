#include "FileConversion.h"

#include "AcceptedKinds.h"
#include "ArcApiClient.h"
#include "ArcApiException.h"
#include "ArcResult.h"
#include "Conversion.h"
#include "FailureReason.h"
#include "FileDigest.h"
#include "LibraryRepository.h"
#include "LocalSettingsRepository.h"
#include "QueuedFile.h"
#include "ServiceReadiness.h"
#include "StoredPreviews.h"
#include "UploadFailure.h"
#include "UploadQueueCubit.h"
#include "UploadThread.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QTimer>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcIntake, "larkmoor.app.intake", QtWarningMsg)

namespace {

/// How often one upload found the service gone, and whether it may wait for it once more.
class ServiceLoss {
public:
    /// True when the upload broke for a service that went away and the file
    /// has waits left: a file turned away at the door waits a few times (the
    /// service was not running); one whose connection broke under way waits
    /// once, as it may itself be what stopped the service.
    bool mayWait(std::optional<UploadFailure::Cause> broken)
    {
        if (!broken || !ServiceReadiness::instance().supervised())
            return false;
        if (*broken == UploadFailure::Cause::serviceRefused)
            return ++m_refused <= FileConversion::kRefusedWaits;
        if (*broken == UploadFailure::Cause::connectionLost)
            return ++m_lost <= 1;
        return false;
    }

private:
    int m_refused = 0;
    int m_lost = 0;
};

} // namespace

SourceType FileConversion::sourceTypeFor(const QString& name)
{
    switch (AcceptedKinds::kindOf(name).value_or(DocumentKind::PlainText)) {
    case DocumentKind::Pdf:
        return SourceType::pdf;
    case DocumentKind::WordDocument:
    case DocumentKind::OpenDocumentText:
        return SourceType::word;
    case DocumentKind::Epub:
        return SourceType::ebook;
    case DocumentKind::Picture:
        return SourceType::image;
    case DocumentKind::PlainText:
    case DocumentKind::Markdown:
    case DocumentKind::Html:
        break;
    }
    return SourceType::text;
}

struct FileConversion::Upload {
    std::optional<ArcResult> result;
    /// The service's own refusal, with what it knew of the document.
    std::optional<ArcApiException> refusal;
    std::optional<Failure> failure;
};

FileConversion::FileConversion(QUrl baseUrl, ArcFolder arcs, QPointer<LibraryRepository> library,
                               QPointer<UploadQueueCubit> queue, std::chrono::milliseconds hold)
    : m_baseUrl(std::move(baseUrl))
    , m_arcs(std::move(arcs))
    , m_library(std::move(library))
    , m_queue(std::move(queue))
    , m_hold(hold)
{
}

QCoro::Task<void> FileConversion::waitUntilElapsed(QElapsedTimer started, qint64 ms)
{
    const qint64 remaining = ms - started.elapsed();
    if (remaining <= 0)
        co_return;
    // A coarse timer may fire up to 5 % early; the hold is a promise to the eye.
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(static_cast<int>(remaining));
    co_await timer;
}

QCoro::Task<ConversionOutcome> FileConversion::run(BatchFile file) const
{
    const QPointer<UploadQueueCubit> queue = m_queue;
    // The card shows at once with the size the file had when opened; reading
    // a large file for its digest takes seconds.
    const qint64 sizeBytes = file.source.sizeBytes();
    ConversionOutcome outcome;
    outcome.fileId = queue ? queue->addFile(file.name, file.path, sizeBytes) : QString();
    QElapsedTimer pulse;
    pulse.start();
    const QString sizeLabel = QueuedFile::sizeLabelFor(sizeBytes);
    const FileDigest digest = co_await FileDigest::of(file.source);
    // A file that was opened but could not be read through counts as unreadable.
    const SourceHandle::Kind source = file.source.kind() == SourceHandle::Kind::regular && sizeBytes > 0 &&
                                              !digest.sha256
                                          ? SourceHandle::Kind::unreadable
                                          : file.source.kind();
    // The upload reads the file by its path; the descriptor is not kept while it waits its turn.
    file.source = SourceHandle();
    qCDebug(lcIntake) << "converting" << file.path;

    Upload uploaded = co_await upload(file.path, source);
    if (uploaded.result) {
        const ArcResult& result = *uploaded.result;
        const QString hash = digest.sha256.value_or(result.documentId());
        std::variant<QString, Failure> stored = co_await store(result, hash, file.name, sizeLabel, pulse);
        if (const QString* entryId = std::get_if<QString>(&stored)) {
            outcome.kind = ConversionOutcome::Kind::done;
            outcome.documentId = *entryId;
            outcome.previewUrl = result.originalPreviewPath();
        } else {
            uploaded.failure = std::get<Failure>(std::move(stored));
        }
    } else {
        co_await waitUntilElapsed(pulse, m_hold.count());
        if (uploaded.refusal) {
            outcome.documentId = uploaded.refusal->documentId();
            outcome.previewUrl = uploaded.refusal->originalPreviewPath();
        }
    }

    if (outcome.kind == ConversionOutcome::Kind::failed) {
        outcome.failureReason = uploaded.failure->reason;
        outcome.cause = uploaded.failure->cause;
        qCWarning(lcIntake).noquote() << "could not convert" << file.path << "-" << outcome.cause;
    } else {
        qCInfo(lcIntake).noquote() << "converted" << file.path << "into" << *outcome.documentId;
    }
    if (queue) {
        queue->updateStatus(outcome.fileId,
                            outcome.kind == ConversionOutcome::Kind::done ? QueuedFileStatus::done
                                                                          : QueuedFileStatus::failed,
                            outcome.previewUrl, outcome.documentId, outcome.failureReason);
    }
    co_return outcome;
}

QCoro::Task<FileConversion::Upload> FileConversion::upload(QString path, SourceHandle::Kind source) const
{
    ServiceLoss losses;
    for (;;) {
        std::exception_ptr error;
        std::optional<UploadFailure::Cause> broken;
        QString cause;
        try {
            const ReadingSettings settings = co_await LocalSettingsRepository::instance().current();
            co_return Upload{co_await UploadThread::arcFile(m_baseUrl, path, settings, m_arcs), {}, {}};
        } catch (const ArcApiException& e) {
            co_return Upload{{}, e, Failure{e.message(), QStringLiteral("the service refused it: ") + e.message()}};
        } catch (const UploadFailure& e) {
            error = std::current_exception();
            broken = e.cause();
            cause = QString::fromUtf8(e.what());
        } catch (const std::exception& e) {
            // The time-out, a PDF that could not be written as it arrived, an answer too large.
            error = std::current_exception();
            cause = QString::fromUtf8(e.what());
        }
        // The app's own service stopped: the file waits for it to start anew rather than fail.
        if (losses.mayWait(broken)) {
            qCInfo(lcIntake).noquote() << "waiting for the service to come back for" << path << "-" << cause;
            if (co_await ServiceReadiness::instance().comeBack(std::chrono::milliseconds(kQueueWaitMs), false))
                continue;
        }
        const bool onThisMachine = ServiceReadiness::instance().onThisMachine();
        co_return Upload{{}, {}, Failure{FailureReason::forUpload(source, error, onThisMachine), cause}};
    }
}

QCoro::Task<std::variant<QString, FileConversion::Failure>>
FileConversion::store(ArcResult result, QString hash, QString name, QString sizeLabel, QElapsedTimer pulse) const
{
    const QPointer<LibraryRepository> library = m_library;
    // The PDF may replace only a file of the same document: the library
    // says which document holds this id from an earlier run.
    std::optional<QString> holder;
    try {
        if (library)
            co_await library->lookUpByHash(hash);
        if (library) {
            if (const std::optional<Conversion> held = library->find(result.documentId()))
                holder = held->sourceHash;
        }
    } catch (const std::exception& e) {
        // A library that cannot load fails the add below.
        qCWarning(lcIntake) << "the library cannot say which document holds" << result.documentId() << "-"
                            << e.what();
    }
    const ArcFolder::Placed placed = co_await m_arcs.store(result.documentId(), result.pdfFile(), hash, holder);
    // The previews are kept while the pulse is held.
    auto previews = StoredPreviews::keep(ArcApiClient(m_baseUrl), m_arcs, result, placed.path.has_value());
    co_await waitUntilElapsed(pulse, m_hold.count());
    co_await previews;
    // A PDF that could not be put in place (a full disk, an id that another
    // document holds) ends the conversion failed.
    if (!placed.path) {
        if (placed.refusal == ArcFolder::Refusal::idTaken)
            co_return Failure{FailureReason::idTaken(),
                              QStringLiteral("another document holds the id ") + result.documentId()};
        co_return Failure{FailureReason::unwrittenPdf(QFileDevice::WriteError),
                          QStringLiteral("the arced PDF could not be put in arcs/")};
    }
    const Conversion entry{
        result.documentId(),
        hash,
        name,
        sourceTypeFor(name),
        1,
        QDateTime::currentDateTime(),
        ConversionStatus::ready,
        sizeLabel,
        name,
        {},
        placed.path,
        result.translatedPreviewPath(),
        result.originalPreviewPath(),
    };
    try {
        // The PDF already written stays when the entry cannot be added.
        if (!library)
            throw std::runtime_error("the library is gone");
        const QStringList replaced = co_await library->add(entry);
        co_await ArcFolder::remove(replaced);
        if (!library)
            throw std::runtime_error("the library is gone");
        co_await m_arcs.settle(result.documentId());
        if (!library)
            throw std::runtime_error("the library is gone");
        const std::optional<Conversion> found = co_await library->lookUpByHash(hash);
        co_return found ? found->id : result.documentId();
    } catch (const std::exception& e) {
        co_return Failure{FailureReason::libraryUnavailable(), QString::fromUtf8(e.what())};
    }
}
