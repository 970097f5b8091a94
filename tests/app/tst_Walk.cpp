/*
 * Walks through the app as one long story: onboarding, tour, conversion, saving, deleting, a
 * second start, new settings and a service that goes away. The tests depend on each other and must
 * run in the order written, since they share one data folder, one service and the ids collected in
 * m_cards and m_entries. Requests first pass through a RecordingProxy, which lets a test see the
 * form values sent. For the second start the program runs itself again as a child process, where
 * an environment variable makes the other tests skip.
 */
#include "AppHarness.h"
#include "FileIntake.h"
#include "FeatureTourRepository.h"
#include "ItemSearch.h"
#include "LibraryRepository.h"
#include "LibraryScreenState.h"
#include "MessageBar.h"
#include "Navigator.h"
#include "RecordingProxy.h"
#include "ServiceProcess.h"
#include "SettingsCubit.h"
#include "ShelfBooks.h"
#include "TestFiles.h"
#include "TourOverlay.h"
#include "TourOverlayScope.h"
#include "UploadQueueCubit.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Set in the child process that plays the app's second start.
constexpr const char* kReopenHome = "LARKMOOR_WALK_REOPEN_HOME";
// Carries the id of the one library entry that the second start must still show.
constexpr const char* kReopenBook = "LARKMOOR_WALK_REOPEN_BOOK";

// The longest wait for a single file, 90 seconds. The polling checks end as soon as the status
// fits, so a fast conversion costs no more than it takes.
constexpr int kConversionMs = 90000;


/// A one-page PDF with real text on it.
bool writePdf(const QString& path)
{
    QPdfWriter writer(path);
    // Set before the painter begins, because beginning to paint opens the first page with the size
    // known by then.
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    // The painter is not active when the writer could not open the file, so a bad path is reported
    // here.
    if (!painter.isActive())
        return false;
    QFont font(QStringLiteral("PT Serif"));
    font.setPointSize(12);
    painter.setFont(font);
    // The margins count in device units. At QPdfWriter's default of 1200 dots per inch, 600 units
    // are half an inch on each side.
    const QRect page = painter.viewport().adjusted(600, 600, -600, -600);
    painter.drawText(page, Qt::TextWordWrap,
                     QStringLiteral("The lighthouse keeper wrote every evening. The lamp was lit at dusk and the "
                                    "log was closed at dawn, and the ships passed without a word."));
    // Ending the painter completes the PDF, so a failure to finish it reaches the caller too.
    return painter.end();
}

/// A first-time user's whole road through the real app and the real conversion service.
class TestWalk : public QObject {
    Q_OBJECT

    static bool reopening() { return qEnvironmentVariableIsSet(kReopenHome); }

    // Reaches the queue through a property of the upload screen. Gives null when that screen is
    // not found, and is asked anew on each call, so it follows the app when m_app is replaced.
    UploadQueueCubit* queue() const
    {
        QQuickItem* screen = m_app->find(QStringLiteral("UploadScreen"));
        return screen ? screen->property("queue").value<UploadQueueCubit*>() : nullptr;
    }

    FileIntake* dropzone() const
    {
        QQuickItem* screen = m_app->find(QStringLiteral("UploadScreen"));
        return screen ? screen->property("controller").value<FileIntake*>() : nullptr;
    }

    // The name alone is not enough: a new screen becomes current while it is still moving in, and
    // clicks are not delivered to it until the stack is no longer busy.
    bool settledOn(const QString& screen) const
    {
        QQuickItem* stack = m_app->find(QStringLiteral("navigationStack"));
        QQuickItem* current = m_app->currentScreen();
        return stack && current && current->objectName() == screen && !stack->property("busy").toBool();
    }

    // Cards are found by object name, so the file with id file-0 has the card
    // queuedFileCard_file-0.
    QQuickItem* card(const QString& id) const
    {
        return findVisibleItem(m_app->currentScreen(), QStringLiteral("queuedFileCard_") + id);
    }

