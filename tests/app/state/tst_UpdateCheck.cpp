/*
 * Runs the update check against scripted local HTTP servers and checks the address it returns, the
 * request it sends and whether it logs. The app's own version comes from a fake services object
 * installed once for the class, so each test sets that version before its check. An address comes
 * back only for a newer, well-formed version with a web address. Other outcomes return nothing,
 * some quietly and some with a warning starting "update check failed".
 */
#include "FakeNativeServices.h"
#include "LimitedBody.h"
#include "ScriptedHttpServer.h"
#include "UpdateCheck.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Builds a complete answer with no delays. The fields are filled by position, so they must follow
// the order in which ScriptedResponse declares them. Tests that need a delay set it by name on the
// result.
ScriptedResponse json(const QByteArray& body, int status = 200)
{
    return {status, status == 200 ? "OK" : "Other", {{"Content-Type", "application/json"}}, body, 0, 0, false};
}

} // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeNativeServices> m_services = std::make_shared<FakeNativeServices>();

private slots:
    // Runs once before the tests. The object stays shared with m_services, so a version set there
    // later is what the check sees.
    void initTestCase() { NativeServices::install(m_services); }

    // An empty QUrl in "expected" stands for no address. "logs" separates answers that are
    // malformed, which warn, from those that merely offer nothing, which stay quiet: not newer, no
    // usable address, or a status other than 200.
    void answers_data()
    {
        QTest::addColumn<QString>("ownVersion");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QUrl>("expected");
        QTest::addColumn<bool>("logs");

        const QUrl download(QStringLiteral("https://larkmoor.example/download/zivo-1.2.4.deb"));
        // Bodies are wrapped in QByteArray because a bare literal would be stored as a QString and
        // not match the column's type.
        QTest::addRow("newer patch with an address")
            << "1.2.3" << QByteArray("{\"version\":\"1.2.4\",\"url\":\"https://larkmoor.example/download/zivo-1.2.4.deb\"}") << 200
            << download << false;
        QTest::addRow("newer with other members")
            << "1.2.3"
            << QByteArray("{\"notes\":\"faster\",\"version\":\"1.2.4\",\"url\":\"https://larkmoor.example/download/zivo-1.2.4.deb\"}") << 200
            << download << false;
        QTest::addRow("http address") << "1.2.3" << QByteArray("{\"version\":\"1.3.0\",\"url\":\"http://larkmoor.example/z\"}") << 200
                                      << QUrl(QStringLiteral("http://larkmoor.example/z")) << false;
        QTest::addRow("same version") << "1.2.3" << QByteArray("{\"version\":\"1.2.3\",\"url\":\"https://larkmoor.example/\"}") << 200
                                      << QUrl() << false;
        QTest::addRow("published pre-release is lower")
            << "1.2.3" << QByteArray("{\"version\":\"1.2.3-beta.1\",\"url\":\"https://larkmoor.example/\"}") << 200 << QUrl() << false;
        // Relies on the version order counting a build: 1.2.3+5 is above 1.2.3.
        QTest::addRow("published build counts as higher")
            << "1.2.3" << QByteArray("{\"version\":\"1.2.3+5\",\"url\":\"https://larkmoor.example/b5\"}") << 200
            << QUrl(QStringLiteral("https://larkmoor.example/b5")) << false;
        QTest::addRow("numeric comparison") << "1.9.9"
                                            << QByteArray("{\"version\":\"1.10.0\",\"url\":\"https://larkmoor.example/\"}") << 200
                                            << QUrl(QStringLiteral("https://larkmoor.example/")) << false;
        QTest::addRow("older published") << "2.0.0" << QByteArray("{\"version\":\"1.10.0\",\"url\":\"https://larkmoor.example/\"}") << 200
                                         << QUrl() << false;
        // The fault is in the app's own version here: 1.2 does not parse, so nothing can be
        // compared even though the answer is fine.
        QTest::addRow("own version with two numbers")
            << "1.2" << QByteArray("{\"version\":\"1.3.0\",\"url\":\"https://larkmoor.example/\"}") << 200 << QUrl() << true;
        QTest::addRow("leading v") << "1.2.3" << QByteArray("{\"version\":\"v1.3.0\",\"url\":\"https://larkmoor.example/\"}") << 200
                                   << QUrl() << true;
        QTest::addRow("leading space") << "1.2.3" << QByteArray("{\"version\":\" 1.3.0\",\"url\":\"https://larkmoor.example/\"}") << 200
                                       << QUrl() << true;
        // A missing or null address is a valid answer with nothing to offer, hence quiet; a number
        // in its place, two rows below, is a malformed one.
        QTest::addRow("no url member") << "1.2.3" << QByteArray(R"({"version":"1.3.0"})") << 200 << QUrl() << false;
        QTest::addRow("url null") << "1.2.3" << QByteArray(R"({"version":"1.3.0","url":null})") << 200 << QUrl() << false;
        QTest::addRow("url a number") << "1.2.3" << QByteArray(R"({"version":"1.3.0","url":42})") << 200 << QUrl() << true;
        // A text that is no http or https address is dropped, so a file path or a script never
        // reaches the caller.
        QTest::addRow("url not a web address")
            << "1.2.3" << QByteArray("{\"version\":\"1.3.0\",\"url\":\"file:///usr/bin/xterm\"}") << 200 << QUrl() << false;
        QTest::addRow("url a script") << "1.2.3" << QByteArray("{\"version\":\"1.3.0\",\"url\":\"javascript:alert(1)\"}") << 200
                                      << QUrl() << false;
        QTest::addRow("url empty text") << "1.2.3" << QByteArray(R"({"version":"1.3.0","url":""})") << 200 << QUrl() << false;
        QTest::addRow("version missing") << "1.2.3" << QByteArray("{\"url\":\"https://larkmoor.example/\"}") << 200 << QUrl()
                                         << true;
        QTest::addRow("version a number") << "1.2.3" << QByteArray("{\"version\":2,\"url\":\"https://larkmoor.example/\"}") << 200
                                          << QUrl() << true;
        QTest::addRow("body not JSON") << "1.2.3" << QByteArray("<html>maintenance</html>") << 200 << QUrl() << true;
        QTest::addRow("body an array") << "1.2.3" << QByteArray(R"(["1.3.0"])") << 200 << QUrl() << true;
        QTest::addRow("status 204") << "1.2.3" << QByteArray() << 204 << QUrl() << false;
        // The body offers a newer version on purpose: with this status it must not be used.
        QTest::addRow("status 500") << "1.2.3" << QByteArray("{\"version\":\"9.0.0\",\"url\":\"https://x.example/\"}") << 500
                                    << QUrl() << false;
        QTest::addRow("status 404") << "1.2.3" << QByteArray() << 404 << QUrl() << false;
    }
    void answers()
    {
        QFETCH(QString, ownVersion);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QUrl, expected);
        QFETCH(bool, logs);

        m_services->version.version = ownVersion;
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.enqueue(json(body, status));
        if (logs)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^update check failed: .+")));
        else
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

        // The temporary UpdateCheck lives until waitFor returns, as both are in one expression.
        // Keeping the task in a variable first would destroy the check before the answer arrived.
        const std::optional<QUrl> address = QCoro::waitFor(UpdateCheck(server.url()).checkForUpdate());
        QCOMPARE(address.value_or(QUrl()), expected);
        // Every row makes exactly one request, including the one whose own version is malformed.
        // The size check also guards the calls to first() below.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().method, QByteArray("GET"));
        QCOMPARE(server.requests().first().path, QByteArray("/api/v1/app/latest"));
    }

    void baseAddressWithTrailingSlash()
    {
        m_services->version.version = QStringLiteral("1.2.3");
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.enqueue(json(R"({"version":"1.2.3"})"));
        QCoro::waitFor(UpdateCheck(QUrl(server.url().toString() + u'/')).checkForUpdate());
        QCOMPARE(server.requests().size(), 1);
        // Plain joining would ask for //api/v1/app/latest. The answer does not matter here, only
        // the path.
        QCOMPARE(server.requests().first().path, QByteArray("/api/v1/app/latest"));
    }

    void slowAnswerTimesOut()
    {
        m_services->version.version = QStringLiteral("1.2.3");
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        ScriptedResponse slow = json("{\"version\":\"1.3.0\",\"url\":\"https://larkmoor.example/\"}");
        // Ten times the 300 ms limit given to the check. The answer offers a newer version, so
        // waiting for it would return an address and fail the test.
        slow.delayBeforeHeadersMs = 3000;
        server.enqueue(slow);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^update check failed: no complete answer within 300 ms")));
        const auto address = QCoro::waitFor(UpdateCheck(server.url(), 300ms).checkForUpdate());
        QVERIFY(!address);
    }

    void bodyTrickleIsLimitedToo()
    {
        // Headers arrive at once, the body never completes in time: the limit covers the whole answer.
        m_services->version.version = QStringLiteral("1.2.3");
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        ScriptedResponse slow = json("{\"version\":\"1.3.0\",\"url\":\"https://larkmoor.example/\"}");
        // A limit that ended with the headers would let this body arrive after 3 s and return its
        // address.
        slow.delayBeforeBodyMs = 3000;
        server.enqueue(slow);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^update check failed: ")));
        QVERIFY(!QCoro::waitFor(UpdateCheck(server.url(), 300ms).checkForUpdate()));
    }

    void redirectIsNotFollowed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addRow("302 Found") << 302;
        QTest::addRow("301 Moved Permanently") << 301;
        QTest::addRow("307 Temporary Redirect") << 307;
        QTest::addRow("308 Permanent Redirect") << 308;
    }
    void redirectIsNotFollowed()
    {
        QFETCH(int, status);
        m_services->version.version = QStringLiteral("1.2.3");
        ScriptedHttpServer elsewhere;
        QVERIFY(elsewhere.listen());
        // The redirect's target would answer with a much newer version, so following it would show
        // in the result as well as in the counts below.
        elsewhere.setDefaultResponse(json("{\"version\":\"9.0.0\",\"url\":\"https://elsewhere.example/\"}"));
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.enqueue({status, "Moved", {{"Location", elsewhere.url().toString().toUtf8() + "/api/v1/app/latest"}},
                        QByteArray(), 0, 0, false});
        // A redirect counts as "no update" and not as a failure, so it must not log.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

        const auto address = QCoro::waitFor(UpdateCheck(server.url()).checkForUpdate());
        QVERIFY(!address);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(elsewhere.requests().size(), 0);
        // Stricter than the request count: not even a connection to the other server may be
        // opened.
        QCOMPARE(elsewhere.connectionCount(), 0);
    }

    void answerOverTheLimitFails()
    {
        // A newer version padded past the limit: read whole it would show a banner.
        m_services->version.version = QStringLiteral("1.2.3");
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        // The padding alone is as long as the limit, so the JSON around it takes the body over.
        // Spaces before the closing brace are legal JSON, so size is the only thing wrong with it.
        const QByteArray padding(LimitedBody::kAnswerLimit, ' ');
        server.enqueue(json("{\"version\":\"1.3.0\",\"url\":\"https://larkmoor.example/\"" + padding + "}"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^update check failed: the answer is larger than 256 KB")));
        QVERIFY(!QCoro::waitFor(UpdateCheck(server.url()).checkForUpdate()));

        // Just under the limit it is read as before.
        server.enqueue(json("{\"version\":\"1.3.0\",\"url\":\"https://larkmoor.example/\"" + padding.left(1024) + "}"));
        // The same body with 1024 spaces is accepted, which shows that the padding itself did not
        // cause the failure above.
        QCOMPARE(QCoro::waitFor(UpdateCheck(server.url()).checkForUpdate()),
                 std::optional<QUrl>(QUrl(QStringLiteral("https://larkmoor.example/"))));
    }

    void unreachableServiceLogs()
    {
        m_services->version.version = QStringLiteral("1.2.3");
        quint16 port = 0;
        {
            // Listening briefly yields a port number that was free. The server is gone at the end
            // of the scope, so the check finds nobody listening there.
            ScriptedHttpServer closed;
            QVERIFY(closed.listen());
            port = closed.port();
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^update check failed: .+")));
        const auto address =
            QCoro::waitFor(UpdateCheck(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port))).checkForUpdate());
        QVERIFY(!address);
    }
};

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_UpdateCheck.moc"
