/*
 * Drives a real Dropzone through whole conversions against a local scripted HTTP server and checks
 * what is left behind: the queue card, the PDF under arcs/, the library entry and the pushed
 * screens. A test first enqueues the server's answers, then drops files, then polls the queue
 * until the card leaves processing; the order matters because the upload starts by itself after
 * the drop. Support folder, server, library and Dropzone are built anew for each test, so counts
 * such as savedCount start from nothing.
 */
#include "Dropzone.h"
#include "FakeNativeServices.h"
#include "LibraryRepository.h"
#include "Navigator.h"
#include "ScriptedHttpServer.h"
#include "UploadQueueCubit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Body of the answers built by created(). Tests compare the stored file with these exact bytes, so
// the PDF must reach the disk unchanged. It holds no page object, yet the library entry is
// expected to count one page.
const QByteArray kPdf = "%PDF-1.4\n1 0 obj <<>> endobj\ntrailer <<>>\n%%EOF\n";

// Builds the 201 answer that the flow takes as success. For doc-42 the two preview paths end in
// doc-42-original.png and doc-42-arced.png.
ScriptedResponse created(const QByteArray& documentId, bool previews = true)
{
    ScriptedResponse response{201, "Created", {{"Content-Type", "application/pdf"}}, kPdf, 0, 0, false};
    // An empty id leaves the header out altogether instead of sending an empty one, which is the
    // case missingDocumentIdIsStoredAsUnknown() needs.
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
    // Create the clock before the drop, so that it is connected when the card is first published.
    // Times count from this constructor, not from the drop.
    explicit QueueClock(UploadQueueCubit& queue)
        : m_queue(queue)
    {
        m_clock.start();
        // Passing this as the context ends the connection with the clock. Tests keep the clock on
        // their stack, while the queue lives on until cleanup().
        connect(&queue, &UploadQueueCubit::stateChanged, this, [this] {
            for (const QueuedFile& file : m_queue.state()) {
                // The whole list is walked on every change, so only the first sight of an id may
                // be stamped; later changes must not move its time.
                if (!appeared.contains(file.id))
                    appeared.insert(file.id, m_clock.elapsed());
                // Done and failed both end processing. A card that is first seen already finished
                // gets both stamps in one pass and measures about 0 ms.
                if (file.status != QueuedFileStatus::processing && !finished.contains(file.id))
                    finished.insert(file.id, m_clock.elapsed());
            }
        });
    }
    // A missing stamp reads as 0, so ask only once the card has finished: one that appeared at 12
    // ms and is still processing would give -12.
    [[nodiscard]] qint64 processingMs(const QString& id) const { return finished.value(id) - appeared.value(id); }

    QHash<QString, qint64> appeared;
    QHash<QString, qint64> finished;

private:
    UploadQueueCubit& m_queue;
    QElapsedTimer m_clock;
};