    // Gives an empty string while the card is missing, so a polling check keeps waiting instead of
    // reading from null.
    QString cardStatus(const QString& id) const
    {
        QQuickItem* item = card(id);
        return item ? item->property("status").toString() : QString();
    }

    QString document(const QString& name) const { return m_documents.filePath(name); }

    ShelfView* shelf() const { return shelfBooks::find(m_app->view().contentItem()); }

    QStringList bookIds() const { return shelfBooks::shownIds(shelf()); }

    /// Opens the library with the upload screen's button and waits for its entries.
    bool openLibrary()
    {
        m_app->click(m_app->find(QStringLiteral("myLibraryButton")));
        return QTest::qWaitFor([this] {
            if (!settledOn(QStringLiteral("HomeScreen")))
                return false;
            // Read only once HomeScreen is current, since the property belongs to that screen. The
            // wait goes on until the entries are loaded, so callers do not look at a half-filled
            // shelf.
            auto* state = m_app->currentScreen()->property("library").value<LibraryScreenState*>();
            return state && state->loaded();
        });
    }

    // Lists the font sizes of all requests since the proxy was made, in one growing list. The
    // proxy outlives the single app runs, so later tests also see the values of earlier ones.
    QList<double> fontSizesSent() const
    {
        QList<double> sizes;
        for (const QByteArray& value : m_proxy->formValues("font_size"))
            sizes.append(value.toDouble());
        return sizes;
    }

    // Takes one screen off the stack, so it works only from a screen lying directly on the upload
    // screen.
    bool backToUpload()
    {
        Navigator::instance().pop();
        return QTest::qWaitFor([this] { return settledOn(QStringLiteral("UploadScreen")); });
    }

private slots:
    void initTestCase()
    {
        // The child process needs neither documents nor a service of its own: its data folder and
        // the service address come to it through the environment.
        if (reopening())
            return;
        QVERIFY(writeFile(document(QStringLiteral("Walk notes.md")),
                          "# Walk notes\n\nThe path climbs past the **old mill** and turns along the river.\n\n"
                          "- Bring water\n- Watch for herons\n"));
        QVERIFY(writePdf(document(QStringLiteral("Lighthouse log.pdf"))));
        // Only the name says that this is a document. The file is there to be refused with a
        // message and must not get a card in the queue.
        QVERIFY(writeFile(document(QStringLiteral("Minutes.doc")), QByteArray("PK\x03\x04") + " not really a document"));
        QVERIFY(writeFile(document(QStringLiteral("Font check.txt")), "A short page to see the new type size.\n"));
        QVERIFY(writeFile(document(QStringLiteral("While away.txt")), "Written while the service was away.\n"));

        QVERIFY2(m_service.start(), "the conversion service did not start");
        // The proxy needs the port of the running service, so the service has to be started first.
        m_proxy = std::make_unique<RecordingProxy>(m_service.port());
        QVERIFY(m_proxy->listen());
        // Read by the app's drop zone and update check when they are made.
        qputenv("LARKMOOR_SERVICE_URL", m_proxy->url().toString().toLatin1());
        // The data folder belongs to the test class, so each later AppHarness opened on it
        // continues with the same set-up, library and settings.
        m_app = std::make_unique<AppHarness>(m_dataHome.path());
    }

    void cleanupTestCase()
    {
        // The app goes first, so it is no longer running when its service is stopped.
        m_app.reset();
        m_service.stop();
    }

