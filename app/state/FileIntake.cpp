/*
 * Carries files from a drop or the open dialog to conversions that run by themselves. Both ways in
 * meet in takeFiles, which opens up folders on a worker; intake then opens each file, and
 * beginBatch has checkAndStart ask for the service and start one enqueue per file. A batch that
 * finds no service is parked in m_pending until retry starts it or cancelBatch drops it. These
 * steps are coroutines that can outlast the intake, so after a suspension they look at a QPointer
 * to it before they touch its members again.
 */
#include "FileIntake.h"

#include "AcceptedKinds.h"
#include "ArcApiClient.h"
#include "ArcFolder.h"
#include "BatchReport.h"
#include "Background.h"
#include "CardTarget.h"
#include "DropContents.h"
#include "FileConversion.h"
#include "LibraryRepository.h"
#include "MessageBar.h"
#include "NativeServices.h"
#include "Navigator.h"
#include "QueuedFileListModel.h"
#include "ReadingThreads.h"
#include "ServiceReadiness.h"
#include "UploadQueueCubit.h"

namespace {

// Kinds that get advice of their own when refused. validate looks here only after the accepted
// list, so a kind found in both is accepted.
const QStringList& wordExtensions()
{
    static const QStringList extensions{QStringLiteral("doc"), QStringLiteral("rtf")};
    return extensions;
}

} // namespace

FileIntake::FileIntake(QObject* parent)
    : FileIntake(ArcApiClient::defaultBaseUrl(), QString(), &LibraryRepository::instance(), parent)
{
}

