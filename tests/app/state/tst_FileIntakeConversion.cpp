/*
 * Runs whole conversions through a FileIntake against a scripted local server and checks what is
 * left behind: the card in the queue, the entry in the library and the files in the arcs folder. A
 * dropped document passes the file checks and the reachability test, gets a card, is hashed and
 * uploaded, and its answer is stored as a PDF and then as a library entry before the card turns
 * done. Cases break one of these steps at a time and check both the card and the leftovers. The
 * order of scripted answers matters, since queued ones are handed out before the default.
 */
#include "FileIntake.h"
#include "CardTarget.h"
#include "FailureReason.h"
#include "FakeNativeServices.h"
#include "LibraryRepository.h"
#include "MessageBar.h"
#include "Navigator.h"
#include "ScriptedHttpServer.h"
#include "SmallFilesystem.h"
#include "UploadQueueCubit.h"
#include "UploadThread.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

// Lets a whole scripted answer be a column of a data table, which QTest can hold only for types
// known to the meta-object system.
Q_DECLARE_METATYPE(ScriptedResponse)

namespace {

const QString kNotAFile = QStringLiteral(
    "Larkmoor can only read documents saved as files. Save it as a PDF or plain text and try again.");
// A folder is opened up; this one holds nothing.
const QString kFolder = QStringLiteral("Larkmoor found no documents it can read in folder.pdf.");
const QString kConnectionLost =
    QStringLiteral("The connection to the conversion service was lost. Please try again in a moment.");
const QString kFallback = QStringLiteral(
    "Something went wrong while arcing your text. Your text is safe. Please try again in a moment.");

// The cards' processing hold of these cases, short of the app's 1.4 s (which
// holdAndAnswerTimes keeps): each case still sees it held.
constexpr std::chrono::milliseconds kHold{200};

// The default body of a successful answer. Cases compare the stored file with it byte by byte, or
// append to it to tell two answers apart.
const QByteArray kPdf = "%PDF-1.4\n1 0 obj <<>> endobj\ntrailer <<>>\n%%EOF\n";

// Builds the 201 answer that counts as success. An empty id leaves the id header out altogether,
// which differs from sending it empty. With previews on, id "doc-42" gives the addresses
// ".../doc-42-original.png" and ".../doc-42-arced.png".
ScriptedResponse created(const QByteArray& documentId, bool previews = true)
{
    ScriptedResponse response{201, "Created", {{"Content-Type", "application/pdf"}}, kPdf, 0, 0, false};
    if (!documentId.isEmpty())
        response.headers.append({"x-document-id", documentId});
    if (previews) {
        response.headers.append({"x-original-preview-path", "http://svc/previews/" + documentId + "-original.png"});
        response.headers.append({"x-translated-preview-path", "http://svc/previews/" + documentId + "-arced.png"});
    }
    return response;
}

/// When each queued file appeared and when it left the processing state.
class QueueClock : public QObject {
public:
    // Must be made before the drop, or the first change of the queue is missed. It keeps a
    // reference, so the queue has to outlive it, and replacing the intake calls for a new clock.
    explicit QueueClock(UploadQueueCubit& queue)
        : m_queue(queue)
    {
        m_clock.start();
        connect(&queue, &UploadQueueCubit::stateChanged, this, [this] {
            // Each change publishes the whole list, so the same file is seen many times. The
            // contains checks keep the first sighting and the first finish; later changes do not
            // move either time.
            for (const QueuedFile& file : m_queue.state()) {
                if (!appeared.contains(file.id))
                    appeared.insert(file.id, m_clock.elapsed());
                if (file.status != QueuedFileStatus::processing && !finished.contains(file.id))
                    finished.insert(file.id, m_clock.elapsed());
            }
        });
    }
    // A file that is not recorded counts as 0 on either side, so the result means something only
    // once the file has left processing.
    [[nodiscard]] qint64 processingMs(const QString& id) const { return finished.value(id) - appeared.value(id); }

