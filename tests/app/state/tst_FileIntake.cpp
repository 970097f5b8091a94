/*
 * Feeds a FileIntake through drops and a fake file dialog, then looks at its queue, the message
 * bar, the navigator's push requests and the traffic at a scripted local server. Two tables check
 * the name rules without an intake: which names are refused with which message, and which source
 * type a name gets. The other cases follow a batch through the checks and the reachability test
 * into the queue, or into a wait that a retry or a cancel ends. The work is asynchronous, so a
 * case waits for a visible effect before it checks that something else did not happen.
 */
#include "FileConversion.h"
#include "FileIntake.h"
#include "FakeNativeServices.h"
#include "LibraryRepository.h"
#include "MessageBar.h"
#include "Navigator.h"
#include "ScriptedHttpServer.h"
#include "UploadQueueCubit.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kExportDoc = QStringLiteral(
    "Larkmoor can't read .doc files just yet. Export the document as a PDF or plain text and try again.");
const QString kGeneral =
    QStringLiteral("Larkmoor can't read that kind of file yet. Try a text file, a PDF, or a photo of the page.");

// A port on 127.0.0.1 where nothing listens (taken, then given back).
quint16 closedPort()
{
    // The return value is read before the probe is destroyed, and its destructor stops the
    // listening. The number therefore comes back as a port that was free a moment ago and now
    // refuses connections.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

class TestFileIntake : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QTemporaryDir m_documents;
    // Kept here as well as installed, because the cases set the dialog's answer and read its
    // counters through this pointer. The same object serves the whole run, so its counters carry
    // over from case to case.
    std::shared_ptr<FakeNativeServices> m_services = std::make_shared<FakeNativeServices>();

    // The bytes include the name, so two documents with different names differ in content too. A
    // second call with the same name overwrites the first file.
    QString document(const QString& name)
    {
        const QString path = QDir(m_documents.path()).filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("content of " + name.toUtf8());
        return path;
    }

private slots:
    void initTestCase()
    {
        // Points the data folder at a temporary one before a case builds an intake or a
        // repository, which keeps the run away from the user's own data.
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        NativeServices::install(m_services);
    }

    void validate_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // An empty message stands for an accepted name; anything else is the exact refusal text.
        QTest::addRow("pdf") << "a.pdf" << "";
        QTest::addRow("upper-case PDF") << "SCAN.PDF" << "";
        QTest::addRow("tiff picture") << "page.tiff" << "";
        QTest::addRow("markdown") << "notes.md" << "";
        QTest::addRow("markdown, long form") << "notes.markdown" << "";
        QTest::addRow("plain text, long form") << "notes.TEXT" << "";
        QTest::addRow("htm") << "index.htm" << "";
        QTest::addRow("docx") << "Essay.DOCX" << "";
        QTest::addRow("odt") << "minutes.odt" << "";
        QTest::addRow("epub") << "novel.epub" << "";
        QTest::addRow("doc gets the export advice") << "Essay.DOC" << kExportDoc;
        QTest::addRow("rtf gets the export advice")
            << "old.rtf"
            << "Larkmoor can't read .rtf files just yet. Export the document as a PDF or plain text and try again.";
        QTest::addRow("zip") << "archive.zip" << kGeneral;
        QTest::addRow("no extension") << "README" << kGeneral;
        QTest::addRow("name ending in a dot") << "draft." << kGeneral;
        // The last extension decides: "a.pdf.exe" is judged as exe and refused, although pdf
        // appears earlier in the name.
        QTest::addRow("pdf only in the middle") << "a.pdf.exe" << kGeneral;
    }
    void validate()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        // An accepted name yields no value at all; turning that into an empty string lets one
        // column describe both outcomes.
        QCOMPARE(FileIntake::validate(name).value_or(QString()), message);
    }

    void sourceTypeFor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<SourceType>("type");
        QTest::addRow("pdf") << "a.pdf" << SourceType::pdf;
        QTest::addRow("upper-case PDF") << "A.PDF" << SourceType::pdf;
        QTest::addRow("jpeg") << "photo.jpeg" << SourceType::image;
        QTest::addRow("tif") << "scan.tif" << SourceType::image;
        QTest::addRow("html") << "page.html" << SourceType::text;
        QTest::addRow("docx") << "essay.docx" << SourceType::word;
        QTest::addRow("odt") << "Minutes.ODT" << SourceType::word;
        QTest::addRow("epub") << "novel.epub" << SourceType::ebook;
        // Finding the source type is no check of the name: an extension that validate would refuse
        // still gets a type here, and that type is text.
        QTest::addRow("unknown extension counts as text") << "data.xyz" << SourceType::text;
    }
    void sourceTypeFor()
    {
        QFETCH(QString, name);
        QFETCH(SourceType, type);
        QCOMPARE(FileConversion::sourceTypeFor(name), type);
    }

    void refusedDrops_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("message");
        QTest::addRow("a doc alone") << QStringList{"Essay.doc"} << kExportDoc;
        // Both files are refused for different reasons. The zip comes first, so its general
        // message is expected and the export advice for b.doc must not appear.
        QTest::addRow("only the first refusal shows") << QStringList{"a.zip", "b.doc"} << kGeneral;
    }
    void refusedDrops()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, message);
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        LibraryRepository library(m_home.path());
        FileIntake zone(server.url(), m_home.path(), &library);
        QList<QUrl> urls;
        for (const QString& name : names)
            urls << QUrl::fromLocalFile(document(name));
        zone.setDragging(true);
        zone.handleDrop(urls);
        // The refusal arrives asynchronously. Waiting for the message first makes the checks below
        // meaningful, since before it an empty queue would prove nothing.
        QTRY_COMPARE(MessageBar::instance().message(), message);
        QCOMPARE(zone.dragging(), false);
        QCOMPARE(zone.checking(), false);
        QCOMPARE(zone.queue()->count(), 0);
        // Not even a connection was opened: with nothing left to convert, the batch ends before
        // the reachability test.
        QCOMPARE(server.connectionCount(), 0);
    }

    void aMixedDropRefusesOneAndConvertsTheOther()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.setDefaultResponse({201, "Created", {{"x-document-id", "doc-1"}}, "%PDF-1.4", 0, 0, false});
        QTemporaryDir support;
        LibraryRepository library(support.path());
        FileIntake zone(server.url(), support.path(), &library);
        // Three fates in one drop: the .doc is refused with its message, the PDF is converted, and
        // the web address gets neither a card nor a message of its own, even though its path ends
        // in .pdf.
        zone.handleDrop({QUrl::fromLocalFile(document(QStringLiteral("letter.doc"))),
                         QUrl::fromLocalFile(document(QStringLiteral("letter.pdf"))),
                         QUrl(QStringLiteral("https://example.com/page.pdf"))});
        QTRY_COMPARE(MessageBar::instance().message(), kExportDoc);
        QTRY_COMPARE(zone.queue()->count(), 1);
        QCOMPARE(zone.queue()->state().constFirst().name, QStringLiteral("letter.pdf"));
        QTRY_COMPARE_WITH_TIMEOUT(zone.queue()->state().constFirst().status, QueuedFileStatus::done, 10000);
        // Requests are counted apart from connections. The reachability test connects without
        // sending a request, so the one upload is the one request.
        QCOMPARE(server.requests().size(), 1);
    }

    void browseUsesTheDocumentsFilter()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.setDefaultResponse({201, "Created", {{"x-document-id", "doc-b"}}, "%PDF-1.4", 0, 0, false});
        QTemporaryDir support;
        LibraryRepository library(support.path());
        FileIntake zone(server.url(), support.path(), &library);

        // Files chosen in the dialog are not checked again.
        m_services->filesToOpen = {document(QStringLiteral("one.txt")), document(QStringLiteral("two.webp"))};
        // The fake is shared by the whole class, so the dialogs are counted from here rather than
        // from zero.
        const int dialogs = m_services->openDialogs;
        zone.browse();
        QTRY_COMPARE(zone.queue()->count(), 2);
        QCOMPARE(m_services->openDialogs, dialogs + 1);
        // Cards come in the order the files' reads end; both are there.
        QStringList names{zone.queue()->state().at(0).name, zone.queue()->state().at(1).name};
        names.sort();
        QCOMPARE(names, (QStringList{"one.txt", "two.webp"}));
        QCOMPARE(m_services->lastOpenFilter.name, QStringLiteral("Documents"));
        QCOMPARE(m_services->lastOpenFilter.extensions,
                 (QStringList{"txt", "text", "md", "markdown", "html", "htm", "pdf", "png", "jpg", "jpeg", "tif",
                              "tiff", "docx", "odt", "epub"}));

        // Cancelling the dialog starts nothing.
        m_services->filesToOpen = {};
        const int connections = server.connectionCount();
        zone.browse();
        // The cancelled dialog leaves no card to wait for, so the dialog counter is what shows
        // that browse got that far.
        QTRY_COMPARE(m_services->openDialogs, dialogs + 2);
        QCOMPARE(server.connectionCount(), connections);
        m_services->filesToOpen = {};
    }

    void unreachableServiceWaitsForTryAgain()
    {
        const quint16 port = closedPort();
        QTemporaryDir support;
        LibraryRepository library(support.path());
        FileIntake zone(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), support.path(), &library);
        // The navigator is one object for the whole process. A spy made here counts the pushes
        // from this point on, and it must exist before the drop.
        QSignalSpy pushes(&Navigator::instance(), &Navigator::pushRequested);

        zone.handleDrop({QUrl::fromLocalFile(document(QStringLiteral("a.pdf"))),
                         QUrl::fromLocalFile(document(QStringLiteral("b.txt")))});
        QTRY_COMPARE(pushes.count(), 1);
        QCOMPARE(pushes.constFirst().at(0).toString(),
                 Navigator::screenUrl(Navigator::Screen::connectionLost).toString());
        // The pushed screen receives this very intake, not a copy, so a retry or cancel made
        // through it acts on the batch that waits here.
        QCOMPARE(pushes.constFirst().at(1).toMap().value(QStringLiteral("intake")).value<FileIntake*>(), &zone);
        QCOMPARE(pushes.constFirst().at(2).toBool(), true);
        QCOMPARE(zone.queue()->count(), 0);
        QVERIFY(zone.batchPending());

        // Still unreachable: nothing is queued and the batch keeps waiting.
        QCOMPARE(QCoro::waitFor(zone.retry()), false);
        QCOMPARE(zone.queue()->count(), 0);
        QVERIFY(zone.batchPending());

        // The service is back: "Try again" queues the whole batch.
        QTcpServer back;
        QVERIFY(back.listen(QHostAddress::LocalHost, port));
        // Accepting the connection is enough for the reachability test, so dropping the socket
        // straight away still lets retry succeed. The uploads that follow get no answer, which
        // does not matter because only the number of cards is checked.
        connect(&back, &QTcpServer::newConnection, &back, [&back] {
            while (QTcpSocket* socket = back.nextPendingConnection())
                socket->abort();
        });
        QCOMPARE(QCoro::waitFor(zone.retry()), true);
        QVERIFY(!zone.batchPending());
        QTRY_COMPARE(zone.queue()->count(), 2);
        // Still the one push from the drop: neither the failed retry nor the successful one asked
        // for the screen again.
        QCOMPARE(pushes.count(), 1);
    }

    void cancelDropsTheBatch()
    {
        QTemporaryDir support;
        LibraryRepository library(support.path());
        FileIntake zone(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort())), support.path(), &library);
        zone.handleDrop({QUrl::fromLocalFile(document(QStringLiteral("a.pdf")))});
        QTRY_VERIFY(zone.batchPending());
        zone.cancelBatch();
        // No wait here: cancelling takes effect within the call. The retry below then has no batch
        // to bring back and must leave the queue empty.
        QVERIFY(!zone.batchPending());
        QCOMPARE(QCoro::waitFor(zone.retry()), false);
        QCOMPARE(zone.queue()->count(), 0);
    }

    void aGivenQueueIsTheOneFilled()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.setDefaultResponse({201, "Created", {{"x-document-id", "doc-q"}}, "%PDF-1.4", 0, 0, false});
        QTemporaryDir support;
        LibraryRepository library(support.path());
        // Declared before the intake and so destroyed after it, which matters because the intake
        // works on this queue through a plain pointer.
        UploadQueueCubit screenQueue;
        FileIntake zone(server.url(), support.path(), &library);
        QSignalSpy changed(&zone, &FileIntake::queueChanged);
        zone.setQueue(&screenQueue);
        // The signal comes once and within setQueue itself, so no wait is needed.
        QCOMPARE(changed.count(), 1);
        zone.handleDrop({QUrl::fromLocalFile(document(QStringLiteral("q.md")))});
        QTRY_COMPARE(screenQueue.count(), 1);
        // The file list must follow the queue that was handed in; a list still bound to the
        // intake's first queue would have no row.
        QCOMPARE(zone.files()->rowCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestFileIntake)
#include "tst_FileIntake.moc"
