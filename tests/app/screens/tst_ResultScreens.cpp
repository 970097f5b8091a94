/*
 * Runs the app with faked native services and checks its two result screens: the comparison shown
 * for a finished PDF and the notice shown for a file that failed. A test starts an AppHarness,
 * asks the Navigator for a screen, waits until that screen has settled, then finds items by object
 * name to read or click them. Where previews matter, a scripted local server is set up before the
 * app, so its request counts show what the app fetched. The PDF in m_dir and the process-wide
 * MessageBar carry over from test to test, so init() renews both before each run.
 */
#include "AppHarness.h"
#include "CompareActions.h"
#include "FileIntake.h"
#include "MessageBar.h"
#include "SaveFolderRepository.h"
#include "Navigator.h"
#include "ScreenArguments.h"
#include "ScreenTestSupport.h"
#include "ScriptedHttpServer.h"
#include "UploadQueueCubit.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using screens::findIn;

namespace {
/// Native services whose save dialog cannot be shown.
class NoSaveDialogServices : public FakeNativeServices {
public:
    // Fails when the task is awaited, not when it is called: the body is a coroutine, so the
    // exception is stored in the task and thrown again at the caller's co_await.
    QCoro::Task<std::optional<QString>> saveFile(const QString&, const QString&, const FileFilter&) override
    {
        ++saveDialogs;
        throw std::runtime_error("no save dialog here");
        // Never reached, but a function is a coroutine only if its body contains a co_ keyword.
        // Without this line the exception would leave the call directly and no task would be
        // returned.
        co_return std::nullopt;
    }
};

// Compared word for word with the reason on the failure screen, and long enough to make the check
// against truncated text worthwhile.
const QString kServiceMessage = QStringLiteral(
    "This PDF is protected with a password. Remove the protection and upload it again.");

// Gives each window size its own picture, so that data rows don't overwrite one another: "compare"
// at 1440 by 900 becomes "compare-1440x900".
QString shotName(const QString& base, QSize window)
{
    return base + QStringLiteral("-%1x%2").arg(window.width()).arg(window.height());
}
} // namespace