    QHash<QString, qint64> appeared;
    QHash<QString, qint64> finished;

private:
    UploadQueueCubit& m_queue;
    QElapsedTimer m_clock;
};

// Gives the digest in the form the library stores it, lower-case hex of SHA-256, so that an entry
// can be matched to the bytes of its source document.
QString digestOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A real PNG rather than placeholder bytes, so that a stored preview can be decoded again and
// recognised by its colour.
ScriptedResponse pngOf(const QColor& colour)
{
    QImage image(24, 32, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {200, "OK", {{"Content-Type", "image/png"}}, bytes, 0, 0, false};
}

// A file that cannot be opened reads as empty, so a comparison with expected content fails without
// a separate check for existence.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestFileIntakeConversion : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Held by pointer so that init can give each case fresh folders, server, library and intake;
    // files and cards of one case cannot show up in the next.
    std::unique_ptr<QTemporaryDir> m_support;
    std::unique_ptr<QTemporaryDir> m_documents;
    std::unique_ptr<ScriptedHttpServer> m_server;
    std::unique_ptr<LibraryRepository> m_library;
    std::unique_ptr<FileIntake> m_zone;
    // A member, not a local, because the socket has to stay in place after notAFile returns; a
    // local server would take it away on destruction.
    QLocalServer m_socket;

    UploadQueueCubit& queue() { return *m_zone->queue(); }
    QString supportDir() const { return m_support->path(); }
    QString arcsDir() const { return QDir(supportDir()).filePath(QStringLiteral("arcs")); }

    /// The files in arcs/ of support (hidden ones included), by name.
    QStringList arcsFiles(const QString& support = {}) const
    {
        // An empty argument means this case's own support folder. Hidden files are listed on
        // purpose of the checks that expect an exact set: a temporary file left under a dotted
        // name would show up too.
        return QDir(QDir(support.isEmpty() ? supportDir() : support).filePath(QStringLiteral("arcs")))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QString document(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(m_documents->path()).filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

    /// A path in the documents folder that is no regular file: "pipe", "socket",
    /// "zero" (a link to /dev/zero) or "folder".
    QString notAFile(const QString& kind)
    {
        // A failed setup comes back as a null string, which the caller can tell from a path. The
        // names end in .pdf or .txt, so they pass the check by extension and the refusal has to
        // come from what the path really is.
        const QDir documents(m_documents->path());
        if (kind == QLatin1String("pipe")) {
            const QString path = documents.filePath(QStringLiteral("pipe.pdf"));
            return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
        }
        if (kind == QLatin1String("socket")) {
            const QString path = documents.filePath(QStringLiteral("socket.txt"));
            // The server may still be listening at the path of an earlier case, and a listening
            // server does not accept a second listen.
            m_socket.close();
            return m_socket.listen(path) ? path : QString();
        }
        if (kind == QLatin1String("zero")) {
            const QString path = documents.filePath(QStringLiteral("zero.pdf"));
            // The link has an ordinary name but leads to an endless device: reading it to its end
            // would never finish.
            return QFile::link(QStringLiteral("/dev/zero"), path) ? path : QString();
        }
        const QString path = documents.filePath(QStringLiteral("folder.pdf"));
        return documents.mkdir(QStringLiteral("folder.pdf")) ? path : QString();
    }

    void drop(const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        m_zone->handleDrop(urls);
    }

    // With no card yet this returns a default-made file instead of reading past the end, so the
    // waiting checks may poll it before the card appears. It is a copy and does not follow later
    // changes.
    QueuedFile only()
    {
        return queue().state().value(0);
    }

    /// Whether a click on the file's card opens something.
    bool opens(const QueuedFile& file) const { return CardTarget::of(file, *m_library).has_value(); }

private slots:
    void initTestCase()
    {
        // Settings come from the shared store, which lives in this folder.
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        NativeServices::install(std::make_shared<FakeNativeServices>());
    }

    // The order follows the dependencies: the server must listen before its address is read, and
    // the library must exist before the intake takes a plain pointer to it.
    void init()
    {
        m_support = std::make_unique<QTemporaryDir>();
        m_documents = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<ScriptedHttpServer>();
        QVERIFY(m_server->listen());
        m_library = std::make_unique<LibraryRepository>(supportDir());
        m_zone = std::make_unique<FileIntake>(m_server->url(), supportDir(), m_library.get());
        m_zone->setPulseHold(kHold);
    }

    // Taken down in the reverse order of init. The intake goes first because it points at the
    // library and may still be talking to the server; the folders stay until the next init
    // replaces them.
    void cleanup()
    {
        m_zone.reset();
        m_library.reset();
        m_server.reset();
    }

    void createdDocumentIsStoredAndTheCardTurnsDone()
    {
        const QByteArray source = "# Notes\n\nA short text to arc.\n";
        const QString path = document(QStringLiteral("notes.md"), source);
        m_server->enqueue(created("doc-42"));
        // Attached before the drop so that it sees the card appear.
        QueueClock clock(queue());

        drop({path});
        QTRY_COMPARE(queue().count(), 1);
        QCOMPARE(only().status, QueuedFileStatus::processing);
        QCOMPARE(only().sizeBytes, source.size());
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::done, 10000);

        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->requests().constFirst().path, QByteArray("/api/v1/documents"));
        QCOMPARE(only().previewUrl, QStringLiteral("http://svc/previews/doc-42-original.png"));
        QCOMPARE(only().documentId, QStringLiteral("doc-42"));
        // The scripted answer comes at once, so it is the hold that keeps the card in processing.
        // The 5 ms allow for timer rounding: with a hold of 200 ms, 195 ms is accepted.
        QVERIFY2(clock.processingMs(only().id) >= kHold.count() - 5,
                 qPrintable(QString::number(clock.processingMs(only().id))));

        const QString pdfPath = QDir(arcsDir()).filePath(QStringLiteral("doc-42.pdf"));
        QCOMPARE(readAll(pdfPath), kPdf);
        const auto entry = m_library->find(QStringLiteral("doc-42"));
        QVERIFY(entry);
        // The digest is that of the dropped document, not of the PDF that came back. Later cases
        // rely on this to tell whose conversion an entry belongs to.
        QCOMPARE(entry->sourceHash, digestOf(source));
        QCOMPARE(entry->title, QStringLiteral("notes.md"));
        QCOMPARE(entry->sourceType, SourceType::text);
        QCOMPARE(entry->pageCount, qint64(1));
        QCOMPARE(entry->status, ConversionStatus::ready);
        // The size is the source's as well: 7 characters of heading, 2 line ends, 20 characters of
        // text and 1 line end make 30 bytes.
        QCOMPARE(entry->sizeLabel, QStringLiteral("30 B"));
        QCOMPARE(entry->arcTitle, QStringLiteral("notes.md"));
        QCOMPARE(entry->arcLines, QStringList());
        QCOMPARE(entry->pdfPath, pdfPath);
        // The entry and the card use the same field name for different pictures: here it is the
        // arced page, while the card's previewUrl above is the original.
        QCOMPARE(entry->previewUrl, QStringLiteral("http://svc/previews/doc-42-arced.png"));
        QCOMPARE(entry->originalPreviewUrl, QStringLiteral("http://svc/previews/doc-42-original.png"));
        QVERIFY(qAbs(entry->createdAt.secsTo(QDateTime::currentDateTime())) < 30);
        QCOMPARE(m_library->savedCount(), 1);
        QVERIFY(opens(only()));
    }

    void holdAndAnswerTimes_data()
    {
        QTest::addColumn<int>("answerAfterMs");
        QTest::addColumn<int>("atLeastMs");
        QTest::addColumn<int>("atMostMs");
        // The hold is a minimum, not an addition. The 200 ms answer has to wait for the 1400 ms
        // hold, less 5 ms of tolerance. A 2500 ms answer with the hold added on top would take
        // about 3900 ms and break the second row's limit of 3400.
        QTest::addRow("a quick answer is held to 1.4 s") << 200 << 1395 << 2300;
        // The card turns "processing" a moment after the server starts its delay.
        QTest::addRow("a slow answer ends right after it") << 2500 << 2300 << 3400;
    }
    void holdAndAnswerTimes()
    {
        QFETCH(int, answerAfterMs);
        QFETCH(int, atLeastMs);
        QFETCH(int, atMostMs);
        // The app's own hold, as an intake has it unless told otherwise.
        m_zone = std::make_unique<FileIntake>(m_server->url(), supportDir(), m_library.get());
        ScriptedResponse response = created("doc-t");
        response.delayBeforeHeadersMs = answerAfterMs;
        m_server->enqueue(response);
        // Made after the intake was replaced above, since queue() now leads to the new intake's
        // queue and the old one is gone.
        QueueClock clock(queue());
        drop({document(QStringLiteral("t.txt"), "text")});
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::done, 10000);
        const qint64 processing = clock.processingMs(only().id);
        QVERIFY2(processing >= atLeastMs && processing <= atMostMs, qPrintable(QString::number(processing)));
    }