    void onboardingLeadsToTheUploadScreen()
    {
        if (reopening())
            QSKIP("part of the first run");
        QVERIFY(m_app->start(false, {1000, 760}, false));
        QCOMPARE(m_app->currentScreen()->objectName(), QStringLiteral("OnboardingScreen"));
        QQuickItem* primary = m_app->find(QStringLiteral("onboardingPrimary"));
        QVERIFY(primary);
        // The same button leads through all the steps: two clicks show the next step each, and the
        // third ends the onboarding.
        m_app->click(primary);
        QTRY_VERIFY(m_app->find(QStringLiteral("howItWorksStep")));
        m_app->click(primary);
        QTRY_VERIFY(m_app->find(QStringLiteral("documentFitStep")));
        m_app->click(primary);
        QTRY_VERIFY(settledOn(QStringLiteral("UploadScreen")));
        // The upload screen has taken the place of the onboarding, not covered it, so there is no
        // way back to it.
        QCOMPARE(Navigator::instance().depth(), 1);
        QTRY_COMPARE(readFile(QDir(m_app->supportDir()).filePath(QStringLiteral("setup.json"))),
                     QByteArray(R"({"complete":true})"));
    }

    void tourSkippedOnItsSecondStep()
    {
        if (reopening())
            QSKIP("part of the first run");
        const QString flag = QDir(m_app->supportDir()).filePath(QStringLiteral("feature_tour.json"));
        QTRY_VERIFY(m_app->find(QStringLiteral("tourTooltip")));
        QCOMPARE(m_app->find(QStringLiteral("tourCounter"))->property("text").toString(), QStringLiteral("1 of 4"));
        m_app->screenshot(QStringLiteral("walk-1-tour"));
        m_app->click(m_app->find(QStringLiteral("tourNext")));
        QTRY_COMPARE(m_app->find(QStringLiteral("tourCounter"))->property("text").toString(), QStringLiteral("2 of 4"));
        // Going on to the second step must not yet count as having seen the tour. Only ending it,
        // here by skipping, writes the flag.
        QVERIFY(!QFile::exists(flag));
        m_app->click(m_app->find(QStringLiteral("tourSkip")));
        QTRY_VERIFY(!m_app->find(QStringLiteral("tourOverlay")));
        QTRY_COMPARE(readFile(flag), QByteArray(R"({"seen":true})"));
    }

