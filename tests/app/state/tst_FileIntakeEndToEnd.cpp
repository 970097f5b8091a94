/*
 * Runs dropped files through a real conversion service and checks what comes out: queue cards,
 * library rows, PDFs on disk and the messages a user would see. One service process is started
 * before the first test and shared by all of them, while each test builds its own library and
 * intake over a fresh temporary folder, so counts of rows and files start from nothing. A test
 * writes its documents, hands their addresses to handleDrop, waits for the queue to fill and then
 * for no card to be processing, and only then looks at results. The message bar and the navigator
 * are process-wide instances, so tests that read the bar first replace whatever an earlier one
 * left there.
 */
#include "FileIntake.h"
#include "CardTarget.h"
#include "FakeNativeServices.h"
#include "LibraryRepository.h"
#include "MessageBar.h"
#include "Navigator.h"
#include "PackagedDocuments.h"
#include "ServiceProcess.h"
#include "UploadQueueCubit.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// Writes each (name, bytes) under folder; the addresses of those written.
QList<QUrl> writeDocuments(const QDir& folder, const QList<QPair<QString, QByteArray>>& sources)
{
    // A file that cannot be opened or fully written is left out rather than reported, so callers
    // compare the size of the result with the size of their sources before going on.
    QList<QUrl> urls;
    for (const auto& [name, bytes] : sources) {
        QFile file(folder.filePath(name));
        // A short or failed write gives a count other than bytes.size(). The QFile closes at the
        // end of each pass, which flushes its buffer, so the bytes are on disk before a caller
        // gets the address.
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
            urls << QUrl::fromLocalFile(file.fileName());
    }
    return urls;
}

} // namespace

// One batch through the real conversion service, larkmoor-arcd, started here.
class TestFileIntakeEndToEnd : public QObject {
    Q_OBJECT

private:
    // Declared before the service so that it is destroyed after it: the folder outlives the
    // process object.
    QTemporaryDir m_home;
    ServiceProcess m_service;

private slots:
    void initTestCase()
    {
        // A skip here skips the whole class, so a build without the service reports skipped tests
        // and not failed ones.
        if (!ServiceProcess::available())
            QSKIP("the conversion service larkmoor-arcd is not built in LARKMOOR_BIN_DIR");
        // Set before the service starts, because a child process gets its environment at launch
        // and would not see a later change.
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        NativeServices::install(std::make_shared<FakeNativeServices>());
        QVERIFY(m_service.start());
    }

    void cleanupTestCase() { m_service.stop(); }

