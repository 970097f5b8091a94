/*
 * Checks the update banner against a local HTTP server that gives prepared answers. Some tests
 * load the QML banner and look at what is visible; others drive UpdateBannerState directly, where
 * timing or repeated checks matter. In both cases a check asks the server, compares the answer
 * with the running version, and ends with checkFinished. Fake native services supply that version
 * and record the addresses opened. A check starts as soon as the banner is loaded or start() is
 * called, so answers are queued before that.
 */
#include "AppEntry.h"
#include "FakeNativeServices.h"
#include "ItemSearch.h"
#include "Screenshot.h"
#include "ScriptedHttpServer.h"
#include "UpdateBannerState.h"

#include <QAccessible>
#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The content type is JSON whatever the body, even for an empty one. A test that needs a slow
// answer sets delayBeforeHeadersMs on the result.
ScriptedResponse answer(int status, const QByteArray& body)
{
    return {status, "Scripted", {{"Content-Type", "application/json"}}, body, 0, 0, false};
}

// One step above the 1.2.3 that initTestCase() sets as the running version.
const QByteArray kNewer = "{\"version\":\"1.2.4\",\"url\":\"https://larkmoor.example/download\"}";

} // namespace

class TestUpdateBanner : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeNativeServices> m_services = std::make_shared<FakeNativeServices>();

    // The banner alone at the top of a window, checking against server. Its
    // first check is under way but cannot end before the event loop runs.
    std::unique_ptr<QQuickView> makeBanner(const ScriptedHttpServer& server)
    {
        auto view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(900, 120);
        // Has to come before setSource(), because the banner starts its first check while it is
        // being created and needs the address by then.
        view->setInitialProperties({{QStringLiteral("baseUrl"), server.url()}});
        view->setSource(QUrl(QStringLiteral("qrc:/Larkmoor/Zivo/widgets/UpdateBanner.qml")));
        // Null tells the caller that the QML did not load; each test verifies the pointer before
        // using it.
        if (view->status() != QQuickView::Ready)
            return nullptr;
        return view;
    }

    // Kept apart from makeBanner() because waiting for exposure runs the event loop, and a test
    // may need to attach a spy before that.
    static bool show(QQuickView& view)
    {
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }

    // Reads the state object from the banner's own property. The result is null if the property
    // holds something else.
    static UpdateBannerState* stateOf(QQuickView& view)
    {
        return view.rootObject()->property("notice").value<UpdateBannerState*>();
    }