    void documentsDroppedConvertAndWordIsRefused()
    {
        if (reopening())
            QSKIP("part of the first run");
        FileIntake* zone = dropzone();
        QVERIFY(zone);
        // All three files come in one drop, so this also checks that the refused one does not hold
        // back the other two.
        zone->handleDrop({QUrl::fromLocalFile(document(QStringLiteral("Walk notes.md"))),
                          QUrl::fromLocalFile(document(QStringLiteral("Lighthouse log.pdf"))),
                          QUrl::fromLocalFile(document(QStringLiteral("Minutes.doc")))});
        QTRY_COMPARE(MessageBar::instance().message(),
                 QStringLiteral("Larkmoor can't read .doc files just yet. Export the document as a PDF or plain "
                                "text and try again."));
        QTRY_COMPARE(queue()->count(), 2);
        QStringList names;
        for (const QueuedFile& file : queue()->state()) {
            names.append(file.name);
            m_cards.insert(file.name, file.id);
        }
        // Sorted because the check is about which files were queued, not about the order they
        // arrived in.
        names.sort();
        QCOMPARE(names, QStringList({QStringLiteral("Lighthouse log.pdf"), QStringLiteral("Walk notes.md")}));
        // Iterating over a QHash gives its values, here the file ids. std::as_const keeps the loop
        // from detaching the hash. The cards are awaited one after another, each with its own time
        // limit.
        for (const QString& id : std::as_const(m_cards))
            QTRY_COMPARE_WITH_TIMEOUT(cardStatus(id), QStringLiteral("done"), kConversionMs);
        for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
            const std::optional<QueuedFile> file = queue()->file(it.value());
            // A done file must carry a document id. It is kept by file name, because the library
            // tests look up their entries with it.
            QVERIFY(file && file->documentId);
            m_entries.insert(it.key(), *file->documentId);
        }
        m_app->screenshot(QStringLiteral("walk-2-done"));
    }

    void compareScreenSavesARealPdf()
    {
        if (reopening())
            QSKIP("part of the first run");
        QQuickItem* notes = card(m_cards.value(QStringLiteral("Walk notes.md")));
        QVERIFY(notes);
        QTRY_VERIFY(notes->property("openable").toBool());
        m_app->click(notes);
        QTRY_VERIFY(settledOn(QStringLiteral("CompareScreen")));
        QCOMPARE(m_app->currentScreen()->property("title").toString(), QStringLiteral("Walk notes.md"));

        QTemporaryDir chosen;
        const QString target = chosen.filePath(QStringLiteral("Walk notes (arced).pdf"));
        // The path the test's native services answer with when the app asks where to save, so no
        // real dialog has to be operated.
        m_app->services->saveTarget = target;
        m_app->click(findVisibleItem(m_app->currentScreen(), QStringLiteral("saveButton")));
        QTRY_COMPARE(m_app->services->saveDialogs, 1);
        QTRY_VERIFY(readFile(target).startsWith("%PDF"));
        // The saved file must match the PDF behind the compare screen byte for byte, not merely
        // look like a PDF.
        QCOMPARE(readFile(target), readFile(m_app->currentScreen()->property("pdfPath").toString()));
        m_app->screenshot(QStringLiteral("walk-3-compare"));
        QVERIFY(backToUpload());
    }

    void libraryDeletesABookWithItsPdf()
    {
        if (reopening())
            QSKIP("part of the first run");
        QVERIFY(openLibrary());
        QTRY_COMPARE(bookIds().size(), 2);
        const QString pdfId = m_entries.value(QStringLiteral("Lighthouse log.pdf"));
        const QString notesId = m_entries.value(QStringLiteral("Walk notes.md"));
        QStringList both{pdfId, notesId};
        // The shelf's ids are compared in ascending order. Which document has the smaller id is
        // not known beforehand, so the expected pair is sorted too.
        both.sort();
        QCOMPARE(bookIds(), both);
        // Looked up before the deletion, because the path of the PDF can no longer be read from
        // the library once the entry is gone.
        const std::optional<Conversion> doomed = LibraryRepository::instance().find(pdfId);
        QVERIFY(doomed && doomed->pdfPath && QFile::exists(*doomed->pdfPath));
        m_app->screenshot(QStringLiteral("walk-4-library"));

        // Switches to selecting, so that the click on the book below marks it for deletion.
        m_app->click(m_app->find(QStringLiteral("selectButton")));
        QVERIFY(shelfBooks::shows(shelf(), pdfId));
        shelfBooks::click(shelf(), pdfId);
        m_app->click(m_app->find(QStringLiteral("deleteSelection")));
        QTRY_VERIFY(m_app->find(QStringLiteral("deleteDialogConfirm")));
        m_app->click(m_app->find(QStringLiteral("deleteDialogConfirm")));
        QTRY_COMPARE(bookIds(), QStringList{notesId});
        // The book may leave the shelf before its file is removed, so the file is polled for
        // separately.
        QTRY_VERIFY(!QFile::exists(*doomed->pdfPath));
        // The other book must keep its PDF: the deletion may reach only what was selected.
        QVERIFY(QFile::exists(*LibraryRepository::instance().find(notesId)->pdfPath));
        QVERIFY(backToUpload());
    }

    void secondStartOpensOnTheUploadScreenWithTheLibrary()
    {
        if (reopening())
            QSKIP("part of the first run");
        // Closing the window ends this run; a new process starts over the same data.
        m_app.reset();
        QProcess second;
        // Holds a copy of this process's environment, including the service address set in
        // initTestCase(), so the second start talks to the same proxy.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kReopenHome), m_dataHome.path());
        environment.insert(QString::fromLatin1(kReopenBook), m_entries.value(QStringLiteral("Walk notes.md")));
        second.setProcessEnvironment(environment);
        // Joins both output channels, so a failure message shows everything the child wrote.
        second.setProcessChannelMode(QProcess::MergedChannels);
        // Naming the test makes the child run only reopenedApp(), along with initTestCase() and
        // cleanupTestCase().
        second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("reopenedApp")});
        QVERIFY(second.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 120000);
        const QByteArray output = second.readAll();
        // The exit code of a Qt test program counts its failed tests, so zero means that none
        // failed.
        QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0, output.constData());
        // A skipped test also ends with exit code zero, so the line saying that the test passed is
        // required as well.
        QVERIFY2(output.contains("PASS   : TestWalk::reopenedApp()"), output.constData());
    }

    /// The second start itself, run in a process of its own by the test above.
    void reopenedApp()
    {
        if (!reopening())
            QSKIP("runs as the second start of the walk, in its own process");
        // The child's own m_dataHome is a new, empty folder. The folder of the first run is taken
        // from the environment instead.
        m_app = std::make_unique<AppHarness>(qEnvironmentVariable(kReopenHome));
        QVERIFY(m_app->startAsIs({1000, 760}));
        QCOMPARE(m_app->currentScreen()->objectName(), QStringLiteral("UploadScreen"));
        QVERIFY(QCoro::waitFor(FeatureTourRepository::instance().hasSeen()));
        QSignalSpy frames(&m_app->view(), &QQuickWindow::frameSwapped);
        // Asks for a new frame, since a window that is already drawn and unchanged would give
        // none. The spy is made before it so the signal cannot be missed.
        m_app->view().update();
        QVERIFY(frames.wait());

        QVERIFY(openLibrary());
        // Two books were converted and one was deleted, so the notes must be the only one left
        // after the restart.
        QTRY_COMPARE(bookIds(), QStringList{qEnvironmentVariable(kReopenBook)});
        QVERIFY(backToUpload());
        TourOverlayScope* tour = TourOverlay::instance().scope(QStringLiteral("feature_tour"));
        // Either no tour was registered at all or it is not running; both are right for a user who
        // has already seen it.
        QVERIFY(!tour || !tour->running());
        QVERIFY(!m_app->find(QStringLiteral("tourTooltip")));
        m_app.reset();
    }

    void nextConversionSendsTheNewFontSize()
    {
        if (reopening())
            QSKIP("part of the first run");
        m_app = std::make_unique<AppHarness>(m_dataHome.path());
        QVERIFY(m_app->startAsIs({1000, 760}));
        QTRY_VERIFY(settledOn(QStringLiteral("UploadScreen")));
        // One 16.0 for each of the two documents converted in the first batch. The refused .doc
        // file never reached the service, so it adds none.
        QCOMPARE(fontSizesSent(), QList<double>({16.0, 16.0}));

        m_app->click(m_app->find(QStringLiteral("settingsButton")));
        QTRY_VERIFY(settledOn(QStringLiteral("SettingsScreen")));
        auto* cubit = m_app->currentScreen()->property("cubit").value<SettingsCubit*>();
        QVERIFY(cubit);
        QQuickItem* slider = findItemOfType(m_app->find(QStringLiteral("fontSizeRow")), "QQuickSlider");
        QVERIFY(slider);
        // A click just past the end of the track: the slider's largest size.
        const QPoint end = slider->mapToScene(QPointF(slider->width() - 1.0, slider->height() / 2.0)).toPoint();
        QTest::mousePress(&m_app->view(), Qt::LeftButton, {}, end);
        QTest::mouseRelease(&m_app->view(), Qt::LeftButton, {}, end);
        // The new size is in the cubit's state at once, while the settings file is awaited further
        // down.
        QCOMPARE(cubit->state().fontSize(), 24.0);
        m_app->click(m_app->find(QStringLiteral("backButton")));
        QTRY_VERIFY(settledOn(QStringLiteral("UploadScreen")));
        const QString settings = QDir(m_app->supportDir()).filePath(QStringLiteral("settings.json"));
        // A file that is missing or not yet complete reads as 0, so the check goes on polling
        // until 24 has been written.
        QTRY_COMPARE(QJsonDocument::fromJson(readFile(settings)).object().value(QStringLiteral("font_size")).toDouble(),
                     24.0);

        dropzone()->handleDrop({QUrl::fromLocalFile(document(QStringLiteral("Font check.txt")))});
        // The queue starts empty with each app, so this is the only file in it, not the third.
        QTRY_COMPARE(queue()->count(), 1);
        const QString id = queue()->state().constFirst().id;
        QTRY_COMPARE_WITH_TIMEOUT(cardStatus(id), QStringLiteral("done"), kConversionMs);
        QCOMPARE(fontSizesSent(), QList<double>({16.0, 16.0, 24.0}));
    }

    void stoppedServiceWaitsForTryAgain()
    {
        if (reopening())
            QSKIP("part of the first run");
        // The relay in front of the service would still take connections: from
        // here the app talks to the service itself, so a stopped one refuses.
        m_app.reset();
        // Set while no app exists, because the address is read when the parts of the app are made.
        // A running app would go on using the proxy.
        qputenv("LARKMOOR_SERVICE_URL", m_service.url().toString().toLatin1());
        m_app = std::make_unique<AppHarness>(m_dataHome.path());
        QVERIFY(m_app->startAsIs({1000, 760}));
        QTRY_VERIFY(settledOn(QStringLiteral("UploadScreen")));

        m_service.stop();
        dropzone()->handleDrop({QUrl::fromLocalFile(document(QStringLiteral("While away.txt")))});
        QTRY_VERIFY_WITH_TIMEOUT(settledOn(QStringLiteral("ConnectionLostScreen")), 20000);
        // The dropped file is still held for another try, so the user does not have to drop it
        // again.
        QVERIFY(dropzone()->batchPending());
        m_app->screenshot(QStringLiteral("walk-5-connection-lost"));

        // Back on the same port with the same data, as a service that was away.
        const int port = m_service.port();
        QVERIFY2(m_service.start(), "the conversion service did not start again");
        // The app still holds the old address, so the retry can succeed only if the service comes
        // back on the same port.
        QCOMPARE(m_service.port(), port);
        m_app->click(findVisibleItem(m_app->currentScreen(), QStringLiteral("tryAgainButton")));
        QTRY_VERIFY_WITH_TIMEOUT(settledOn(QStringLiteral("UploadScreen")), 20000);
        // The retry has taken up the held files, so a second one would not send them again.
        QVERIFY(!dropzone()->batchPending());
        QTRY_COMPARE(queue()->count(), 1);
        // A copy of the list. The iterator found in it stays valid while the wait below runs the
        // event loop and the queue publishes new states.
        const auto files = queue()->state();
        const auto away = std::find_if(files.cbegin(), files.cend(),
                                       [](const QueuedFile& file) { return file.name == u"While away.txt"; });
        QVERIFY(away != files.cend());
        QTRY_COMPARE_WITH_TIMEOUT(cardStatus(away->id), QStringLiteral("done"), kConversionMs);
        m_app->screenshot(QStringLiteral("walk-6-after-retry"));
    }

private:
    // Members are destroyed in reverse order, so the app, the proxy and the service are gone
    // before the two temporary folders are deleted.
    QTemporaryDir m_documents;
    QTemporaryDir m_dataHome;
    ServiceProcess m_service;
    std::unique_ptr<RecordingProxy> m_proxy;
    // Replaced for each new run of the app over the same data, and null in between. A test that
    // follows a reset has to make a new one before using the helpers above.
    std::unique_ptr<AppHarness> m_app;
    /// Queued file ids of the first batch, by name.
    QHash<QString, QString> m_cards;
    /// Library entry ids of the first batch, by name.
    QHash<QString, QString> m_entries;
};

} // namespace

QTEST_MAIN(TestWalk)
#include "tst_Walk.moc"