FileIntake::FileIntake(QUrl baseUrl, QString supportDirectory, LibraryRepository* library, QObject* parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
    , m_supportDirectory(std::move(supportDirectory))
    , m_library(library)
    , m_queue(new UploadQueueCubit(this))
    , m_files(new QueuedFileListModel(this))
{
    m_files->setLibrary(library);
    m_files->setCubit(m_queue);
}

FileIntake::~FileIntake() = default;

const QStringList& FileIntake::acceptedExtensions()
{
    return AcceptedKinds::extensions();
}

void FileIntake::setQueue(UploadQueueCubit* queue)
{
    // Without this return, setting the intake's own queue again would delete the queue that stays
    // in use.
    if (queue == m_queue)
        return;
    // Being its parent marks a queue as the intake's own, like the one the constructor makes; a
    // queue owned elsewhere is left alone. deleteLater keeps the old one alive until m_files has
    // moved to the new one.
    if (m_queue && m_queue->parent() == this)
        m_queue->deleteLater();
    m_queue = queue;
    m_files->setCubit(queue);
    emit queueChanged();
}

void FileIntake::setDragging(bool dragging)
{
    if (dragging == m_dragging)
        return;
    m_dragging = dragging;
    emit draggingChanged();
}

// Checks are counted because batches can overlap: going from 1 to 2 and back to 1 emits nothing,
// while 0 to 1 and 1 to 0 do.
void FileIntake::setChecks(int checks)
{
    const bool was = checking();
    m_checks = checks;
    if (checking() != was)
        emit checkingChanged();
}

// The signal tells whether a batch waits, not what is in it: adding files to a waiting batch emits
// nothing.
void FileIntake::setPending(std::optional<QList<BatchFile>> pending)
{
    const bool was = batchPending();
    m_pending = std::move(pending);
    if (batchPending() != was)
        emit batchPendingChanged();
}

// A library that was destroyed reads as null through the QPointer, so the shared one then takes
// its place, as it does when none was given.
LibraryRepository& FileIntake::library() const
{
    return m_library ? *m_library : LibraryRepository::instance();
}

std::optional<QString> FileIntake::validate(const QString& name)
{
    const QString extension = AcceptedKinds::extensionOf(name);
    if (acceptedExtensions().contains(extension))
        return std::nullopt;
    if (wordExtensions().contains(extension)) {
        return QStringLiteral("Larkmoor can't read .") + extension +
               QStringLiteral(" files just yet. Export the document as a PDF or plain text and try again.");
    }
    return QStringLiteral("Larkmoor can't read that kind of file yet. Try a text file, a PDF, or a photo of the page.");
}

std::optional<QString> FileIntake::validateKind(SourceHandle::Kind kind)
{
    switch (kind) {
    case SourceHandle::Kind::folder:
        return QStringLiteral("Larkmoor can't read a whole folder yet. Open the folder and add the documents "
                              "inside it.");
    case SourceHandle::Kind::special:
        return QStringLiteral("Larkmoor can only read documents saved as files. Save it as a PDF or plain text "
                              "and try again.");
    case SourceHandle::Kind::regular:
    case SourceHandle::Kind::missing:
    case SourceHandle::Kind::unreadable:
        // A file that cannot be read gets its card, which says why it failed.
        return std::nullopt;
    }
    return std::nullopt;
}

void FileIntake::handleDrop(const QList<QUrl>& urls)
{
    setDragging(false);
    QStringList paths;
    // Only files on this machine can be read; anything else is a kind we refuse.
    for (const QUrl& url : urls)
        paths << (url.isLocalFile() ? url.toLocalFile() : QString());
    // Nobody awaits this task: a QCoro task starts at once and runs on after its handle is gone,
    // so the drop handler returns at the first suspension.
    auto taking = takeFiles(std::move(paths), true);
}

void FileIntake::browse()
{
    auto browsing = browseFiles();
}

QCoro::Task<void> FileIntake::browseFiles()
{
    QPointer<FileIntake> self(this);
    const QStringList paths = co_await NativeServices::instance().openFiles(
        QStringLiteral("Choose documents"), FileFilter{QStringLiteral("Documents"), acceptedExtensions()}, true);
    if (!self)
        co_return;
    // The dialog shows only the kinds read; a folder chosen there is opened up like a dropped one.
    co_await takeFiles(paths, false);
}

QCoro::Task<void> FileIntake::takeFiles(QStringList paths, bool checkNames)
{
    if (paths.isEmpty())
        co_return;
    QPointer<FileIntake> self(this);
    // The lambda runs on another thread, so it holds its own copy of the paths and calls only the
    // static validate, nothing of the intake.
    auto look = [paths] {
        return DropContents::of(paths, [](const QString& name) { return !validate(name).has_value(); });
    };
    const DropContents contents = co_await runInBackground(std::move(look));
    if (!self)
        co_return;
    QList<BatchFile> batch;
    std::optional<QString> refusal;
    for (const DropContents::Entry& entry : contents.entries()) {
        // Names inside a folder are left to the filter given to DropContents. Single files are
        // refused one by one, but only the first message is kept: one accepted file and two
        // refused ones give a batch of one and one message.
        std::optional<QString> message = checkNames && !entry.fromFolder ? validate(entry.name) : std::nullopt;
        if (message) {
            if (!refusal)
                refusal = std::move(message);
            continue;
        }
        batch.append({entry.path, entry.name, {}});
    }
    // This is called even with an empty batch, since intake is what shows the refusal and the
    // notice.
    co_await intake(std::move(batch), refusal, contents.notice());
}

QCoro::Task<void> FileIntake::intake(QList<BatchFile> batch, std::optional<QString> refused,
                                     std::optional<QString> notice)
{
    if (batch.isEmpty()) {
        showDropMessage(refused, notice);
        co_return;
    }
    // All are opened at once, each on a thread of its own: none waits for another.
    QList<QFuture<SourceHandle>> opening;
    for (const BatchFile& file : std::as_const(batch)) {
        auto open = [path = file.path] { return SourceHandle::open(path); };
        opening.append(ReadingThreads::start(std::move(open)));
    }
    QPointer<FileIntake> self(this);
    QList<BatchFile> accepted;
    std::optional<QString> refusal;
    // The files are awaited in batch order, whichever opens first. That keeps opening[i] paired
    // with batch.at(i), keeps the accepted files in order and makes the refusal that of the first
    // refused file in the list.
    for (qsizetype i = 0; i < batch.size(); ++i) {
        BatchFile file = batch.at(i);
        file.source = co_await opening[i];
        std::optional<QString> message = validateKind(file.source.kind());
        if (!message) {
            accepted.append(std::move(file));
            continue;
        }
        if (!refusal)
            refusal = std::move(message);
    }
    if (!self)
        co_return;
    // The message comes before the service is asked, so a refusal does not wait for a slow check.
    showDropMessage(refused ? refused : refusal, notice);
    co_await beginBatch(std::move(accepted));
}

void FileIntake::showDropMessage(const std::optional<QString>& refusal, const std::optional<QString>& notice)
{
    // One message per drop: the first refused file's, then what became of its folders.
    QStringList messages;
    if (refusal)
        messages << *refusal;
    if (notice)
        messages << *notice;
    if (!messages.isEmpty())
        MessageBar::instance().show(messages.join(QLatin1Char(' ')));
}

QCoro::Task<void> FileIntake::beginBatch(QList<BatchFile> batch)
{
    // A batch whose files were all refused ends here, without a check or the connection-lost
    // screen.
    if (batch.isEmpty())
        co_return;
    QPointer<FileIntake> self(this);
    const bool started = co_await checkAndStart(batch);
    if (started || !self)
        co_return;
    // m_pending is read only after the check, as another batch may have been parked meanwhile.
    // With three files waiting and two new ones, a later retry starts five as one batch.
    if (m_pending) {
        // The connection-lost screen is up already: this batch waits with the other.
        auto waiting = *m_pending;
        waiting.append(batch);
        setPending(std::move(waiting));
        co_return;
    }
    setPending(std::move(batch));
    Navigator::instance().showConnectionLost(this);
}

// True means the files were started, not that they were converted; how each one ends is told by
// its card and the report.
QCoro::Task<bool> FileIntake::checkAndStart(QList<BatchFile> batch, bool userAsked)
{
    QPointer<FileIntake> self(this);
    setChecks(m_checks + 1);
    const ArcApiClient client(m_baseUrl);
    bool reachable = co_await client.isReachable();
    // The app's own service may be starting anew: the batch waits for it a while.
    if (!reachable && ServiceReadiness::instance().onThisMachine()) {
        const auto within = std::chrono::milliseconds(userAsked ? kTryAgainWaitMs : kDropWaitMs);
        // The first answer is out of date once the service has come back, so it is asked again.
        // When comeBack gives up, reachable stays false.
        if (co_await ServiceReadiness::instance().comeBack(within, userAsked))
            reachable = co_await client.isReachable();
    }
    if (!self)
        co_return false;
    setChecks(m_checks - 1);
    if (!reachable) {
        qCWarning(lcIntake) << "the conversion service at" << m_baseUrl.toString() << "cannot be reached";
        co_return false;
    }
    // The conversions share the report, which therefore lives until the last of them has ended, in
    // whatever order they do.
    const auto report = std::make_shared<BatchReport>(static_cast<int>(batch.size()));
    for (int i = 0; i < batch.size(); ++i) {
        // Each conversion runs on by itself; none waits for another.
        auto converting = enqueue(batch.at(i), report, i);
    }
    co_return true;
}

QCoro::Task<bool> FileIntake::retry()
{
    if (!m_pending)
        co_return false;
    QPointer<FileIntake> self(this);
    // The clock starts before the check, so time spent checking counts towards kRetryShownMs: a
    // failure after 5 ms is held for another 595, one after 700 ms not at all.
    QElapsedTimer asked;
    asked.start();
    // The batch stays in m_pending during the check, so a failed try leaves it waiting for the
    // next one.
    const QList<BatchFile> batch = *m_pending;
    const bool started = co_await checkAndStart(batch, true);
    if (started && self)
        setPending(std::nullopt);
    // A refusal can come back within a millisecond: the screen's checking
    // state stays long enough to be seen, or "Try again" looks like it did nothing.
    if (!started)
        co_await FileConversion::waitUntilElapsed(asked, kRetryShownMs);
    co_return started;
}

void FileIntake::cancelBatch()
{
    setPending(std::nullopt);
}

QCoro::Task<void> FileIntake::enqueue(BatchFile file, std::shared_ptr<BatchReport> report, int index)
{
    // The conversion keeps what it needs: the intake may go before it ends.
    const QPointer<FileIntake> self(this);
    // run uses this object until it ends, and as a local of the coroutine it lasts that long. It
    // takes the queue and the hold as they are now; a later setQueue or setPulseHold does not
    // reach it.
    const FileConversion conversion(m_baseUrl, ArcFolder(m_supportDirectory), &library(), m_queue, m_pulseHold);
    // The name is copied first because file is moved into run and the report needs the name
    // afterwards.
    const QString name = file.name;
    const ConversionOutcome outcome = co_await conversion.run(std::move(file));
    if (report) {
        report->fileEnded(index, outcome.fileId, name, outcome.kind != ConversionOutcome::Kind::done);
        if (report->complete() && self)
            self->tellHiddenFailures(*report);
    }
}

void FileIntake::tellHiddenFailures(const BatchReport& report)
{
    if (!m_queue)
        return;
    const QList<QueuedFile>& files = m_queue->state();
    // The drop zone shows the newest few cards; a failure among them shows by its cross.
    const qsizetype shown = m_files->limit() > 0 ? std::min<qsizetype>(m_files->limit(), files.size()) : files.size();
    // The newest cards are at the end of the list: a limit of 4 with 10 files takes indexes 6 to
    // 9. A limit of 0 takes them all, so no failed card counts as hidden.
    QStringList visible;
    for (qsizetype i = files.size() - shown; i < files.size(); ++i)
        visible << files.at(i).id;
    QStringList names;
    QString first;
    bool hidden = false;
    for (const BatchReport::Failure& failure : report.failures()) {
        // A file the user cleared or removed meanwhile is no longer theirs to look at.
        const std::optional<QueuedFile> file = m_queue->file(failure.id);
        if (!file || file->status != QueuedFileStatus::failed)
            continue;
        if (first.isEmpty())
            first = failure.id;
        names << failure.name;
        // One hidden failure is enough for a message, which then names the visible failures too;
        // "Show" opens the first of them all.
        hidden = hidden || !visible.contains(failure.id);
    }
    if (!hidden)
        return;
    const QPointer<FileIntake> self(this);
    // The button may be pressed much later, so the action keeps only the id and a guarded pointer,
    // and openFile looks the file up again.
    MessageBar::instance().show(BatchReport::message(names, report.total()), QStringLiteral("Show"), [self, first] {
        if (self)
            self->openFile(first);
    });
}

void FileIntake::openFile(const QString& fileId)
{
    const std::optional<QueuedFile> file = m_queue ? m_queue->file(fileId) : std::nullopt;
    // The card may have left the queue since the click was offered; there is then nothing to open.
    if (!file)
        return;
    if (const std::optional<CardTarget> target = CardTarget::of(*file, library()))
        target->open(this);
}

void FileIntake::removeFile(const QString& fileId)
{
    // Only the queue is touched here. The file's enqueue still counts it in the batch report, and
    // tellHiddenFailures passes over an id the queue no longer knows.
    if (m_queue)
        m_queue->remove(fileId);
}