    void twoFilesBecomeTwoDoneCardsRowsAndPdfs()
    {
        QTemporaryDir documents;
        QStringList paths;
        const QList<QPair<QString, QByteArray>> sources{
            {QStringLiteral("letter.txt"),
             "Dear reader,\n\nThese lines should come back gently curved, one after the other.\n"},
            {QStringLiteral("notes.md"), "# Notes\n\nA *short* list:\n\n- first point\n- second point\n"},
        };
        // Each QFile goes out of scope at the end of its pass and is flushed by closing, so both
        // files are complete before the drop.
        for (const auto& [name, bytes] : sources) {
            const QString path = documents.filePath(name);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            paths << path;
        }

        QTemporaryDir support;
        LibraryRepository library(support.path());
        // The intake keeps working with the library by pointer, so it is declared last and
        // destroyed first; the support folder, declared before both, is removed after them.
        FileIntake zone(m_service.url(), support.path(), &library);
        zone.handleDrop({QUrl::fromLocalFile(paths.at(0)), QUrl::fromLocalFile(paths.at(1))});
        // Wait for the cards before waiting on their status: none_of is true for an empty queue,
        // so the next check alone would pass before anything had been queued.
        QTRY_COMPARE(zone.queue()->count(), 2);
        // A failed card ends this wait just as a done one does. It only shows that work has
        // stopped, within two minutes, and the status is checked separately below.
        QTRY_VERIFY_WITH_TIMEOUT(std::none_of(zone.queue()->state().cbegin(), zone.queue()->state().cend(),
                                              [](const QueuedFile& f) { return f.status == QueuedFileStatus::processing; }),
                                 120000);

        for (const QueuedFile& file : zone.queue()->state()) {
            QCOMPARE(file.status, QueuedFileStatus::done);
            // QVERIFY leaves the test when it fails, so this also guards the dereference of
            // documentId in the lookup below.
            QVERIFY(file.documentId);
            QVERIFY(CardTarget::of(file, library).has_value());
            const auto entry = library.find(*file.documentId);
            QVERIFY(entry && entry->pdfPath);
            QCOMPARE(entry->title, file.name);
            QCOMPARE(entry->sourceType, SourceType::text);
            // absolutePath() drops the file name, so this requires the PDF to sit directly in the
            // arcs folder and not in a folder below it.
            QCOMPARE(QFileInfo(*entry->pdfPath).absolutePath(), QDir(support.path()).filePath(QStringLiteral("arcs")));

            // A real PDF: pdfinfo reads it and finds at least one page.
            QProcess pdfinfo;
            pdfinfo.start(QStringLiteral("pdfinfo"), {*entry->pdfPath});
            // False as well when the tool could not be started, so pdfinfo has to be installed for
            // this test to pass.
            QVERIFY(pdfinfo.waitForFinished(30000));
            QCOMPARE(pdfinfo.exitCode(), 0);
            QVERIFY(pdfinfo.readAllStandardOutput().contains("Pages:"));
        }

        // Two rows in the file itself.
        QProcess sqlite;
        // Read by a separate process while the library is still open, so the rows must really be
        // in the database file. Sorting by title keeps the result independent of which conversion
        // finished first.
        sqlite.start(QStringLiteral("sqlite3"),
                     {QDir(support.path()).filePath(QStringLiteral("library.db")),
                      QStringLiteral("SELECT title FROM conversions ORDER BY title")});
        QVERIFY(sqlite.waitForFinished(10000));
        QCOMPARE(sqlite.readAllStandardOutput().trimmed(), QByteArray("letter.txt\nnotes.md"));
        const QDir arcs(QDir(support.path()).filePath(QStringLiteral("arcs")));
        QCOMPARE(arcs.entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 2);
        // Each PDF with its two previews beside it, and nothing else.
        QCOMPARE(arcs.entryList({QStringLiteral("*.png")}, QDir::Files).size(), 4);
        // Two PDFs and four previews make six. Hidden files are counted too, so a leftover whose
        // name starts with a dot would make it seven.
        QCOMPARE(arcs.entryList(QDir::Files | QDir::Hidden).size(), 6);
    }