    void serviceFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("closeMidBody");
        QTest::addColumn<QString>("previewUrl");
        QTest::addColumn<QString>("documentId");
        QTest::addColumn<QString>("reason");
        // The two errors in the JSON body are joined with a full stop and a space: "Unreadable"
        // and "Try again" become "Unreadable. Try again".
        QTest::addRow("422 with headers keeps what the service knew")
            << 422 << false << "http://svc/previews/bad-original.png" << "doc-bad" << "Unreadable. Try again";
        QTest::addRow("500 with an HTML body")
            << 500 << false << "http://svc/previews/bad-original.png" << "doc-bad" << kFallback;
        QTest::addRow("a 200 is no success either")
            << 200 << false << "http://svc/previews/bad-original.png" << "doc-bad" << kFallback;
        // The headers carrying the id and the preview had been scripted here too, yet the card is
        // expected to have neither: an answer that breaks off counts as a lost connection, not as
        // an answer.
        QTest::addRow("connection closed in the middle of the body") << 201 << true << "" << "" << kConnectionLost;
    }
    void serviceFailures()
    {
        QFETCH(int, status);
        QFETCH(bool, closeMidBody);
        QFETCH(QString, previewUrl);
        QFETCH(QString, documentId);
        QFETCH(QString, reason);
        ScriptedResponse response{status, "Whatever", {}, QByteArray(2000, 'x'), 0, 0, closeMidBody};
        response.headers = {{"x-document-id", "doc-bad"},
                            {"x-original-preview-path", "http://svc/previews/bad-original.png"}};
        // Only the 422 row gets a JSON body with readable errors. The other rows keep the 2000
        // filler bytes, from which no reason can be taken, so they fall back to the general text.
        if (status == 422) {
            response.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
            response.body = R"({"errors":["Unreadable","Try again"]})";
        }
        m_server->enqueue(response);
        QueueClock clock(queue());
        drop({document(QStringLiteral("scan.png"), "\x89PNG not really")});
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::failed, 10000);
        QCOMPARE(only().previewUrl.value_or(QString()), previewUrl);
        QCOMPARE(only().documentId.value_or(QString()), documentId);
        QCOMPARE(only().failureReason, reason);
        // The hold applies to failures as well, so a quick refusal does not make the card flash
        // past its processing state.
        QVERIFY2(clock.processingMs(only().id) >= kHold.count() - 5,
                 qPrintable(QString::number(clock.processingMs(only().id))));
        QCOMPARE(QCoro::waitFor(m_library->fetchAll()).size(), 0);
        // Whether the arcs folder was created at all is left open; what counts is that no file is
        // in it.
        QVERIFY(!QDir(arcsDir()).exists() || QDir(arcsDir()).isEmpty());
        QCOMPARE(m_library->savedCount(), 0);
        // A failed card opens the failure screen, with or without a preview.
        QVERIFY(opens(only()));
    }

    void serviceGoneAfterTheCheckFailsTheCard()
    {
        // The port accepts the reachability test, then nobody answers the upload.
        QTcpServer acceptor;
        QVERIFY(acceptor.listen(QHostAddress::LocalHost));
        // Dropping each connection after accepting it satisfies the reachability test, so the card
        // appears, and then leaves the upload without an answer.
        connect(&acceptor, &QTcpServer::newConnection, &acceptor, [&acceptor] {
            while (QTcpSocket* socket = acceptor.nextPendingConnection())
                socket->abort();
        });
        FileIntake zone(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(acceptor.serverPort())), supportDir(),
                      m_library.get());
        zone.setPulseHold(kHold);
        zone.handleDrop({QUrl::fromLocalFile(document(QStringLiteral("a.pdf"), "%PDF"))});
        QTRY_COMPARE(zone.queue()->count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(zone.queue()->state().constFirst().status, QueuedFileStatus::failed, 10000);
        // Without any answer there is no preview and no id, so both must be absent rather than
        // empty strings.
        QCOMPARE(zone.queue()->state().constFirst().previewUrl, std::nullopt);
        QCOMPARE(zone.queue()->state().constFirst().documentId, std::nullopt);
        QCOMPARE(zone.queue()->state().constFirst().failureReason, kConnectionLost);
    }

    void answerWithoutADocumentIdFailsTheCard_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addRow("no x-document-id") << created(QByteArray(), false);
        ScriptedResponse empty = created(QByteArray(), false);
        // The header is present this time but has no value. Such an id cannot name a file or an
        // entry, so the outcome must match the row without the header.
        empty.headers.append({QByteArray("x-document-id"), QByteArray()});
        QTest::addRow("an empty x-document-id") << empty;
    }
    void answerWithoutADocumentIdFailsTheCard()
    {
        QFETCH(ScriptedResponse, answer);
        m_server->enqueue(answer);
        drop({document(QStringLiteral("a.pdf"), "%PDF-1.4 source")});
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::failed, 10000);
        QCOMPARE(only().documentId, std::nullopt);
        QCOMPARE(QCoro::waitFor(m_library->fetchAll()).size(), 0);
        QCOMPARE(m_library->savedCount(), 0);
        QCOMPARE(arcsFiles(), QStringList());
    }

    void twoDocumentsGivenOneIdKeepTheFirstPdf()
    {
        // The service gives a second, different document the id of the first
        // while both are in flight: the second must not take the first's PDF.
        ScriptedResponse first = created("same-id", false);
        // Different bodies show which answer's PDF ended up in the arcs folder.
        first.body = kPdf + "first";
        ScriptedResponse second = created("same-id", false);
        second.body = kPdf + "second";
        // The delay settles the order: the first answer is stored by the time the second arrives
        // with the same id.
        second.delayBeforeHeadersMs = 600;
        m_server->enqueue(first);
        m_server->enqueue(second);
        const QHash<QString, QByteArray> sources{{QStringLiteral("a.pdf"), "%PDF-1.4 one document"},
                                                 {QStringLiteral("b.pdf"), "%PDF-1.4 another document"}};
        drop({document(QStringLiteral("a.pdf"), sources.value(QStringLiteral("a.pdf"))),
              document(QStringLiteral("b.pdf"), sources.value(QStringLiteral("b.pdf")))});
        QTRY_COMPARE(queue().count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(queue().state().at(0).status != QueuedFileStatus::processing
                                      && queue().state().at(1).status != QueuedFileStatus::processing,
                                  true, 10000);

        // Whichever upload got the first answer stored first and keeps the id.
        QStringList done;
        QStringList failed;
        for (const QueuedFile& file : queue().state())
            (file.status == QueuedFileStatus::done ? done : failed) << file.name;
        QCOMPARE(done.size(), 1);
        QCOMPARE(failed.size(), 1);
        const QString pdfPath = QDir(arcsDir()).filePath(QStringLiteral("same-id.pdf"));
        QCOMPARE(readAll(pdfPath), kPdf + "first");
        const QList<Conversion> entries = QCoro::waitFor(m_library->fetchAll());
        QCOMPARE(entries.size(), 1);
        // The two uploads run side by side, so either document may have received the first answer.
        // The expected digest is therefore looked up by the name on the done card instead of being
        // fixed.
        QCOMPARE(entries.constFirst().sourceHash, digestOf(sources.value(done.constFirst())));
        QCOMPARE(entries.constFirst().pdfPath, pdfPath);
        // One file in total: the losing answer must leave neither a PDF under another name nor a
        // hidden remainder.
        QCOMPARE(arcsFiles(), QStringList{QStringLiteral("same-id.pdf")});
    }

    void idHeldByAnEarlierEntryIsNotTaken()
    {
        // An entry of an earlier run holds the id; another document comes back with it.
        const QString heldPath = QDir(arcsDir()).filePath(QStringLiteral("held.pdf"));
        QVERIFY(QDir().mkpath(arcsDir()));
        {
            // The inner block closes the file, and so writes it out, before the intake gets to
            // look at it.
            QFile file(heldPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("%PDF the earlier document");
        }
        // The entry's digest is that of "earlier", which differs from the digest of the document
        // dropped below. This is what makes it a clash of two documents rather than a new
        // conversion of the same one.
        QCoro::waitFor(m_library->add(Conversion{QStringLiteral("held"), digestOf("earlier"), QStringLiteral("earlier.pdf"),
                                                 SourceType::pdf, 1, QDateTime::currentDateTime(),
                                                 ConversionStatus::ready, QStringLiteral("7 B"),
                                                 QStringLiteral("earlier.pdf"), {}, heldPath, std::nullopt,
                                                 std::nullopt}));
        m_server->enqueue(created("held", false));
        drop({document(QStringLiteral("other.pdf"), "%PDF-1.4 another document")});
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::failed, 10000);
        // The failed card is half of the rule; the other half is that the earlier document's PDF
        // and entry stay exactly as they were.
        QCOMPARE(readAll(heldPath), QByteArray("%PDF the earlier document"));
        const QList<Conversion> entries = QCoro::waitFor(m_library->fetchAll());
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.constFirst().sourceHash, digestOf("earlier"));
        QCOMPARE(arcsFiles(), QStringList{QStringLiteral("held.pdf")});
    }

    void fullDiskFailsTheCardAndLeavesNoFile()
    {
        // Holds 256 KiB, while the answer below carries a little over 2 MiB, so the write has to
        // run out of space partway. Declared before the intake, it is also unmounted after the
        // intake is gone.
        SmallFilesystem disk(256 * 1024);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.reason()));
        ScriptedResponse large = created("doc-big", false);
        large.body = kPdf + QByteArray(2 * 1024 * 1024, ' ');
        m_server->enqueue(large);
        // Only the support folder moves to the small disk. The library stays in the case's usual
        // folder, so the failure can come from writing the PDF alone.
        FileIntake zone(m_server->url(), disk.path(), m_library.get());
        zone.setPulseHold(kHold);
        zone.handleDrop({QUrl::fromLocalFile(document(QStringLiteral("big.pdf"), "%PDF-1.4 source"))});
        QTRY_COMPARE(zone.queue()->count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(zone.queue()->state().constFirst().status, QueuedFileStatus::failed, 10000);
        QCOMPARE(zone.queue()->state().constFirst().failureReason.value_or(QString()),
                 FailureReason::unwrittenPdf(QFileDevice::ResourceError));
        QCOMPARE(QCoro::waitFor(m_library->fetchAll()).size(), 0);
        // A part of the PDF had room on the disk, so this checks that the incomplete file was
        // removed again, hidden names included.
        QCOMPARE(arcsFiles(disk.path()), QStringList());
    }

    void previewsAreKeptBesideThePdfAndGoWithIt()
    {
        // The previews point at the scripted server itself here, so they can really be fetched,
        // and the pictures land in the folder.
        const QByteArray base = m_server->url().toString().toUtf8();
        ScriptedResponse answer = created("kept", false);
        answer.headers.append({"x-original-preview-path", base + "/previews/kept/original"});
        answer.headers.append({"x-translated-preview-path", base + "/previews/kept/arced"});
        m_server->enqueue(answer);
        // The upload takes the one queued answer. The two preview requests after it find the queue
        // empty and get this blue picture.
        m_server->setDefaultResponse(pngOf(Qt::blue));
        drop({document(QStringLiteral("kept.pdf"), "%PDF-1.4 source")});
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::done, 10000);

        // Checked without a further wait: by the time the card is done, both previews have been
        // stored beside the PDF.
        QCOMPARE(arcsFiles(), (QStringList{"kept.arced.png", "kept.original.png", "kept.pdf"}));
        const QImage arced(QDir(arcsDir()).filePath(QStringLiteral("kept.arced.png")));
        QCOMPARE(arced.pixelColor(4, 4), QColor(Qt::blue));

        // The order matters: deleteByIds takes the entry out of the library and hands back what
        // ArcFolder::remove needs to delete the PDF together with both previews.
        QCoro::waitFor(ArcFolder::remove(QCoro::waitFor(m_library->deleteByIds({QStringLiteral("kept")}))));
        QCOMPARE(arcsFiles(), QStringList());
    }

    void documentIdCannotLeadOutsideTheArcsFolder()
    {
        m_server->enqueue(created("../../../escaped"));
        drop({document(QStringLiteral("a.pdf"), "%PDF-1.4 source")});
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::done, 10000);
        // The library keeps the id as the service sent it; only the file name made from it is
        // changed.
        const auto entry = m_library->find(QStringLiteral("../../../escaped"));
        QVERIFY(entry && entry->pdfPath);
        QCOMPARE(QFileInfo(*entry->pdfPath).absolutePath(), arcsDir());
        // Nothing but library.db and arcs/ in the support folder; nothing beside it.
        QStringList written;
        QDirIterator it(supportDir(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            written << QDir(supportDir()).relativeFilePath(it.next());
        written.sort();
        // Dots and slashes in the id are percent-encoded, so each "../" becomes "%2E%2E%2F" and
        // the whole id is a single file name inside arcs/.
        QCOMPARE(written, (QStringList{"arcs/%2E%2E%2F%2E%2E%2F%2E%2E%2Fescaped.pdf", "library.db"}));
        // This is where the plain id would lead: from arcs/, the first "../" reaches the support
        // folder and the other two go two levels above it.
        QVERIFY(!QFile::exists(QDir(supportDir()).filePath(QStringLiteral("../../escaped.pdf"))));
        QVERIFY(opens(only()));
    }

    void unwritablePdfFailsTheCard()
    {
        // An ordinary empty file takes the place of the arcs folder, so the folder cannot be
        // created and no PDF can be written below it.
        QFile blocker(arcsDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_server->enqueue(created("doc-1"));
        drop({document(QStringLiteral("a.pdf"), "%PDF-1.4 source")});
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::failed, 10000);
        QCOMPARE(m_library->find(QStringLiteral("doc-1")), std::nullopt);
        QCOMPARE(m_library->savedCount(), 0);
        // The file in the way must be left alone: it is neither replaced by a folder nor written
        // to.
        QCOMPARE(QFileInfo(arcsDir()).size(), 0);
    }

    void unreadableDocumentFails()
    {
        const QString path = document(QStringLiteral("gone.pdf"), "%PDF");
        // Gone before the drop, so the path is valid in form but leads nowhere. A missing file is
        // not refused like a pipe: it gets a card of size 0, and that card fails with the reason.
        QFile::remove(path);
        m_server->setDefaultResponse(created("doc-x"));
        drop({path});
        QTRY_COMPARE(queue().count(), 1);
        QCOMPARE(only().sizeBytes, qint64(0));
        QCOMPARE(only().name, QStringLiteral("gone.pdf"));
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::failed, 10000);
        QCOMPARE(m_library->savedCount(), 0);
        QCOMPARE(only().failureReason,
                 QStringLiteral("The file could not be found. It may have been moved, renamed or deleted."));
    }

    void documentWithoutReadPermissionSaysSo()
    {
        const QString path = document(QStringLiteral("locked.pdf"), "%PDF locked");
        QFile::setPermissions(path, QFileDevice::Permissions());
        // Permission bits do not stop a privileged user such as root. Trying the open first skips
        // the case where the failure could not occur.
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("running as a user who reads every file");
        m_server->setDefaultResponse(created("doc-x"));
        drop({path});
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::failed, 10000);
        QCOMPARE(only().failureReason, QStringLiteral("The file could not be read. Check that you are allowed to "
                                                      "open it, then try again."));
    }

    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addRow("a pipe nobody writes to") << "pipe" << kNotAFile;
        QTest::addRow("a socket") << "socket" << kNotAFile;
        QTest::addRow("a link to /dev/zero") << "zero" << kNotAFile;
        QTest::addRow("an empty folder named like a PDF") << "folder" << kFolder;
    }
    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString refused = notAFile(kind);
        QVERIFY(!refused.isEmpty());
        // The message bar outlives the cases and rows, and several rows expect the same text.
        // Without clearing it, the wait below could be satisfied by the message of an earlier row.
        MessageBar::instance().show(QString());

        // Alone: refused before anything is asked of the service.
        drop({refused});
        // Waiting for the refusal comes first; the empty queue and the missing connection mean
        // something only after the drop has been judged.
        QTRY_COMPARE(MessageBar::instance().message(), message);
        QCOMPARE(queue().count(), 0);
        QCOMPARE(m_server->connectionCount(), 0);

        // With a document dropped after it: the document converts.
        MessageBar::instance().show(QString());
        m_server->enqueue(created("doc-after"));
        drop({refused, document(QStringLiteral("after.txt"), "dropped after it")});
        QTRY_COMPARE(MessageBar::instance().message(), message);
        QTRY_COMPARE(queue().count(), 1);
        QCOMPARE(only().name, QStringLiteral("after.txt"));
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::done, 10000);
        // One request over both drops: the refused path was not uploaded in either of them.
        QCOMPARE(m_server->requests().size(), 1);
    }

    void everyKindThatIsNoFileInOneDropLetsTheLastDocumentThrough()
    {
        QStringList paths;
        // The refused paths all stand before the real document, so one that blocked the checks,
        // such as the pipe nobody writes to, would keep the document from getting its card.
        for (const QString& kind : {"pipe", "zero", "socket", "folder"})
            paths << notAFile(kind);
        paths << document(QStringLiteral("after.md"), "# After them all");
        m_server->enqueue(created("doc-after"));
        MessageBar::instance().show(QString());
        drop(paths);
        // One message per drop: the first refused file's, then the folder's.
        QTRY_COMPARE(MessageBar::instance().message(), kNotAFile + QLatin1Char(' ') + kFolder);
        QTRY_COMPARE(queue().count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::done, 10000);
        QCOMPARE(only().name, QStringLiteral("after.md"));
    }

    void aChosenPipeIsRefusedToo()
    {
        // Replaces the services installed for the whole process, and the replacement stays in use
        // for the cases after this one.
        auto services = std::make_shared<FakeNativeServices>();
        NativeServices::install(services);
        // The names chosen in a dialog are not checked again, but what stands behind them is: the
        // pipe is refused here although its name ends in .pdf.
        services->filesToOpen = {notAFile(QStringLiteral("pipe")), document(QStringLiteral("chosen.txt"), "chosen")};
        m_server->enqueue(created("doc-chosen"));
        MessageBar::instance().show(QString());
        m_zone->browse();
        QTRY_COMPARE(MessageBar::instance().message(), kNotAFile);
        QTRY_COMPARE(queue().count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::done, 10000);
        QCOMPARE(only().name, QStringLiteral("chosen.txt"));
    }

    void aLongReadShowsItsCardAtOnce()
    {
        // 4 GiB that take no disk: the digest still reads and hashes every byte, for seconds.
        const QString path = QDir(m_documents->path()).filePath(QStringLiteral("big.pdf"));
        {
            QFile big(path);
            QVERIFY(big.open(QIODevice::WriteOnly));
            // Resizing sets the length without writing data. The shift is done in 64 bits because
            // 4 << 30 is 4294967296, too large for a 32-bit int; divided by 1024 twice it gives
            // the 4096.0 MB expected on the card.
            QVERIFY(big.resize(qint64(4) << 30));
        }
        // Takes each connection and drops it: the reachability test passes, and
        // the upload, which waits for the digest, fails at once.
        QElapsedTimer clock;
        QList<qint64> connections;
        QTcpServer acceptor;
        QVERIFY(acceptor.listen(QHostAddress::LocalHost));
        connect(&acceptor, &QTcpServer::newConnection, &acceptor, [&] {
            while (QTcpSocket* socket = acceptor.nextPendingConnection()) {
                // Records when each connection came in, on the same clock as the card. The first
                // entry belongs to the reachability test and the second to the upload.
                connections << clock.elapsed();
                socket->abort();
            }
        });
        FileIntake zone(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(acceptor.serverPort())), supportDir(),
                      m_library.get());
        zone.setPulseHold(kHold);
        // Stays at -1 until the first card shows up; the check in the handler then keeps later
        // changes from overwriting the time.
        qint64 cardAt = -1;
        connect(zone.queue(), &UploadQueueCubit::stateChanged, this, [&] {
            if (cardAt < 0 && zone.queue()->count() > 0)
                cardAt = clock.elapsed();
        });

        // Started right before the drop, so the card's and the connections' times both count from
        // the same moment.
        clock.start();
        zone.handleDrop({QUrl::fromLocalFile(path)});
        QTRY_VERIFY(cardAt >= 0);
        const QueuedFile card = zone.queue()->state().constFirst();
        QCOMPARE(card.status, QueuedFileStatus::processing);
        QCOMPARE(card.sizeLabel(), QStringLiteral("4096.0 MB"));
        // The digest takes seconds, so a card within 1.5 s cannot have waited for it.
        QVERIFY2(cardAt < 1500, qPrintable(QString::number(cardAt)));

        // The limit is generous because 4 GiB have to be hashed before the upload can start and
        // fail.
        QTRY_COMPARE_WITH_TIMEOUT(zone.queue()->state().constFirst().status, QueuedFileStatus::failed, 120000);
        // The upload starts after the digest: it came long after the card.
        QVERIFY(connections.size() >= 2);
        // At least a second between card and upload shows that the digest ran in between, after
        // the card was already visible.
        QVERIFY2(connections.at(1) - cardAt >= 1000,
                 qPrintable(QStringLiteral("card %1 ms, upload %2 ms").arg(cardAt).arg(connections.at(1))));
    }

    void aBigDropUploadsAFewAtATime()
    {
        constexpr int kFiles = 12;
        QStringList paths;
        for (int i = 0; i < kFiles; ++i) {
            ScriptedResponse slow = created("doc-" + QByteArray::number(i), false);
            // The delay keeps the uploads open long enough to overlap. With instant answers the
            // server might not see the peak that is checked at the end.
            slow.delayBeforeHeadersMs = 300;
            m_server->enqueue(slow);
            paths << document(QStringLiteral("sheet-%1.txt").arg(i), "worksheet " + QByteArray::number(i));
        }
        drop(paths);
        // Every card shows at once; those waiting for their upload stay in processing.
        QTRY_COMPARE(queue().count(), kFiles);
        for (const QueuedFile& file : queue().state())
            QCOMPARE(file.status, QueuedFileStatus::processing);
        // Waits for the cards to leave processing, whatever their outcome, so that a failed one is
        // reported by the check below instead of by a long timeout.
        QTRY_VERIFY_WITH_TIMEOUT(std::none_of(queue().state().cbegin(), queue().state().cend(),
                                              [](const QueuedFile& f) { return f.status == QueuedFileStatus::processing; }),
                                 60000);
        for (const QueuedFile& file : queue().state())
            QCOMPARE(file.status, QueuedFileStatus::done);
        QCOMPARE(m_server->requests().size(), kFiles);
        // An exact match works in both directions: more open requests would break the limit, and
        // fewer would mean that the uploads do not use it fully.
        QCOMPARE(m_server->peakOpenRequests(), UploadThread::kMaxInFlight);
    }

    void libraryThatCannotBeOpenedFailsTheCardAndKeepsThePdf()
    {
        // A folder in library.db's place: SQLite cannot open it at all.
        QVERIFY(QDir(supportDir()).mkdir(QStringLiteral("library.db")));
        // The repository already exists at this point, but it had not created its database file
        // yet; otherwise the folder above could not have been made under that name.
        m_server->enqueue(created("doc-1"));
        drop({document(QStringLiteral("a.pdf"), "%PDF-1.4 source")});
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::failed, 10000);
        // The answer did carry a preview and an id, but without a stored entry the card is
        // expected to show neither.
        QCOMPARE(only().previewUrl, std::nullopt);
        QCOMPARE(only().documentId, std::nullopt);
        // The PDF is written before the library entry, and a failure of the second step does not
        // take the first one back.
        QCOMPARE(readAll(QDir(arcsDir()).filePath(QStringLiteral("doc-1.pdf"))), kPdf);
        QVERIFY(QFileInfo(QDir(supportDir()).filePath(QStringLiteral("library.db"))).isDir());
    }

    void libraryThatIsNotADatabaseIsKeptAsideAndConversionsGoOn()
    {
        const QByteArray garbage("not a database at all, and it stays that way\n");
        {
            // Written before the library is first used, so the repository meets the foreign
            // content when it opens its database.
            QFile file(QDir(supportDir()).filePath(QStringLiteral("library.db")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        // Two conversions, one after the other: the first makes the library deal with the damaged
        // file, the second shows that the new database stays usable.
        m_server->enqueue(created("doc-1"));
        m_server->enqueue(created("doc-2"));
        drop({document(QStringLiteral("a.pdf"), "%PDF-1.4 source")});
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::done, 10000);
        drop({document(QStringLiteral("b.pdf"), "%PDF-1.4 another source")});
        QTRY_COMPARE(queue().count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_library->savedCount(), 2, 10000);
        // The card turns done once its entry is found again, a moment after it is saved.
        const auto allDone = [this] {
            const QList<QueuedFile> files = queue().state();
            return std::all_of(files.cbegin(), files.cend(),
                               [](const QueuedFile& file) { return file.status == QueuedFileStatus::done; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(allDone(), 10000);
        QCOMPARE(QCoro::waitFor(m_library->fetchAll()).size(), 2);
        // The user's old file is still there, under a dated name.
        const QStringList kept = QDir(supportDir()).entryList({QStringLiteral("library.db.damaged-*")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        // Compared byte by byte, because the old file must be moved aside as it was and not
        // repaired or cut short.
        QCOMPARE(readAll(QDir(supportDir()).filePath(kept.constFirst())), garbage);
    }

    void sameFileTwiceKeepsTheLaterConversion()
    {
        const QString path = document(QStringLiteral("same.pdf"), "%PDF-1.4 the same bytes");
        m_server->enqueue(created("doc-first"));
        ScriptedResponse later = created("doc-later");
        // The 2 s delay makes sure that this answer is stored last, whichever of the two uploads
        // receives it.
        later.delayBeforeHeadersMs = 2000;
        m_server->enqueue(later);
        drop({path, path});
        QTRY_COMPARE(queue().count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(queue().state().at(0).status != QueuedFileStatus::processing &&
                                      queue().state().at(1).status != QueuedFileStatus::processing,
                                  true, 10000);
        // The same file twice is still two uploads; the duplicates meet only when the results are
        // stored.
        QCOMPARE(m_server->requests().size(), 2);

        const QList<Conversion> entries = QCoro::waitFor(m_library->fetchAll());
        // Both conversions have the same source digest, so the later one takes the place of the
        // earlier entry instead of adding a second.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.constFirst().id, QStringLiteral("doc-later"));
        // Replacing the entry also removes the PDF of the conversion it replaced, so no file
        // remains without an entry.
        QVERIFY(!QFile::exists(QDir(arcsDir()).filePath(QStringLiteral("doc-first.pdf"))));
        QVERIFY(QFile::exists(QDir(arcsDir()).filePath(QStringLiteral("doc-later.pdf"))));
        // The counter counts saves, not entries: two conversions were saved although one entry is
        // left.
        QCOMPARE(m_library->savedCount(), 2);

        // Only the card whose conversion ended last still opens.
        QStringList opening;
        for (const QueuedFile& file : queue().state()) {
            // The card of the replaced conversion stays done. It merely opens nothing, because its
            // id can no longer be found in the library.
            QCOMPARE(file.status, QueuedFileStatus::done);
            if (opens(file))
                opening << *file.documentId;
        }
        QCOMPARE(opening, QStringList{QStringLiteral("doc-later")});
    }

    void clearWhileProcessingLetsTheConversionsFinish()
    {
        ScriptedResponse slow = created("doc-c");
        // Leaves time to clear the queue while the upload is still waiting for its answer.
        slow.delayBeforeHeadersMs = 300;
        m_server->enqueue(slow);
        drop({document(QStringLiteral("c.txt"), "clear me")});
        QTRY_COMPARE(queue().count(), 1);
        queue().clear();
        // Attached after the clear, so the change caused by the clear itself is not counted and
        // any signal from here on would be one too many.
        QSignalSpy published(&queue(), &UploadQueueCubit::stateChanged);
        QTRY_COMPARE_WITH_TIMEOUT(m_library->savedCount(), 1, 10000);
        QVERIFY(m_library->find(QStringLiteral("doc-c")));
        // The flow's last step ran in the same turn as the store's: it found no card.
        QCOMPARE(queue().count(), 0);
        QCOMPARE(published.count(), 0);
    }

    void openingCards()
    {
        m_server->enqueue(created("doc-ok"));
        // This refusal carries an id but no preview, which the failure screen has to cope with
        // further down.
        ScriptedResponse refused{422, "Unprocessable", {{"x-document-id", "doc-no"}}, R"({"errors":["No"]})", 0, 0, false};
        m_server->enqueue(refused);
        drop({document(QStringLiteral("ok.pdf"), "%PDF ok")});
        // The second file is dropped only after the first is done. That fixes which file gets
        // which of the queued answers, and with it the order of the cards.
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::done, 10000);
        drop({document(QStringLiteral("no.txt"), "refused text")});
        QTRY_COMPARE(queue().count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(queue().state().at(1).status, QueuedFileStatus::failed, 10000);

        QSignalSpy pushes(&Navigator::instance(), &Navigator::pushRequested);
        m_zone->openFile(queue().state().at(0).id);
        m_zone->openFile(queue().state().at(1).id);
        // Opening a card asks for its screen within the call, so the pushes are counted without
        // waiting. The done card leads to the comparison, the failed one to the failure screen.
        QCOMPARE(pushes.count(), 2);

        QCOMPARE(pushes.at(0).at(0).toString(), Navigator::screenUrl(Navigator::Screen::compare).toString());
        const QVariantMap compare = pushes.at(0).at(1).toMap();
        QCOMPARE(compare.value(QStringLiteral("title")).toString(), QStringLiteral("ok.pdf"));
        QCOMPARE(compare.value(QStringLiteral("pdfPath")).toString(),
                 QDir(arcsDir()).filePath(QStringLiteral("doc-ok.pdf")));
        QCOMPARE(compare.value(QStringLiteral("documentId")).toString(), QStringLiteral("doc-ok"));
        // The comparison receives the arced picture under this name and the original separately,
        // the same split as in the library entry.
        QCOMPARE(compare.value(QStringLiteral("previewUrl")).toString(),
                 QStringLiteral("http://svc/previews/doc-ok-arced.png"));
        QCOMPARE(compare.value(QStringLiteral("originalPreviewUrl")).toString(),
                 QStringLiteral("http://svc/previews/doc-ok-original.png"));

        QCOMPARE(pushes.at(1).at(0).toString(), Navigator::screenUrl(Navigator::Screen::arcFailed).toString());
        const QVariantMap failed = pushes.at(1).at(1).toMap();
        QCOMPARE(failed.value(QStringLiteral("title")).toString(), QStringLiteral("no.txt"));
        // An absent preview reaches the screen as an empty string.
        QCOMPARE(failed.value(QStringLiteral("originalPreviewUrl")).toString(), QString());
        // The failure screen gets the card's id and, below, the intake itself; together they are
        // what removing the file from the queue takes.
        QCOMPARE(failed.value(QStringLiteral("fileId")).toString(), queue().state().at(1).id);
        QCOMPARE(failed.value(QStringLiteral("failureReason")).toString(), QStringLiteral("No"));
        QCOMPARE(failed.value(QStringLiteral("intake")).value<FileIntake*>(), m_zone.get());

        // "Remove doc" takes the failed file out of the queue.
        m_zone->removeFile(queue().state().at(1).id);
        QCOMPARE(queue().count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestFileIntakeConversion)
#include "tst_FileIntakeConversion.moc"