// Lower-case hex of the SHA-256, the form in which the library entry keeps sourceHash.
QString digestOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A file that cannot be opened reads as empty, so a comparison with kPdf fails for a missing PDF
// just as it does for a wrong one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDropzoneConversion : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, because the environment variable set once in
    // initTestCase() keeps pointing at it.
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_support;
    // Source documents are kept apart from the support folder, so a listing of that folder shows
    // only what the conversion itself wrote.
    std::unique_ptr<QTemporaryDir> m_documents;
    std::unique_ptr<ScriptedHttpServer> m_server;
    std::unique_ptr<LibraryRepository> m_library;
    // Holds a raw pointer to the library, so it is declared after it and goes first when the
    // members are destroyed.
    std::unique_ptr<Dropzone> m_zone;

    // This is the queue of the fixture's m_zone. A test that builds its own Dropzone has to ask
    // that one for its queue.
    UploadQueueCubit& queue() { return *m_zone->queue(); }
    QString supportDir() const { return m_support->path(); }
    QString arcsDir() const { return QDir(supportDir()).filePath(QStringLiteral("arcs")); }

    // Writes a source file and returns its full path. The file is closed on return, so the bytes
    // are on disk before the path is dropped. The same name used twice in one test overwrites the
    // first file.
    QString document(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(m_documents->path()).filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

    // Turns the paths into file URLs, the form handleDrop() takes. It does not wait for anything:
    // cards may appear only after the event loop has run, so callers poll the count or the status.
    void drop(const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        m_zone->handleDrop(urls);
    }

    // Returns a copy of the first card, or a default-built one while the queue is empty. That lets
    // the QTRY macros start polling before the card exists. With several cards it still means the
    // first.
    QueuedFile only()
    {
        return queue().state().value(0);
    }

private slots:
    void initTestCase()
    {
        // Settings come from the shared store, which lives in this folder.
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        NativeServices::install(std::make_shared<FakeNativeServices>());
    }

    void init()
    {
        m_support = std::make_unique<QTemporaryDir>();
        m_documents = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<ScriptedHttpServer>();
        // The server has to listen before its url() is handed to the Dropzone below. A failed
        // check here also keeps the test function from running.
        QVERIFY(m_server->listen());
        // Library and Dropzone are given the same support folder, so library.db and arcs/ end up
        // side by side in it.
        m_library = std::make_unique<LibraryRepository>(supportDir());
        m_zone = std::make_unique<Dropzone>(m_server->url(), supportDir(), m_library.get());
    }

    void cleanup()
    {
        // The Dropzone goes first because it holds the library's raw pointer and may still talk to
        // the server. The temporary folders stay until the next init() replaces them.
        m_zone.reset();
        m_library.reset();
        m_server.reset();
    }

    // The full success path: one upload, then the card, the PDF file and the library entry are
    // checked against the same answer.
    void createdDocumentIsStoredAndTheCardTurnsDone()
    {
        const QByteArray source = "# Notes\n\nA short text to arc.\n";
        const QString path = document(QStringLiteral("notes.md"), source);
        m_server->enqueue(created("doc-42"));
        QueueClock clock(queue());

        drop({path});
        // The card appears before the service has answered, and it must be caught while
        // processing. The pulse hold leaves ample time for that, even though this server answers
        // without delay.
        QTRY_COMPARE(queue().count(), 1);
        QCOMPARE(only().status, QueuedFileStatus::processing);
        QCOMPARE(only().sizeBytes, source.size());
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::done, 10000);

        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->requests().constFirst().path, QByteArray("/api/v1/documents"));
        // The card shows the preview of the source document. The library entry below keeps both,
        // and there previewUrl is the arced one.
        QCOMPARE(only().previewUrl, QStringLiteral("http://svc/previews/doc-42-original.png"));
        QCOMPARE(only().documentId, QStringLiteral("doc-42"));
        // The server answered at once, so the time measured here comes from the hold. The 5 ms of
        // slack allow for timer rounding.
        QVERIFY2(clock.processingMs(only().id) >= Dropzone::kPulseHoldMs - 5,
                 qPrintable(QString::number(clock.processingMs(only().id))));

        const QString pdfPath = QDir(arcsDir()).filePath(QStringLiteral("doc-42.pdf"));
        QCOMPARE(readAll(pdfPath), kPdf);
        const auto entry = m_library->find(QStringLiteral("doc-42"));
        QVERIFY(entry);
        // The hash is taken over the dropped source, not over the returned PDF. It is what lets a
        // second conversion of the same bytes replace the first.
        QCOMPARE(entry->sourceHash, digestOf(source));
        QCOMPARE(entry->title, QStringLiteral("notes.md"));
        QCOMPARE(entry->sourceType, SourceType::text);
        QCOMPARE(entry->pageCount, qint64(1));
        QCOMPARE(entry->status, ConversionStatus::ready);
        // The label gives the size of the source: 7 characters of heading, 2 line breaks, 20
        // characters of text and a last line break make 30 bytes.
        QCOMPARE(entry->sizeLabel, QStringLiteral("30 B"));
        QCOMPARE(entry->arcTitle, QStringLiteral("notes.md"));
        QCOMPARE(entry->arcLines, QStringList());
        QCOMPARE(entry->pdfPath, pdfPath);
        QCOMPARE(entry->previewUrl, QStringLiteral("http://svc/previews/doc-42-arced.png"));
        QCOMPARE(entry->originalPreviewUrl, QStringLiteral("http://svc/previews/doc-42-original.png"));
        QVERIFY(qAbs(entry->createdAt.secsTo(QDateTime::currentDateTime())) < 30);
        QCOMPARE(m_library->savedCount(), 1);
        QVERIFY(m_zone->canOpen(only().id));
    }

    // The hold is a minimum and not an extra wait. A 2500 ms answer with 1400 ms added would take
    // 3900 ms, which is over the 3400 ms allowed in the second row.
    void holdAndAnswerTimes_data()
    {
        QTest::addColumn<int>("answerAfterMs");
        QTest::addColumn<int>("atLeastMs");
        QTest::addColumn<int>("atMostMs");
        // 1395 is the 1.4 s hold less the same 5 ms of slack as elsewhere.
        QTest::addRow("a quick answer is held to 1.4 s") << 200 << 1395 << 2300;
        // The card turns "processing" a moment after the server starts its delay.
        QTest::addRow("a slow answer ends right after it") << 2500 << 2300 << 3400;
    }
    void holdAndAnswerTimes()
    {
        QFETCH(int, answerAfterMs);
        QFETCH(int, atLeastMs);
        QFETCH(int, atMostMs);
        ScriptedResponse response = created("doc-t");
        response.delayBeforeHeadersMs = answerAfterMs;
        m_server->enqueue(response);
        QueueClock clock(queue());
        drop({document(QStringLiteral("t.txt"), "text")});
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::done, 10000);
        const qint64 processing = clock.processingMs(only().id);
        QVERIFY2(processing >= atLeastMs && processing <= atMostMs, qPrintable(QString::number(processing)));
    }

    // Only a complete 201 is a success. The expected preview and id are what the card keeps from
    // the headers of the refusal.
    void serviceFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("closeMidBody");
        QTest::addColumn<QString>("previewUrl");
        QTest::addColumn<QString>("documentId");
        QTest::addRow("422 with headers keeps what the service knew")
            << 422 << false << "http://svc/previews/bad-original.png" << "doc-bad";
        QTest::addRow("500 with an HTML body") << 500 << false << "http://svc/previews/bad-original.png" << "doc-bad";
        QTest::addRow("a 200 is no success either") << 200 << false << "http://svc/previews/bad-original.png"
                                                    << "doc-bad";
        // The same headers are sent in this row too, but the body breaks off, so the card is
        // expected to keep neither value.
        QTest::addRow("connection closed in the middle of the body") << 201 << true << "" << "";
    }
    void serviceFailures()
    {
        QFETCH(int, status);
        QFETCH(bool, closeMidBody);
        QFETCH(QString, previewUrl);
        QFETCH(QString, documentId);
        // The body is long enough to be cut in the middle when closeMidBody is set.
        ScriptedResponse response{status, "Whatever", {}, QByteArray(2000, 'x'), 0, 0, closeMidBody};
        response.headers = {{"x-document-id", "doc-bad"},
                            {"x-original-preview-path", "http://svc/previews/bad-original.png"}};
        if (status == 422) {
            response.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
            response.body = R"({"errors":["Unreadable","Try again"]})";
        }
        m_server->enqueue(response);
        QueueClock clock(queue());
        drop({document(QStringLiteral("scan.png"), "\x89PNG not really")});
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::failed, 10000);
        // The card's fields are optional. An absent value is mapped to an empty string, so that
        // the row can state it as "".
        QCOMPARE(only().previewUrl.value_or(QString()), previewUrl);
        QCOMPARE(only().documentId.value_or(QString()), documentId);
        QVERIFY2(clock.processingMs(only().id) >= Dropzone::kPulseHoldMs - 5,
                 qPrintable(QString::number(clock.processingMs(only().id))));
        // waitFor() runs the event loop until the coroutine has finished, which lets a plain test
        // function read the library.
        QCOMPARE(QCoro::waitFor(m_library->fetchAll()).size(), 0);
        // The arcs folder may be missing or empty, since a refused answer gives no PDF to store.
        QVERIFY(!QDir(arcsDir()).exists() || QDir(arcsDir()).isEmpty());
        QCOMPARE(m_library->savedCount(), 0);
        // A failed card opens the failure screen, with or without a preview.
        QVERIFY(m_zone->canOpen(only().id));
    }

    void serviceGoneAfterTheCheckFailsTheCard()
    {
        // The port accepts the reachability test, then nobody answers the upload.
        QTcpServer acceptor;
        QVERIFY(acceptor.listen(QHostAddress::LocalHost));
        // One newConnection signal can stand for several waiting sockets, so the loop drains them
        // all. abort() drops a connection without a reply.
        connect(&acceptor, &QTcpServer::newConnection, &acceptor, [&acceptor] {
            while (QTcpSocket* socket = acceptor.nextPendingConnection())
                socket->abort();
        });
        // A second Dropzone with its own queue, pointed at the acceptor but sharing the fixture's
        // library. It is declared after the acceptor and therefore destroyed before it.
        Dropzone zone(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(acceptor.serverPort())), supportDir(),
                      m_library.get());
        zone.handleDrop({QUrl::fromLocalFile(document(QStringLiteral("a.pdf"), "%PDF"))});
        QTRY_COMPARE(zone.queue()->count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(zone.queue()->state().constFirst().status, QueuedFileStatus::failed, 10000);
        // No answer arrived, so there were no headers to take a preview or an id from, unlike the
        // refusals in serviceFailures().
        QCOMPARE(zone.queue()->state().constFirst().previewUrl, std::nullopt);
        QCOMPARE(zone.queue()->state().constFirst().documentId, std::nullopt);
    }

    void missingDocumentIdIsStoredAsUnknown()
    {
        // Without the id header the fallback "unknown" is used in three places alike: on the card,
        // in the file name and as the library key.
        m_server->enqueue(created(QByteArray(), false));
        drop({document(QStringLiteral("a.pdf"), "%PDF-1.4 source")});
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::done, 10000);
        QCOMPARE(only().documentId, QStringLiteral("unknown"));
        QCOMPARE(only().previewUrl, std::nullopt);
        QCOMPARE(readAll(QDir(arcsDir()).filePath(QStringLiteral("unknown.pdf"))), kPdf);
        QCOMPARE(m_library->find(QStringLiteral("unknown"))->sourceType, SourceType::pdf);
    }

    // The id comes from the service and becomes part of a file name. It is percent-encoded for the
    // file name only; the library still finds the entry under the raw id.
    void documentIdCannotLeadOutsideTheArcsFolder()
    {
        m_server->enqueue(created("../../../escaped"));
        drop({document(QStringLiteral("a.pdf"), "%PDF-1.4 source")});
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::done, 10000);
        const auto entry = m_library->find(QStringLiteral("../../../escaped"));
        QVERIFY(entry && entry->pdfPath);
        QCOMPARE(QFileInfo(*entry->pdfPath).absolutePath(), arcsDir());
        // Nothing but library.db and arcs/ in the support folder; nothing beside it.
        QStringList written;
        QDirIterator it(supportDir(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            written << QDir(supportDir()).relativeFilePath(it.next());
        // QDirIterator promises no order, so the list is sorted before it is compared as a whole.
        // Each extra file, even a leftover beside the database, would fail the comparison.
        written.sort();
        // Dots become %2E and slashes %2F, so the whole id is one file name and no path step is
        // left in it.
        QCOMPARE(written, (QStringList{"arcs/%2E%2E%2F%2E%2E%2F%2E%2E%2Fescaped.pdf", "library.db"}));
        // This is where the raw id would lead: three steps up from arcs/ are two steps up from the
        // support folder.
        QVERIFY(!QFile::exists(QDir(supportDir()).filePath(QStringLiteral("../../escaped.pdf"))));
        QVERIFY(m_zone->canOpen(only().id));
    }

    void unwritablePdfStillEndsDoneButDoesNotOpen()
    {
        // A plain file takes the name of the arcs folder, so the folder cannot be made and the PDF
        // has no place to go.
        QFile blocker(arcsDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_server->enqueue(created("doc-1"));
        drop({document(QStringLiteral("a.pdf"), "%PDF-1.4 source")});
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::done, 10000);
        const auto entry = m_library->find(QStringLiteral("doc-1"));
        QVERIFY(entry);
        // The conversion is recorded all the same, but without a path. canOpen() therefore needs
        // more than a done card, and openFile() pushes no screen for this one.
        QCOMPARE(entry->pdfPath, std::nullopt);
        QVERIFY(!m_zone->canOpen(only().id));
        QSignalSpy pushes(&Navigator::instance(), &Navigator::pushRequested);
        m_zone->openFile(only().id);
        QCOMPARE(pushes.count(), 0);
    }

    void unreadableDocumentFails()
    {
        const QString path = document(QStringLiteral("gone.pdf"), "%PDF");
        QFile::remove(path);
        // The server would answer with success, so the failure can only come from reading the
        // dropped file.
        m_server->setDefaultResponse(created("doc-x"));
        drop({path});
        QTRY_COMPARE(queue().count(), 1);
        // The card still appears for a file that is gone, with its name taken from the path and a
        // size of 0.
        QCOMPARE(only().sizeBytes, qint64(0));
        QCOMPARE(only().name, QStringLiteral("gone.pdf"));
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::failed, 10000);
        QCOMPARE(m_library->savedCount(), 0);
    }

    // The PDF is written before the entry is saved, so it outlives a failed save. The card then
    // fails without preview or id, although the answer carried both.
    void libraryThatCannotBeOpenedFailsTheCardAndKeepsThePdf()
    {
        // A folder in library.db's place: SQLite cannot open it at all.
        QVERIFY(QDir(supportDir()).mkdir(QStringLiteral("library.db")));
        m_server->enqueue(created("doc-1"));
        drop({document(QStringLiteral("a.pdf"), "%PDF-1.4 source")});
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::failed, 10000);
        QCOMPARE(only().previewUrl, std::nullopt);
        QCOMPARE(only().documentId, std::nullopt);
        QCOMPARE(readAll(QDir(arcsDir()).filePath(QStringLiteral("doc-1.pdf"))), kPdf);
        QVERIFY(QFileInfo(QDir(supportDir()).filePath(QStringLiteral("library.db"))).isDir());
    }

    void libraryThatIsNotADatabaseIsKeptAsideAndConversionsGoOn()
    {
        const QByteArray garbage("not a database at all, and it stays that way\n");
        {
            QFile file(QDir(supportDir()).filePath(QStringLiteral("library.db")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        m_server->enqueue(created("doc-1"));
        m_server->enqueue(created("doc-2"));
        drop({document(QStringLiteral("a.pdf"), "%PDF-1.4 source")});
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::done, 10000);
        // The bytes differ from those of the first document on purpose: equal bytes would replace
        // the first entry, and two are expected below.
        drop({document(QStringLiteral("b.pdf"), "%PDF-1.4 another source")});
        QTRY_COMPARE(queue().count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_library->savedCount(), 2, 10000);
        // The statuses are read without waiting, as each card's last step runs in the same turn of
        // the event loop as the save that was just counted.
        for (const QueuedFile& file : queue().state())
            QCOMPARE(file.status, QueuedFileStatus::done);
        QCOMPARE(QCoro::waitFor(m_library->fetchAll()).size(), 2);
        // The user's old file is still there, under a dated name.
        const QStringList kept = QDir(supportDir()).entryList({QStringLiteral("library.db.damaged-*")}, QDir::Files);
        // Exactly one file is set aside. The second conversion has to use the new database and
        // must not move it away again.
        QCOMPARE(kept.size(), 1);
        QCOMPARE(readAll(QDir(supportDir()).filePath(kept.constFirst())), garbage);
    }

    void sameFileTwiceKeepsTheLaterConversion()
    {
        const QString path = document(QStringLiteral("same.pdf"), "%PDF-1.4 the same bytes");
        m_server->enqueue(created("doc-first"));
        ScriptedResponse later = created("doc-later");
        // The delay has to be longer than the 1.4 s hold. With 1000 ms both conversions would end
        // at about 1400 ms, and which one came last would be open.
        later.delayBeforeHeadersMs = 2000;
        m_server->enqueue(later);
        drop({path, path});
        QTRY_COMPARE(queue().count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(queue().state().at(0).status != QueuedFileStatus::processing &&
                                      queue().state().at(1).status != QueuedFileStatus::processing,
                                  true, 10000);
        // Equal bytes do not spare the second upload; the two conversions meet only in the
        // library.
        QCOMPARE(m_server->requests().size(), 2);

        const QList<Conversion> entries = QCoro::waitFor(m_library->fetchAll());
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.constFirst().id, QStringLiteral("doc-later"));
        QVERIFY(!QFile::exists(QDir(arcsDir()).filePath(QStringLiteral("doc-first.pdf"))));
        QVERIFY(QFile::exists(QDir(arcsDir()).filePath(QStringLiteral("doc-later.pdf"))));
        // savedCount counts saves and not entries, so it is 2 while the library holds a single
        // entry.
        QCOMPARE(m_library->savedCount(), 2);

        // Only the card whose conversion ended last still opens.
        QStringList opening;
        for (const QueuedFile& file : queue().state()) {
            QCOMPARE(file.status, QueuedFileStatus::done);
            // Both uploads may run at once, so either card can have received the later answer. The
            // test collects the ids that open instead of relying on the order of the cards.
            if (m_zone->canOpen(file.id))
                opening << *file.documentId;
        }
        QCOMPARE(opening, QStringList{QStringLiteral("doc-later")});
    }

    void clearWhileProcessingLetsTheConversionsFinish()
    {
        ScriptedResponse slow = created("doc-c");
        // The answer comes well after the queue is cleared, so the conversion has to finish
        // without its card.
        slow.delayBeforeHeadersMs = 300;
        m_server->enqueue(slow);
        drop({document(QStringLiteral("c.txt"), "clear me")});
        QTRY_COMPARE(queue().count(), 1);
        queue().clear();
        // The spy starts after clear(), so it counts only what the running conversion publishes.
        // An update for a card that is gone must neither bring it back nor emit a change.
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
        ScriptedResponse refused{422, "Unprocessable", {{"x-document-id", "doc-no"}}, R"({"errors":["No"]})", 0, 0, false};
        m_server->enqueue(refused);
        // The first card is waited for before the second drop, which ties each document to its own
        // scripted answer.
        drop({document(QStringLiteral("ok.pdf"), "%PDF ok")});
        QTRY_COMPARE_WITH_TIMEOUT(only().status, QueuedFileStatus::done, 10000);
        drop({document(QStringLiteral("no.txt"), "refused text")});
        QTRY_COMPARE(queue().count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(queue().state().at(1).status, QueuedFileStatus::failed, 10000);

        QSignalSpy pushes(&Navigator::instance(), &Navigator::pushRequested);
        m_zone->openFile(queue().state().at(0).id);
        m_zone->openFile(queue().state().at(1).id);
        // The count is read right after the calls, so both screens must be pushed before
        // openFile() returns.
        QCOMPARE(pushes.count(), 2);

        QCOMPARE(pushes.at(0).at(0).toString(), Navigator::screenUrl(QStringLiteral("CompareScreen")).toString());
        // Each push carries the screen's URL first and its property map second.
        const QVariantMap compare = pushes.at(0).at(1).toMap();
        QCOMPARE(compare.value(QStringLiteral("title")).toString(), QStringLiteral("ok.pdf"));
        QCOMPARE(compare.value(QStringLiteral("pdfPath")).toString(),
                 QDir(arcsDir()).filePath(QStringLiteral("doc-ok.pdf")));
        QCOMPARE(compare.value(QStringLiteral("documentId")).toString(), QStringLiteral("doc-ok"));
        QCOMPARE(compare.value(QStringLiteral("previewUrl")).toString(),
                 QStringLiteral("http://svc/previews/doc-ok-arced.png"));
        QCOMPARE(compare.value(QStringLiteral("originalPreviewUrl")).toString(),
                 QStringLiteral("http://svc/previews/doc-ok-original.png"));

        QCOMPARE(pushes.at(1).at(0).toString(), Navigator::screenUrl(QStringLiteral("ArcFailedScreen")).toString());
        const QVariantMap failed = pushes.at(1).at(1).toMap();
        QCOMPARE(failed.value(QStringLiteral("title")).toString(), QStringLiteral("no.txt"));
        // The refusal had no preview header, so the screen receives an empty string.
        QCOMPARE(failed.value(QStringLiteral("originalPreviewUrl")).toString(), QString());
        QCOMPARE(failed.value(QStringLiteral("fileId")).toString(), queue().state().at(1).id);
        // The failure screen gets this very Dropzone along with the file id, which together are
        // what removeFile() needs.
        QCOMPARE(failed.value(QStringLiteral("dropzone")).value<Dropzone*>(), m_zone.get());

        // "Remove doc" takes the failed file out of the queue.
        m_zone->removeFile(queue().state().at(1).id);
        QCOMPARE(queue().count(), 1);
    }
};

// No window is shown here, so a core application is enough. Its event loop carries the sockets,
// the timers and the polling.
QTEST_GUILESS_MAIN(TestDropzoneConversion)
#include "tst_DropzoneConversion.moc"