// Qt Test runs the private slots as tests in the order of their declaration, and a slot ending in
// _data supplies the rows for its namesake. pushCompare() stands under plain private so that it
// isn't taken for a test.
class TestResultScreens : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first app starts. It has to come that early because a session bus
    // connection, once made, doesn't read the variable again.
    void initTestCase()
    {
        // No desktop file manager during tests: revealing falls back to the launcher.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/larkmoor-test-bus");
    }
    // Runs before each test and before each data row, so a row finds the PDF as written here even
    // if an earlier one changed it.
    void init()
    {
        // The bar is one instance for the whole process. A text left by an earlier test would
        // break the cancelled row of saveFlow(), which expects an empty message at the end.
        MessageBar::instance().show(QString());
        QVERIFY(m_dir.isValid());
        m_pdf = m_dir.filePath(QStringLiteral("arc.pdf"));
        QFile pdf(m_pdf);
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        // saveFlow() compares the saved copy with these exact bytes, so the two literals must
        // change together.
        pdf.write("%PDF-1.4 arced\n%%EOF\n");
    }

    // With both preview addresses empty, the source side shows a placeholder with the file's name
    // and the result side shows a text that points to Open.
    void compareScreenWithoutPreviews()
    {
        AppHarness app;
        QVERIFY(app.start());
        Navigator::instance().showCompare(screenArguments::compareEntry(QStringLiteral("field notes.txt"), m_pdf, QStringLiteral("abc123"), QString(), QString()));
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("CompareScreen")));
        QQuickItem* screen = app.currentScreen();
        QCOMPARE(findIn(screen, QStringLiteral("titlebarTitle"))->property("text").toString(),
                 QStringLiteral("field notes.txt"));
        QVERIFY(findIn(screen, QStringLiteral("titlebarLogo"))->isVisible());
        QCOMPARE(findIn(screen, QStringLiteral("badgeLabel"))->property("text").toString(),
                 QStringLiteral("File complete"));
        // Waited for before its text is read: findIn() gives null for an absent item, and the
        // comparison that follows dereferences the result.
        QTRY_VERIFY(findIn(screen, QStringLiteral("placeholderName")));
        QCOMPARE(findIn(screen, QStringLiteral("placeholderName"))->property("text").toString(),
                 QStringLiteral("field notes.txt"));
        QTRY_VERIFY(findIn(screen, QStringLiteral("previewFallbackText")));
        QCOMPARE(findIn(screen, QStringLiteral("previewFallbackText"))->property("text").toString(),
                 QStringLiteral("Your arc is ready.\nUse Open to read it."));
    }

    void compareScreenLoadsBothPreviews_data() { screens::addWindowSizes(); }
    void compareScreenLoadsBothPreviews()
    {
        QFETCH(QSize, window);
        ScriptedHttpServer previews;
        previews.setDefaultResponse(screens::pngResponse());
        QVERIFY(previews.listen());
        // Declared after the server and before the app. Locals are destroyed in reverse order, so
        // the app goes first, while the address and the server it may still be using exist.
        const screens::ServiceAddress service(previews.url());
        AppHarness app;
        QVERIFY(app.start(true, window));
        const QString base = previews.url().toString();
        Navigator::instance().showCompare(screenArguments::compareEntry(QStringLiteral("Chapter 3 - The Marsh.pdf"), m_pdf, QStringLiteral("abc123"), base + QStringLiteral("/previews/abc123-arc.png"), base + QStringLiteral("/previews/abc123-original.png")));
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("CompareScreen")));
        QQuickItem* screen = app.currentScreen();
        QTRY_VERIFY(findIn(screen, QStringLiteral("sourcePreview"))->property("loaded").toBool());
        QTRY_VERIFY(findIn(screen, QStringLiteral("resultPreview"))->property("loaded").toBool());
        QVERIFY(!findIn(screen, QStringLiteral("filePlaceholder")));
        QVERIFY(!findIn(screen, QStringLiteral("previewFallback")));
        // The arrow is drawn over time. Waiting for 1.0 lets the screenshot below show the
        // finished drawing.
        QTRY_COMPARE(findIn(screen, QStringLiteral("squiggleArrow"))->property("progress").toDouble(), 1.0);
        // Every size from addWindowSizes() must leave room for the row at full size. A smaller
        // window belongs in smallWindowScalesTheRowDown_data().
        QCOMPARE(findIn(screen, QStringLiteral("comparisonRow"))->scale(), 1.0);
        app.screenshot(shotName(QStringLiteral("compare"), window));
    }

    void unloadablePreviewsFallBack()
    {
        ScriptedHttpServer missing; // answers 404 to everything
        QVERIFY(missing.listen());
        const screens::ServiceAddress service(missing.url());
        AppHarness app;
        QVERIFY(app.start());
        const QString base = missing.url().toString();
        Navigator::instance().showCompare(screenArguments::compareEntry(QStringLiteral("scan.png"), m_pdf, QStringLiteral("d1"), base + QStringLiteral("/a.png"), base + QStringLiteral("/b.png")));
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("CompareScreen")));
        QTRY_VERIFY(findIn(app.currentScreen(), QStringLiteral("filePlaceholder")));
        QTRY_VERIFY(findIn(app.currentScreen(), QStringLiteral("previewFallback")));
    }

    // The capitalised words in the addresses are placeholders, filled in by the test because the
    // servers' addresses are known only once they listen. serviceRequests counts only requests for
    // the two redirecting paths, so the other rows expect 0.
    void previewsFromElsewhereAreNotLoaded_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("serviceRequests");
        QTest::addRow("a local file") << "LOCAL" << 0;
        QTest::addRow("a resource of the app") << "qrc:/assets/images/logo_open_book.png" << 0;
        QTest::addRow("another port") << "OTHER/original.png" << 0;
        QTest::addRow("credentials in the address") << "SERVICE_WITH_USER/original.png" << 0;
        QTest::addRow("a redirect to another port") << "SERVICE/to-other.png" << 1;
        QTest::addRow("a redirect within the service") << "SERVICE/to-home.png" << 1;
    }
    // A preview may come only from the service's own address, without credentials and without
    // following a redirect. Both servers count what reaches them, so a refused picture is told
    // apart from one that was fetched and then dropped.
    void previewsFromElsewhereAreNotLoaded()
    {
        QFETCH(QString, address);
        QFETCH(int, serviceRequests);
        // A real, readable picture: if it doesn't show, that is because the address was refused
        // and not because the data was bad.
        const QString local = m_dir.filePath(QStringLiteral("secret.png"));
        {
            // The inner block closes the file, which flushes the picture to disk before the app
            // could read it.
            QFile file(local);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(screens::previewPng());
        }
        ScriptedHttpServer other;
        // This server would deliver a valid picture to anyone who asks, so a loader that went
        // there would visibly succeed.
        other.setDefaultResponse(screens::pngResponse());
        QVERIFY(other.listen());
        // Every answer of the service sends the loader on: followed, it would
        // ask the target for the picture.
        ScriptedHttpServer service;
        QVERIFY(service.listen());
        // Only the to-home row is sent back to the service itself; the remaining rows get the
        // other server as target, though just to-other.png is expected to receive that answer.
        const QByteArray target = address.endsWith(QLatin1String("to-home.png"))
                                      ? service.url().toString().toUtf8() + "/original.png"
                                      : other.url().toString().toUtf8() + "/original.png";
        // The answer is the same for any path, /original.png included. A loader that follows
        // to-home.png would therefore show up as a request for /original.png, even though it never
        // receives a picture.
        service.setDefaultResponse({302, "Found", {{"Location", target}}, QByteArray(), 0, 0, false});
        QUrl withUser = service.url();
        withUser.setUserInfo(QStringLiteral("user:secret"));
        // The longer placeholder must go first because SERVICE is its beginning. In the other
        // order "SERVICE_WITH_USER/original.png" would turn into the service's address followed by
        // "_WITH_USER/original.png", and the row would no longer test credentials.
        address.replace(QStringLiteral("SERVICE_WITH_USER"), withUser.toString());
        address.replace(QStringLiteral("SERVICE"), service.url().toString());
        address.replace(QStringLiteral("OTHER"), other.url().toString());
        address.replace(QStringLiteral("LOCAL"), QUrl::fromLocalFile(local).toString());
        const screens::ServiceAddress serviceAddress(service.url());

        AppHarness app;
        QVERIFY(app.start());
        Navigator::instance().showArcFailed(screenArguments::failedFile(QStringLiteral("scan.png"), address, QStringLiteral("file-1")), nullptr);
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("ArcFailedScreen")));
        QTRY_VERIFY(findIn(app.currentScreen(), QStringLiteral("filePlaceholder")));
        QVERIFY(!findIn(app.currentScreen(), QStringLiteral("sourcePreview"))->property("loaded").toBool());
        // Counts connections and not just requests: the other server must not even be contacted,
        // whether named directly or by a redirect.
        QCOMPARE(other.connectionCount(), 0);
        QCOMPARE(screens::requestsFor(service, "/to-other.png") + screens::requestsFor(service, "/to-home.png"),
                 serviceRequests);
        // Covers two cases the sum above can't see: the row with credentials, which asks for this
        // path directly, and a followed redirect within the service.
        QCOMPARE(screens::requestsFor(service, "/original.png"), 0);
    }

    // The addresses given to the screen point at a server without pictures, so a loaded preview
    // can only have come from the copies on disk.
    void storedPreviewsShowFirst()
    {
        // The service no longer has the previews; the copies kept beside the PDF show.
        ScriptedHttpServer forgetful;
        QVERIFY(forgetful.listen());
        const screens::ServiceAddress service(forgetful.url());
        for (const char* kept : {"arc.arced.png", "arc.original.png"}) {
            QFile file(m_dir.filePath(QString::fromLatin1(kept)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(screens::previewPng());
        }
        AppHarness app;
        QVERIFY(app.start());
        const QString base = forgetful.url().toString();
        Navigator::instance().showCompare(screenArguments::compareEntry(QStringLiteral("kept.pdf"), m_pdf, QStringLiteral("arc"), base + QStringLiteral("/arced.png"), base + QStringLiteral("/original.png")));
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("CompareScreen")));
        QQuickItem* screen = app.currentScreen();
        QTRY_VERIFY(findIn(screen, QStringLiteral("sourcePreview"))->property("loaded").toBool());
        QTRY_VERIFY(findIn(screen, QStringLiteral("resultPreview"))->property("loaded").toBool());
        QCOMPARE(findIn(screen, QStringLiteral("resultPreview"))->property("loadedFrom").toUrl(),
                 QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("arc.arced.png"))));
        // No request at all means the copies are tried first, not merely used after the service
        // has failed.
        QCOMPARE(screens::requestsFor(forgetful, "/arced.png") + screens::requestsFor(forgetful, "/original.png"), 0);
        // m_dir outlives this test and later ones use the same arc.pdf, so copies left beside it
        // could change what their screens show.
        QFile::remove(m_dir.filePath(QStringLiteral("arc.arced.png")));
        QFile::remove(m_dir.filePath(QStringLiteral("arc.original.png")));
    }

    // The row is 788 wide at full size. 700 is too narrow for it, 900 is wide enough so that only
    // the height of 480 can force scaling, and 1440 by 900 has room both ways.
    void smallWindowScalesTheRowDown_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("scaled");
        QTest::addRow("narrow window") << QSize(700, 736) << true;
        QTest::addRow("low window") << QSize(900, 480) << true;
        QTest::addRow("large window") << QSize(1440, 900) << false;
    }
    void smallWindowScalesTheRowDown()
    {
        QFETCH(QSize, window);
        QFETCH(bool, scaled);
        AppHarness app;
        QVERIFY(app.start(true, window));
        Navigator::instance().showCompare(screenArguments::compareEntry(QStringLiteral("a.txt"), m_pdf, QStringLiteral("d1")));
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("CompareScreen")));
        QQuickItem* row = findIn(app.currentScreen(), QStringLiteral("comparisonRow"));
        QQuickItem* stage = findIn(app.currentScreen(), QStringLiteral("comparisonStage"));
        // Scaling leaves the implicit width alone, so 788 holds for every row of data. If the
        // layout changes this number, the window sizes above need another look.
        QCOMPARE(row->implicitWidth(), 788.0);
        QCOMPARE(row->scale() < 1.0, scaled);
        // Scaled or not, the whole row stays inside its space.
        const QRectF shown = row->mapRectToItem(stage, QRectF(0, 0, row->width(), row->height()));
        // mapRectToItem() applies the row's scale, which width() and height() leave out, so this
        // is the area really covered on the stage. Half a pixel of tolerance absorbs rounding.
        QVERIFY(shown.left() >= -0.5 && shown.right() <= stage->width() + 0.5);
        QVERIFY(shown.top() >= -0.5 && shown.bottom() <= stage->height() + 0.5);
    }

    // The fake services record the launch instead of performing it. Exactly the local PDF must be
    // handed over, not a preview or its folder.
    void openUsesTheDefaultApplication()
    {
        AppHarness app;
        QVERIFY(app.start());
        pushCompare();
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("CompareScreen")));
        app.click(findIn(app.currentScreen(), QStringLiteral("openButton")));
        QTRY_COMPARE(app.services->launched.size(), 1);
        QCOMPARE(app.services->launched.constFirst(), QUrl::fromLocalFile(m_pdf));
    }

    void saveFlow_data()
    {
        QTest::addColumn<QString>("target"); // relative to the temporary folder; empty: cancelled
        QTest::addColumn<bool>("existing");
        // The exact text on the bar at the end. A successful save names only the last folder and
        // the file, so a long temporary path ends up as "saved/copy.pdf".
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("copied");
        QTest::addRow("cancelled dialog") << QString() << false << QString() << false;
        // Only "saved" is created by the test, so this copy has no folder to go to and must report
        // the failure.
        QTest::addRow("copy into a missing folder fails")
            << QStringLiteral("missing/folder/copy.pdf") << false << CompareActions::kCopyFailedMessage << false;
        // A save says where it went.
        QTest::addRow("copy succeeds") << QStringLiteral("saved/copy.pdf") << false
                                       << QStringLiteral("Saved to saved/copy.pdf") << true;
        QTest::addRow("copy replaces an older file") << QStringLiteral("saved/copy.pdf") << true
                                                     << QStringLiteral("Saved to saved/copy.pdf") << true;
    }
    // Follows one click on Save through dialog, copy, message and reveal. A cancelled dialog must
    // leave no trace: no message and nothing launched.
    void saveFlow()
    {
        QFETCH(QString, target);
        QFETCH(bool, existing);
        QFETCH(QString, message);
        QFETCH(bool, copied);
        AppHarness app;
        QTemporaryDir saveDir;
        QVERIFY(QDir(saveDir.path()).mkpath(QStringLiteral("saved")));
        const QString destination = target.isEmpty() ? QString() : saveDir.filePath(target);
        // The old file has 52 bytes and the PDF 21. A copy that wrote over it without truncating
        // would leave 31 old bytes at the end, and the comparison of the contents below would
        // fail.
        if (existing) {
            QFile old(destination);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older, longer file that must be replaced entirely");
        }
        // For the cancelled row the fake keeps its initial saveTarget, which stands for a dialog
        // closed without a choice.
        if (!destination.isEmpty())
            app.services->saveTarget = destination;
        QVERIFY(app.start());
        pushCompare();
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("CompareScreen")));

        app.click(findIn(app.currentScreen(), QStringLiteral("saveButton")));
        QTRY_COMPARE(app.services->saveDialogs, 1);
        // The name is built from the id that pushCompare() passes, "abc123", and not from the
        // document's name "notes.md".
        QCOMPARE(app.services->lastSuggestedName, QStringLiteral("larkmoor-arc-abc123.pdf"));
        if (copied) {
            // The copy is revealed: without a file manager, its folder opens.
            QTRY_COMPARE(app.services->launched.size(), 1);
            QCOMPARE(app.services->launched.constFirst(), QUrl::fromLocalFile(QFileInfo(destination).absolutePath()));
            // Read without a further wait: the folder is launched to reveal a finished copy, so
            // the file must be complete by then.
            QFile copy(destination);
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), QByteArray("%PDF-1.4 arced\n%%EOF\n"));
        } else if (!message.isEmpty()) {
            QTRY_COMPARE(MessageBar::instance().message(), message);
        }
        // The fake dialog answers at once and the copy has ended by now: nothing else may follow.
        QCOMPARE(MessageBar::instance().message(), message);
        if (!copied)
            QVERIFY(app.services->launched.isEmpty());
        // Saving copies the PDF; the one in the library has to stay.
        QVERIFY(QFile::exists(m_pdf));
    }

    // Saves twice in the same app. The first save can't be revealed, so its message says so, and
    // its folder must be remembered all the same. The folder is read back through a separate
    // repository object on the same file, which shows that it was written to disk and not just
    // kept in memory.
    void theNextSaveStartsWhereTheLastWentAndSaysWhenNothingShowsIt()
    {
        AppHarness app;
        QTemporaryDir saveDir;
        const QString folder = saveDir.filePath(QStringLiteral("Class 4B arcs"));
        QVERIFY(QDir().mkpath(folder));
        app.services->saveTarget = QDir(folder).filePath(QStringLiteral("larkmoor-arc-abc123.pdf"));
        // No file manager on the bus, and the folder cannot be opened either.
        app.services->launchSucceeds = false;
        QVERIFY(app.start());
        pushCompare();
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("CompareScreen")));

        // The first save starts where the dialog starts by itself.
        app.click(findIn(app.currentScreen(), QStringLiteral("saveButton")));
        QTRY_COMPARE(app.services->saveDialogs, 1);
        QCOMPARE(app.services->lastSaveStartFolder, QString());
        const QString saved = QStringLiteral("Saved to Class 4B arcs/larkmoor-arc-abc123.pdf");
        QTRY_COMPARE(MessageBar::instance().message(), saved + QStringLiteral(". ") + CompareActions::kNotRevealedMessage);
        // The fake records the attempt even though it reports failure, so one entry shows that
        // opening the folder was tried once.
        QCOMPARE(app.services->launched.size(), 1);
        // The bar fades in, so its message is set before it can be seen. Full opacity is awaited
        // for the sake of the screenshot.
        QTRY_COMPARE(app.find(QStringLiteral("transientMessageBar"))->opacity(), 1.0);
        app.screenshot(QStringLiteral("compare-saved-not-revealed"));

        // The second starts in the folder of the first, also after a new start of the app.
        QCOMPARE(QCoro::waitFor(SaveFolderRepository(QDir(app.supportDir()).filePath(
                                                         QString::fromLatin1(SaveFolderRepository::kFileName)))
                                    .lastFolder()),
                 folder);
        // From here the folder opens, so the second message must lack the added sentence. The list
        // of launches isn't cleared in between, hence the 2 expected below.
        app.services->launchSucceeds = true;
        app.click(findIn(app.currentScreen(), QStringLiteral("saveButton")));
        QTRY_COMPARE(app.services->saveDialogs, 2);
        QCOMPARE(app.services->lastSaveStartFolder, folder);
        QTRY_COMPARE(MessageBar::instance().message(), saved);
        QTRY_COMPARE(app.services->launched.size(), 2);
        QTRY_COMPARE(app.find(QStringLiteral("transientMessageBar"))->opacity(), 1.0);
        app.screenshot(QStringLiteral("compare-saved"));
    }

    void saveWithoutADialogExplains()
    {
        AppHarness app;
        QVERIFY(app.start());
        auto services = std::make_shared<NoSaveDialogServices>();
        // Replaces the services for the running app before the click. The checks below must use
        // this object, because app.services isn't the one asked any more.
        NativeServices::install(services);
        pushCompare();
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("CompareScreen")));
        app.click(findIn(app.currentScreen(), QStringLiteral("saveButton")));
        QTRY_COMPARE(MessageBar::instance().message(), CompareActions::kDialogUnavailableMessage);
        // Comparing with the constant alone would let its wording change unnoticed. This literal
        // pins the text the user reads, so a new wording must be entered here too.
        QCOMPARE(MessageBar::instance().message(),
                 QStringLiteral("Saving isn't available here. Your arc is still in the library \u2014 try Open instead."));
        QVERIFY(services->launched.isEmpty());
    }

    void backAndUploadMoreReturn_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addRow("Back") << QStringLiteral("backLink");
        QTest::addRow("Upload more documents") << QStringLiteral("uploadMoreButton");
    }
    void backAndUploadMoreReturn()
    {
        QFETCH(QString, control);
        AppHarness app;
        QVERIFY(app.start());
        pushCompare();
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("CompareScreen")));
        app.click(findIn(app.currentScreen(), control));
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("UploadScreen")));
        // Depth 1 shows that the comparison was closed. Pushing another upload screen on top would
        // also settle on "UploadScreen", but at depth 3.
        QCOMPARE(Navigator::instance().depth(), 1);
    }

    void failureScreen_data() { screens::addWindowSizes(); }
    // Checks the texts and the geometry of the failure screen at each window size. Positions are
    // compared after mapping into a common item, since each item's own coordinates are relative to
    // its parent.
    void failureScreen()
    {
        QFETCH(QSize, window);
        ScriptedHttpServer previews;
        previews.setDefaultResponse(screens::pngResponse());
        QVERIFY(previews.listen());
        const screens::ServiceAddress service(previews.url());
        AppHarness app;
        QVERIFY(app.start(true, window));
        Navigator::instance().showArcFailed(screenArguments::failedFile(QStringLiteral("scan-0042.tiff"), previews.url().toString() + QStringLiteral("/original.png"), QStringLiteral("file-1"), kServiceMessage), nullptr);
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("ArcFailedScreen")));
        QQuickItem* screen = app.currentScreen();
        QCOMPARE(findIn(screen, QStringLiteral("badgeLabel"))->property("text").toString(),
                 QStringLiteral("Could not read file"));
        // The reason sits under the heading's words and above the comparison, all of it shown.
        QQuickItem* reason = findIn(screen, QStringLiteral("failureReason"));
        QQuickItem* label = findIn(screen, QStringLiteral("badgeLabel"));
        QQuickItem* stage = findIn(screen, QStringLiteral("comparisonStage"));
        QVERIFY(reason->isVisible());
        QCOMPARE(reason->property("text").toString(), kServiceMessage);
        // The text property holds the whole string even when the display cuts it short, so the
        // comparison above can't notice missing words.
        QVERIFY(!reason->property("truncated").toBool());
        const QRectF reasonRect = reason->mapRectToItem(screen, QRectF(0, 0, reason->width(), reason->height()));
        const QRectF labelRect = label->mapRectToItem(screen, QRectF(0, 0, label->width(), label->height()));
        QCOMPARE(reasonRect.left(), labelRect.left());
        QVERIFY(reasonRect.top() >= labelRect.bottom());
        // Only the top edge of the mapped rectangle matters here, so its size of 1 by 1 is
        // arbitrary.
        QVERIFY(reasonRect.bottom() <= stage->mapRectToItem(screen, QRectF(0, 0, 1, 1)).top());
        QVERIFY(reasonRect.right() <= screen->width());
        QCOMPARE(findIn(screen, QStringLiteral("titlebarTitle"))->property("text").toString(),
                 QStringLiteral("scan-0042.tiff"));
        QVERIFY(findIn(screen, QStringLiteral("squiggleArrow"))->property("failed").toBool());
        QTRY_VERIFY(findIn(screen, QStringLiteral("sourcePreview"))->property("loaded").toBool());
        // The disc overhangs the page: right edge 40 beyond it, bottom 28 above its bottom.
        QQuickItem* disc = findIn(screen, QStringLiteral("failureDisc"));
        QQuickItem* page = findIn(screen, QStringLiteral("tornPage"));
        const QRectF discRect = disc->mapRectToItem(page, QRectF(0, 0, disc->width(), disc->height()));
        // Measured in the page's own coordinates, so the numbers hold at any window size. With the
        // width of 128 checked below, the disc covers the last 88 of the page's width and sticks
        // out by 40.
        QCOMPARE(discRect.right(), page->width() + 40);
        QCOMPARE(discRect.bottom(), page->height() - 28);
        QCOMPARE(discRect.width(), 128.0);
        QTRY_COMPARE(findIn(screen, QStringLiteral("squiggleArrow"))->property("progress").toDouble(), 1.0);
        app.screenshot(shotName(QStringLiteral("failed"), window));
    }

    // Remove must take the file out of the queue while the failure screen is still open, and must
    // leave other files alone.
    void removeDocRemovesBeforeClosing()
    {
        AppHarness app;
        QVERIFY(app.start());
        // Fetched while the upload screen is current, because its controller owns the queue view
        // needed here; after showArcFailed() currentScreen() is another item.
        auto* dropzone = app.currentScreen()->property("controller").value<FileIntake*>();
        QVERIFY(dropzone);
        UploadQueueCubit* queue = dropzone->queue();
        const QString kept = queue->addFile(QStringLiteral("kept.txt"), QStringLiteral("/tmp/kept.txt"), 10);
        const QString id = queue->addFile(QStringLiteral("broken.txt"), QStringLiteral("/tmp/broken.txt"), 10);
        queue->updateStatus(id, QueuedFileStatus::failed);
        // The id says which queue entry the screen is about and the intake gives it access to the
        // queue. Tests that don't touch the queue pass nullptr instead.
        Navigator::instance().showArcFailed(screenArguments::failedFile(QStringLiteral("broken.txt"), QString(), id), dropzone);
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("ArcFailedScreen")));
        QTRY_VERIFY(findIn(app.currentScreen(), QStringLiteral("filePlaceholder")));

        // Stays -1 if the queue never reports a change. The connection is made after the setup
        // above, so adding the files and marking one as failed aren't recorded.
        int depthWhenRemoved = -1;
        connect(queue, &UploadQueueCubit::stateChanged, this,
                [&depthWhenRemoved] { depthWhenRemoved = Navigator::instance().depth(); });
        app.click(findIn(app.currentScreen(), QStringLiteral("removeButton")));
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("UploadScreen")));
        // Two levels are the upload screen and the failure screen above it. Closing first and
        // removing afterwards would record 1.
        QCOMPARE(depthWhenRemoved, 2);
        QCOMPARE(queue->count(), 1);
        QVERIFY(queue->file(kept).has_value());
        QVERIFY(!queue->file(id).has_value());
    }

    // The counterpart to removal: going back only closes the screen, and the failed file stays in
    // the queue.
    void backOnTheFailureScreenKeepsTheQueue()
    {
        AppHarness app;
        QVERIFY(app.start());
        auto* dropzone = app.currentScreen()->property("controller").value<FileIntake*>();
        UploadQueueCubit* queue = dropzone->queue();
        const QString id = queue->addFile(QStringLiteral("broken.txt"), QStringLiteral("/tmp/broken.txt"), 10);
        queue->updateStatus(id, QueuedFileStatus::failed);
        Navigator::instance().showArcFailed(screenArguments::failedFile(QStringLiteral("broken.txt"), {}, id), dropzone);
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("ArcFailedScreen")));
        // Without a reason the heading stands alone.
        QVERIFY(!findIn(app.currentScreen(), QStringLiteral("failureReason"))->isVisible());
        app.click(findIn(app.currentScreen(), QStringLiteral("backLink")));
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("UploadScreen")));
        QCOMPARE(queue->count(), 1);
    }

private:
    // Opens a comparison without preview addresses for tests that are about the buttons. The id
    // appears in the file name that the save tests expect, so changing it here breaks them.
    void pushCompare()
    {
        Navigator::instance().showCompare(screenArguments::compareEntry(QStringLiteral("notes.md"), m_pdf, QStringLiteral("abc123")));
    }

    // One folder for the whole run, deleted with the test object. Files a test puts here stay for
    // the tests after it unless it removes them.
    QTemporaryDir m_dir;
    // Path of the PDF inside m_dir, set by init() and therefore valid in every test.
    QString m_pdf;
};

QTEST_MAIN(TestResultScreens)
#include "tst_ResultScreens.moc"