    // Each row gives a packaged document and the text its PDF must hold, written with single
    // spaces because the test collapses white space before comparing.
    void wordProcessorFilesAndBooksBecomeDoneBooks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<SourceType>("type");
        QTest::addColumn<QString>("text");
        QTest::addRow("docx") << "Tides.docx"
                              << PackagedDocuments::docx(
                                     "<w:p><w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr><w:r><w:t>Tides</w:t></w:r></w:p>"
                                     "<w:p><w:r><w:t>The moon pulls the sea.</w:t></w:r></w:p>")
                              << SourceType::word << "Tides The moon pulls the sea.";
        // The word comes twice in the expected text: once from the heading, once as the start of
        // the paragraph.
        QTest::addRow("odt") << "Bees.odt"
                             << PackagedDocuments::odt("<text:h text:outline-level=\"1\">Bees</text:h>"
                                                       "<text:p>Bees make honey.</text:p>")
                             << SourceType::word << "Bees Bees make honey.";
        // Two chapters, so the expected text also shows that they are joined in the order given
        // here.
        QTest::addRow("epub") << "Night.epub"
                              << PackagedDocuments::epub(
                                     {{QStringLiteral("one.xhtml"), "<h1>Night</h1><p>The owl woke up.</p>"},
                                      {QStringLiteral("two.xhtml"), "<p>It flew over the barn.</p>"}})
                              << SourceType::ebook << "Night The owl woke up. It flew over the barn.";
    }
    void wordProcessorFilesAndBooksBecomeDoneBooks()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(SourceType, type);
        QFETCH(QString, text);
        QTemporaryDir documents;
        const QString path = documents.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // The file object lives until the test ends, so it is closed by hand; otherwise the bytes
        // could still be in its buffer when the intake reads the path.
        file.close();

        QTemporaryDir support;
        LibraryRepository library(support.path());
        FileIntake zone(m_service.url(), support.path(), &library);
        zone.handleDrop({QUrl::fromLocalFile(path)});
        // constFirst() must not be called on an empty list, so the single card has to exist before
        // its status is read.
        QTRY_COMPARE(zone.queue()->count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(zone.queue()->state().constFirst().status != QueuedFileStatus::processing, 60000);
        // A copy, so the checks below all look at the same moment of the queue.
        const QueuedFile done = zone.queue()->state().constFirst();
        QCOMPARE(done.status, QueuedFileStatus::done);
        QVERIFY(done.documentId);
        const auto entry = library.find(*done.documentId);
        QVERIFY(entry && entry->pdfPath);
        QCOMPARE(entry->title, name);
        QCOMPARE(entry->sourceType, type);

        // The arced PDF holds the document's words in their order.
        QProcess pdftotext;
        // With -raw the text comes in the order it was drawn, and the last dash sends it to
        // standard output instead of a file.
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), *entry->pdfPath, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        QCOMPARE(pdftotext.exitCode(), 0);
        // simplified() turns line and page breaks into single spaces, so only words and their
        // order count: "Tides", a break and "The moon pulls the sea." compare equal to the docx
        // row.
        QCOMPARE(QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified(), text);
    }

    void aFileDeletedWhileItWaitsIsNotFound()
    {
        QTemporaryDir documents;
        const QString path = documents.filePath(QStringLiteral("mom-intro.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Dear families,\n\nWelcome to our class.\n");
        file.close();

        QTemporaryDir support;
        LibraryRepository library(support.path());
        FileIntake zone(m_service.url(), support.path(), &library);
        // Deleted the moment its card shows: opened and checked, not yet uploaded.
        connect(zone.queue(), &UploadQueueCubit::stateChanged, this, [&path] { QFile::remove(path); },
                Qt::SingleShotConnection);
        // The handler above has to be connected before the drop, since it acts on the first state
        // change only.
        zone.handleDrop({QUrl::fromLocalFile(path)});
        QTRY_COMPARE(zone.queue()->count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(zone.queue()->state().constFirst().status != QueuedFileStatus::processing, 60000);
        const QueuedFile failed = zone.queue()->state().constFirst();
        QCOMPARE(failed.status, QueuedFileStatus::failed);
        // Shows that the handler did run, so the failure belongs to a missing file.
        QVERIFY(!QFile::exists(path));
        QVERIFY2(failed.failureReason && failed.failureReason->contains(QLatin1String("could not be found")),
                 qPrintable(failed.failureReason.value_or(QString())));
    }

    void failuresPushedOutOfViewAreToldOnceTheBatchEnds()
    {
        QTemporaryDir documents;
        // Two documents the service cannot read, dropped before four it can:
        // the three cards shown at the end are all done.
        const QList<QPair<QString, QByteArray>> sources{
            {QStringLiteral("mom-intro.pdf"), "%PDF-1.4 this is no PDF at all"},
            {QStringLiteral("source2e.pdf"), "not a PDF either"},
            {QStringLiteral("a.txt"), "First page.\n"},
            {QStringLiteral("b.txt"), "Second page.\n"},
            {QStringLiteral("c.txt"), "Third page.\n"},
            {QStringLiteral("d.txt"), "Fourth page.\n"},
        };
        const QList<QUrl> urls = writeDocuments(QDir(documents.path()), sources);
        QCOMPARE(urls.size(), sources.size());
        QTemporaryDir support;
        LibraryRepository library(support.path());
        // The limit set below applies to the files view; the queue itself still holds all six
        // cards, which is why the waits count urls.size().
        FileIntake zone(m_service.url(), support.path(), &library);
        // As the drop zone shows them: the newest three.
        zone.files()->setLimit(3);
        MessageBar::instance().show(QString());
        zone.handleDrop(urls);
        QTRY_COMPARE(zone.queue()->count(), urls.size());
        QTRY_VERIFY_WITH_TIMEOUT(std::none_of(zone.queue()->state().cbegin(), zone.queue()->state().cend(),
                                              [](const QueuedFile& f) { return f.status == QueuedFileStatus::processing; }),
                                 120000);
        // Retried, since the message may arrive after the last card has changed status. It counts
        // the failures against the whole batch and names them in drop order.
        QTRY_COMPARE(MessageBar::instance().message(),
                     QStringLiteral("2 of 6 documents could not be arced: mom-intro.pdf, source2e.pdf"));
        QCOMPARE(MessageBar::instance().actionLabel(), QStringLiteral("Show"));

        // The bar's action opens the first failure's screen.
        QSignalSpy pushed(&Navigator::instance(), &Navigator::pushRequested);
        // The push is counted right after this call with no wait, so it has to be emitted before
        // activate() returns.
        MessageBar::instance().activate();
        QCOMPARE(pushed.count(), 1);
        QVERIFY2(pushed.at(0).at(0).toString().endsWith(QLatin1String("ArcFailedScreen.qml")),
                 qPrintable(pushed.at(0).at(0).toString()));
        // The second argument of the signal is the map of properties for the screen; its title
        // picks out the first of the two failures.
        QCOMPARE(pushed.at(0).at(1).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("mom-intro.pdf"));
        QCOMPARE(MessageBar::instance().message(), QString());
    }

    void aBatchWhoseFailuresShowTellsNothingMore()
    {
        QTemporaryDir documents;
        QFile broken(documents.filePath(QStringLiteral("broken.pdf")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a PDF");
        broken.close();
        QTemporaryDir support;
        LibraryRepository library(support.path());
        FileIntake zone(m_service.url(), support.path(), &library);
        // One card under a limit of three stays in view, the opposite of the test above, where the
        // newest three pushed both failures out.
        zone.files()->setLimit(3);
        MessageBar::instance().show(QString());
        zone.handleDrop({QUrl::fromLocalFile(broken.fileName())});
        // The count is tested first so that constFirst() is not reached while the queue is empty.
        QTRY_VERIFY_WITH_TIMEOUT(zone.queue()->count() == 1 &&
                                     zone.queue()->state().constFirst().status == QueuedFileStatus::failed,
                                 60000);
        // Its card's cross is in view.
        QCOMPARE(MessageBar::instance().message(), QString());
    }

    void aDroppedFolderGivesTheDocumentsInside()
    {
        QTemporaryDir documents;
        const QDir root(documents.path());
        // Opening a file for writing does not create its folders, so both subfolders must exist
        // before the sources are written.
        QVERIFY(root.mkpath(QStringLiteral("Class 4B/Week 2")));
        QVERIFY(root.mkpath(QStringLiteral("Class 4B/.drafts")));
        const QList<QPair<QString, QByteArray>> sources{
            {QStringLiteral("Class 4B/reading.txt"), "Read these lines.\n"},
            {QStringLiteral("Class 4B/Week 2/poem.md"), "# A poem\n\nShort and sweet.\n"},
            {QStringLiteral("Class 4B/Week 2/spelling.txt"), "cat, hat, sat\n"},
            {QStringLiteral("Class 4B/.hidden.txt"), "not for the class\n"},
            {QStringLiteral("Class 4B/photos.zip"), "PK"},
            {QStringLiteral("Class 4B/.drafts/draft.txt"), "a draft\n"},
            {QStringLiteral("loose.txt"), "Dropped beside the folder.\n"},
        };
        QCOMPARE(writeDocuments(root, sources).size(), sources.size());
        QTemporaryDir support;
        LibraryRepository library(support.path());
        FileIntake zone(m_service.url(), support.path(), &library);
        MessageBar::instance().show(QString());
        zone.handleDrop({QUrl::fromLocalFile(root.filePath(QStringLiteral("Class 4B"))),
                         QUrl::fromLocalFile(root.filePath(QStringLiteral("loose.txt")))});
        // The two counted are .hidden.txt and photos.zip. The draft inside the hidden folder is
        // neither queued nor counted, and loose.txt was dropped by itself.
        QTRY_COMPARE(MessageBar::instance().message(),
                     QStringLiteral("2 files in Class 4B were skipped: hidden files or kinds Larkmoor can't read."));
        // Seven files were written, and four are left: two from Week 2, one directly in the folder
        // and the loose one.
        QTRY_COMPARE(zone.queue()->count(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(std::none_of(zone.queue()->state().cbegin(), zone.queue()->state().cend(),
                                              [](const QueuedFile& f) { return f.status == QueuedFileStatus::processing; }),
                                 120000);
        QStringList names;
        for (const QueuedFile& file : zone.queue()->state()) {
            QCOMPARE(file.status, QueuedFileStatus::done);
            names << file.name;
        }
        // Folders first, as a file manager lists them; the folder in place of itself in the drop.
        QCOMPARE(names, (QStringList{"poem.md", "spelling.txt", "reading.txt", "loose.txt"}));
    }

    void sixtyFilesDroppedAtOnceAllEndDone()
    {
        constexpr int kFiles = 60;
        QTemporaryDir documents;
        QList<QUrl> urls;
        for (int i = 0; i < kFiles; ++i) {
            // Pads the number to two digits, giving worksheet-00.txt to worksheet-59.txt.
            const QString path = documents.filePath(QStringLiteral("worksheet-%1.txt").arg(i, 2, 10, QLatin1Char('0')));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The number in the text makes every file's content different.
            file.write("Worksheet " + QByteArray::number(i) + "\n\nRead the lines and answer the questions below.\n");
            urls << QUrl::fromLocalFile(path);
        }

        QTemporaryDir support;
        LibraryRepository library(support.path());
        FileIntake zone(m_service.url(), support.path(), &library);
        QElapsedTimer clock;
        clock.start();
        zone.handleDrop(urls);
        QTRY_COMPARE(zone.queue()->count(), kFiles);
        QTRY_VERIFY_WITH_TIMEOUT(std::none_of(zone.queue()->state().cbegin(), zone.queue()->state().cend(),
                                              [](const QueuedFile& f) { return f.status == QueuedFileStatus::processing; }),
                                 240000);
        // The time is only logged; the one limit on speed is the four-minute wait above.
        qInfo("%d files done in %lld ms", kFiles, clock.elapsed());

        // Failures are gathered with their reasons before anything is compared, because a check
        // inside the loop would leave the test at the first of them.
        QStringList failed;
        for (const QueuedFile& file : zone.queue()->state()) {
            if (file.status != QueuedFileStatus::done)
                failed << file.name + QStringLiteral(": ") + file.failureReason.value_or(QString());
        }
        QCOMPARE(failed, QStringList());
        // fetchAll() is a coroutine; waitFor runs an event loop until it finishes, so this plain
        // test function can use its result.
        QCOMPARE(QCoro::waitFor(library.fetchAll()).size(), kFiles);
        const QDir arcs(QDir(support.path()).filePath(QStringLiteral("arcs")));
        QCOMPARE(arcs.entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), kFiles);
    }
};

// Gives the tests an event loop, which the waits above depend on, without needing a display.
QTEST_GUILESS_MAIN(TestFileIntakeEndToEnd)
#include "tst_FileIntakeEndToEnd.moc"
