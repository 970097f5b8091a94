/*
 * Runs single files through the real conversion service and compares three views of the result:
 * the returned outcome, the card in the upload queue and the contents of the library and its arcs
 * folder. One service process is shared by the whole class, while support folder, documents,
 * library and queue are made anew for each test row. Opening the source, running the conversion
 * and reading the results happen in that order, and the test that stops the service has to remain
 * at the end.
 */
#include "FileConversion.h"
#include "FailureReason.h"
#include "FakeNativeServices.h"
#include "LibraryRepository.h"
#include "ServiceProcess.h"
#include "UploadQueueCubit.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(ConversionOutcome::Kind)

namespace {

/// The warnings logged while it lives, as "category: message".
class LoggedWarnings {
public:
    // The handler it replaces is kept in a static, so only one instance may live at a time; a
    // second would save take() as the previous handler, and take() would then call itself without
    // end.
    LoggedWarnings() { s_previous = qInstallMessageHandler(&LoggedWarnings::take); }
    ~LoggedWarnings() { qInstallMessageHandler(s_previous); }
    // Not copyable, because each destructor restores the handler and a copy's end would stop the
    // logging early.
    LoggedWarnings(const LoggedWarnings&) = delete;
    LoggedWarnings& operator=(const LoggedWarnings&) = delete;
    // Static because a Qt message handler is a plain function with no object to write to. The
    // lines outlive the instance, so a test clears them before it starts collecting.
    static inline QStringList lines;

private:
    static void take(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg)
            lines << QString::fromUtf8(context.category) + QStringLiteral(": ") + message;
        // Passes on messages of each type, not just warnings, so the test's normal log output
        // stays complete.
        s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

// The conversion of one file through the real conversion service, larkmoor-arcd,
// read from the outcome it returns.
class TestFileConversion : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    ServiceProcess m_service;
    // Held by pointer so that init() can replace them for each row; m_home and m_service last for
    // the whole class.
    std::unique_ptr<QTemporaryDir> m_support;
    std::unique_ptr<QTemporaryDir> m_documents;
    std::unique_ptr<LibraryRepository> m_library;
    std::unique_ptr<UploadQueueCubit> m_queue;

    QString arcsDir() const { return QDir(m_support->path()).filePath(QStringLiteral("arcs")); }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = QDir(m_documents->path()).filePath(name);
        QFile file(path);
        // QVERIFY cannot be used in a function that returns a value, as it expands to a bare
        // return. A failed or short write therefore ends the run, since no later check would mean
        // anything.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    /// Converts the file at path (opened now) into this case's library, with no hold.
    ConversionOutcome convert(const QString& path, QPointer<LibraryRepository> library)
    {
        const FileConversion conversion(m_service.url(), ArcFolder(m_support->path()), std::move(library),
                                        m_queue.get(), std::chrono::milliseconds(0));
        // waitFor() runs an event loop until the task ends, so the local conversion object
        // outlives the work it started.
        return QCoro::waitFor(conversion.run({path, QFileInfo(path).fileName(), SourceHandle::open(path)}));
    }

    QueuedFile card(const ConversionOutcome& outcome) const
    {
        // A missing card becomes a default one, so a test fails on a compare instead of reading an
        // empty optional.
        return m_queue->file(outcome.fileId).value_or(QueuedFile{});
    }

private slots:
    void initTestCase()
    {
        // A skip here skips every test in the class, so a build without the service does not
        // report failures.
        if (!ServiceProcess::available())
            QSKIP("the conversion service larkmoor-arcd is not built in LARKMOOR_BIN_DIR");
        // Settings come from the shared store, which lives in this folder.
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        NativeServices::install(std::make_shared<FakeNativeServices>());
        QVERIFY(m_service.start());
    }

    void cleanupTestCase() { m_service.stop(); }

    void init()
    {
        m_support = std::make_unique<QTemporaryDir>();
        m_documents = std::make_unique<QTemporaryDir>();
        m_library = std::make_unique<LibraryRepository>(m_support->path());
        m_queue = std::make_unique<UploadQueueCubit>();
    }

    void cleanup()
    {
        // The queue and the library go before init() replaces m_support, because assigning the new
        // folder deletes the old one from disk.
        m_queue.reset();
        m_library.reset();
    }