private slots:
    void initTestCase()
    {
        AppEntry::configureApplication();
        // The pointer is shared, so the tests can still change the fake and read it after it is
        // installed.
        NativeServices::install(m_services);
        m_services->version.version = QStringLiteral("1.2.3");
    }
    // Runs before every test and data row, so launched holds only what the current one opened.
    void init() { m_services->launched.clear(); }

    void newerVersionShowsAndDownloadOpensTheAddress()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.enqueue(answer(200, kNewer));
        auto view = makeBanner(server);
        QVERIFY(view);
        QVERIFY(show(*view));
        QQuickItem* banner = view->rootObject();
        QTRY_VERIFY(banner->isVisible());
        QCOMPARE(banner->implicitHeight(), 44.0);
        // A single request: showing the banner did not cause a second check.
        QCOMPARE(server.requests().size(), 1);

        saveScreenshot(*view, QStringLiteral("update-banner"));
        // A screen reader reads what the banner says, not only its buttons.
        QAccessibleInterface* text = QAccessible::queryAccessibleInterface(findItem(banner, QStringLiteral("updateBannerText")));
        QVERIFY(text);
        QCOMPARE(text->role(), QAccessible::Paragraph);
        QCOMPARE(text->text(QAccessible::Name), QStringLiteral("A new version of Larkmoor is available."));

        QQuickItem* download = findItem(banner, QStringLiteral("updateDownload"));
        QVERIFY(download);
        QTest::mouseClick(view.get(), Qt::LeftButton, {},
                          download->mapToScene(QPointF(download->width() / 2, download->height() / 2)).toPoint());
        // Comparing the whole list also catches an address that is opened twice.
        QTRY_COMPARE(m_services->launched, QList<QUrl>({QUrl(QStringLiteral("https://larkmoor.example/download"))}));
        // Downloading does not dismiss the banner.
        QVERIFY(banner->isVisible());
    }

    void quietAnswersShowNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addRow("no content") << 204 << QByteArray();
        // The body announces a newer version, so only the status can keep the banner hidden.
        QTest::addRow("server error") << 500 << kNewer;
        QTest::addRow("same version") << 200 << QByteArray("{\"version\":\"1.2.3\",\"url\":\"https://larkmoor.example/\"}");
        // 2.0.0 is newer than 1.2.3, so here only the scheme of the address can be the reason for
        // silence.
        QTest::addRow("address not on the web") << 200 << QByteArray("{\"version\":\"2.0.0\",\"url\":\"file:///etc/passwd\"}");
    }
    void quietAnswersShowNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.enqueue(answer(status, body));
        // Quiet also means that nothing is logged: any warning fails the row. Set before the
        // banner is loaded, so loading it is covered too.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        auto view = makeBanner(server);
        QVERIFY(view);
        // Attached before show() runs the event loop, so the end of the first check can't be
        // missed.
        QSignalSpy finished(stateOf(*view), &UpdateBannerState::checkFinished);
        QVERIFY(show(*view));
        // The check may already have ended inside show(). wait() reacts only to a new signal and
        // would then time out, so the count is looked at first.
        QVERIFY(finished.size() == 1 || finished.wait());
        QVERIFY(!view->rootObject()->isVisible());
        // A hidden banner takes no room in the layout.
        QCOMPARE(view->rootObject()->implicitHeight(), 0.0);
        QVERIFY(m_services->launched.isEmpty());
    }

    void timeOutShowsNothingAndLogs()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        ScriptedResponse slow = answer(200, kNewer);
        // The answer needs 3000 ms and the check gives up after 250, so the time-out comes first
        // by a wide margin.
        slow.delayBeforeHeadersMs = 3000;
        server.enqueue(slow);
        UpdateBannerState state(UpdateCheck(server.url(), 250ms), UpdateBannerState::kInterval);
        QSignalSpy finished(&state, &UpdateBannerState::checkFinished);
        // Must precede start(). It also fails the test if the warning never comes, so it checks
        // the logging as well.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^update check failed: .*250 ms")));
        state.start();
        QVERIFY(finished.wait());
        QVERIFY(!state.shown());
    }

    void dismissIsFinal()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        // A default response answers any number of requests, and this test makes two.
        server.setDefaultResponse(answer(200, kNewer));
        auto view = makeBanner(server);
        QVERIFY(view);
        QVERIFY(show(*view));
        QQuickItem* banner = view->rootObject();
        QTRY_VERIFY(banner->isVisible());

        QQuickItem* close = findItem(banner, QStringLiteral("updateDismiss"));
        QVERIFY(close);
        QTest::mouseClick(view.get(), Qt::LeftButton, {},
                          close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
        QTRY_VERIFY(!banner->isVisible());
        QCOMPARE(banner->implicitHeight(), 0.0);

        // The next periodic check finds the update again; the banner stays hidden.
        UpdateBannerState* state = stateOf(*view);
        // Created after the first check has shown the banner, to wait for the one started below.
        QSignalSpy finished(state, &UpdateBannerState::checkFinished);
        // Called directly, so the test need not sit through kInterval.
        state->check();
        QVERIFY(finished.wait());
        // The second request shows that the check really asked the server, so the hidden banner is
        // not just the result of a skipped check.
        QCOMPARE(server.requests().size(), 2);
        QVERIFY(!banner->isVisible());
    }

    void laterEmptyAnswerKeepsTheAddress()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        // Answers are given in the order they are queued: the first check finds the update, the
        // second gets an empty 204.
        server.enqueue(answer(200, kNewer));
        server.enqueue(answer(204, {}));
        UpdateBannerState state(UpdateCheck(server.url()), UpdateBannerState::kInterval);
        QSignalSpy finished(&state, &UpdateBannerState::checkFinished);
        state.start();
        QVERIFY(finished.wait());
        QVERIFY(state.shown());
        state.check();
        // Each wait() needs a new signal, so this one can't be satisfied by the first check.
        QVERIFY(finished.wait());
        QVERIFY(state.shown());
        QCOMPARE(state.downloadUrl(), QUrl(QStringLiteral("https://larkmoor.example/download")));
    }

    void checksRepeatOnTheTimer()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.setDefaultResponse(answer(204, {}));
        UpdateBannerState state(UpdateCheck(server.url()), 100ms);
        QSignalSpy finished(&state, &UpdateBannerState::checkFinished);
        state.start();
        // The first check comes from start() and the other two from the timer, after about 200 ms
        // in all.
        QTRY_VERIFY(finished.size() >= 3);
    }

    void checkEndingAfterRemovalIsIgnored()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        ScriptedResponse slow = answer(200, kNewer);
        slow.delayBeforeHeadersMs = 200;
        server.enqueue(slow);
        // Held by pointer so that it can be destroyed in the middle of its check.
        auto state = std::make_unique<UpdateBannerState>(UpdateCheck(server.url()), UpdateBannerState::kInterval);
        state->start();
        // Waits until the request has reached the server; otherwise the state might be destroyed
        // before there is an answer to ignore.
        QTRY_COMPARE(server.requests().size(), 1);
        state.reset();
        // A witness asked later and answered later: once it is done, the removed banner's answer has arrived too.
        ScriptedResponse slower = slow;
        // 400 ms from a later start ends after the first answer's 200 ms, which gives the order
        // the test relies on.
        slower.delayBeforeHeadersMs = 400;
        server.enqueue(slower);
        UpdateBannerState witness(UpdateCheck(server.url()), UpdateBannerState::kInterval);
        QSignalSpy finished(&witness, &UpdateBannerState::checkFinished);
        witness.start();
        QVERIFY(finished.wait());
        // The same body does show an update here, so the ignored answer was one that could have
        // had an effect.
        QVERIFY(witness.shown());
        QVERIFY(m_services->launched.isEmpty());
    }
};

QTEST_MAIN(TestUpdateBanner)
#include "tst_UpdateBanner.moc"