    void aDocumentEndsDoneInTheLibrary()
    {
        const QString path =
            write(QStringLiteral("heron.txt"), "The heron stood in the reeds at the edge of the marsh.\n");
        const ConversionOutcome outcome = convert(path, m_library.get());

        QCOMPARE(outcome.kind, ConversionOutcome::Kind::done);
        QVERIFY2(outcome.cause.isEmpty(), qPrintable(outcome.cause));
        QCOMPARE(outcome.failureReason, std::nullopt);
        // Guards the dereference on the next line: both optionals must hold a value before the id
        // is used for the lookup.
        QVERIFY(outcome.documentId && outcome.previewUrl);
        const std::optional<Conversion> entry = m_library->find(*outcome.documentId);
        QVERIFY(entry && entry->pdfPath);
        QCOMPARE(entry->title, QStringLiteral("heron.txt"));
        QCOMPARE(entry->originalPreviewUrl, outcome.previewUrl);
        QVERIFY(entry->previewUrl);
        QCOMPARE(QFileInfo(*entry->pdfPath).absolutePath(), arcsDir());
        QVERIFY(QFile(*entry->pdfPath).open(QIODevice::ReadOnly));

        // The card says the same.
        const QueuedFile shown = card(outcome);
        QCOMPARE(shown.name, QStringLiteral("heron.txt"));
        QCOMPARE(shown.status, QueuedFileStatus::done);
        QCOMPARE(shown.documentId, outcome.documentId);
        QCOMPARE(shown.previewUrl, outcome.previewUrl);

        // The same document again takes the place of its earlier entry and PDF.
        const ConversionOutcome again = convert(path, m_library.get());
        QCOMPARE(again.kind, ConversionOutcome::Kind::done);
        const QList<Conversion> entries = QCoro::waitFor(m_library->fetchAll());
        // Two conversions of the same file must leave one entry and one PDF. The id is compared
        // with the second outcome, so it is the newer result that stays.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.constFirst().id, *again.documentId);
        QCOMPARE(QDir(arcsDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1);
    }

    // The "cause" column is only the start of the expected text, because what follows, such as a
    // path, can differ between runs. The "pdfKept" column tells whether a PDF remains in the arcs
    // folder after the failure.
    void failuresTellTheirReasonAndCause_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("deleteFirst");
        QTest::addColumn<bool>("noLibrary");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("pdfKept");

        QTest::addRow("a file deleted before its upload is not found")
            << "gone.txt" << QByteArray("Words that will not be read.\n") << true << false
            << "The file could not be found. It may have been moved, renamed or deleted." << "Cannot read " << false;
        // The service does its work here and only the shelving fails, so the finished PDF must
        // survive even though the library gets no entry.
        QTest::addRow("a library that went away keeps the PDF")
            << "kept.txt" << QByteArray("Words that are arced but not shelved.\n") << false << true
            << FailureReason::libraryUnavailable() << "the library is gone" << true;
    }
    void failuresTellTheirReasonAndCause()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, deleteFirst);
        QFETCH(bool, noLibrary);
        QFETCH(QString, reason);
        QFETCH(QString, cause);
        QFETCH(bool, pdfKept);
        const QString path = write(name, bytes);
        // Opened before the deletion, so the file is found at first and is gone only by the time
        // it is uploaded.
        SourceHandle opened = SourceHandle::open(path);
        if (deleteFirst)
            QVERIFY(QFile::remove(path));
        const FileConversion conversion(m_service.url(), ArcFolder(m_support->path()),
                                        noLibrary ? nullptr : m_library.get(), m_queue.get(),
                                        std::chrono::milliseconds(0));
        LoggedWarnings::lines.clear();
        // Declared outside the block so the outcome outlives the logger. The block ends before the
        // checks, which keeps their own warnings out of the collected lines.
        std::optional<ConversionOutcome> ended;
        {
            const LoggedWarnings logged;
            ended = QCoro::waitFor(conversion.run({path, name, std::move(opened)}));
        }
        const ConversionOutcome outcome = *ended;

        QCOMPARE(outcome.kind, ConversionOutcome::Kind::failed);
        // Logged under the intake's category with its cause, where debug and info lines are quiet unless turned on.
        if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
            QVERIFY(!lcIntake().isDebugEnabled() && !lcIntake().isInfoEnabled());
        const QStringList logged = LoggedWarnings::lines.filter(QStringLiteral("larkmoor.app.intake: could not convert "));
        // Exactly one warning per failed file, and it must end with the same cause the outcome
        // carries.
        QCOMPARE(logged.size(), 1);
        QVERIFY2(logged.constFirst().endsWith(outcome.cause),
                 qPrintable(LoggedWarnings::lines.join(QLatin1Char('\n'))));
        QCOMPARE(outcome.failureReason, reason);
        QVERIFY2(outcome.cause.startsWith(cause), qPrintable(outcome.cause));
        const QueuedFile shown = card(outcome);
        QCOMPARE(shown.status, QueuedFileStatus::failed);
        QCOMPARE(shown.failureReason, outcome.failureReason);
        QCOMPARE(shown.documentId, outcome.documentId);
        // Holds for both rows: m_library exists even when the conversion was given none, and it
        // must have stayed empty.
        QCOMPARE(QCoro::waitFor(m_library->fetchAll()).size(), 0);
        QCOMPARE(QDir(arcsDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), pdfKept ? 1 : 0);
    }

    void aRefusalKeepsWhatTheServiceKnew()
    {
        // The name and the first bytes claim a PDF but the rest is not one, so the upload succeeds
        // and the service itself turns the file down.
        const ConversionOutcome outcome =
            convert(write(QStringLiteral("broken.pdf"), "%PDF-1.4 this is no PDF at all"), m_library.get());
        QCOMPARE(outcome.kind, ConversionOutcome::Kind::failed);
        // The service's own words, which the card shows.
        QVERIFY(outcome.cause.endsWith(*outcome.failureReason));
        // A refusal is still an answer, so the document id the service gave is kept on both the
        // outcome and the card.
        QVERIFY(outcome.documentId);
        QCOMPARE(card(outcome).documentId, outcome.documentId);
        QCOMPARE(card(outcome).previewUrl, outcome.previewUrl);
    }

    // Last: the service stays away afterwards.
    void aServiceThatIsGoneFailsTheFile()
    {
        // cleanupTestCase() calls stop() again after this, so stopping a service that is already
        // stopped must do no harm.
        m_service.stop();
        const ConversionOutcome outcome = convert(write(QStringLiteral("late.txt"), "Too late.\n"), m_library.get());
        QCOMPARE(outcome.kind, ConversionOutcome::Kind::failed);
        QCOMPARE(outcome.failureReason,
                 QStringLiteral("The connection to the conversion service was lost. Please try again in a moment."));
        QVERIFY2(outcome.cause.contains(QLatin1String("refused"), Qt::CaseInsensitive), qPrintable(outcome.cause));
        // No answer ever came from the service, so there is no id to keep, in contrast to a
        // refusal.
        QCOMPARE(outcome.documentId, std::nullopt);
        QCOMPARE(card(outcome).status, QueuedFileStatus::failed);
    }
};

QTEST_GUILESS_MAIN(TestFileConversion)
#include "tst_FileConversion.moc"
