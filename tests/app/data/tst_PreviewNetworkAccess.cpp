/*
 * Fetches through PreviewNetworkAccess with two local HTTP servers, one playing the service and
 * one a foreign host. Rows state the scripted answer, whether a picture should arrive and how many
 * requests the service should see. The foreign server must see no connection in any row.
 */
#include "ArcApiClient.h"
#include "PreviewNetworkAccess.h"
#include "ScriptedHttpServer.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

class TestPreviewNetworkAccess : public QObject {
    Q_OBJECT

private slots:
    void fetches_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<int>("serviceRequests");
        QTest::addRow("the service's picture") << "SERVICE/p.png" << 200 << qint64(100) << true << 1;
        QTest::addRow("another port") << "OTHER/p.png" << 200 << qint64(100) << false << 0;
        QTest::addRow("a redirect elsewhere") << "SERVICE/moved.png" << 302 << qint64(0) << false << 1;
        // The service is asked and answers 200, but the body is 1024 bytes past the limit, so the
        // reply must not count as a picture.
        QTest::addRow("a picture over the limit")
            << "SERVICE/p.png" << 200 << ArcApiClient::kPreviewLimit + 1024 << false << 1;
    }
    void fetches()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(qint64, size);
        QFETCH(bool, delivered);
        QFETCH(int, serviceRequests);
        ScriptedHttpServer other;
        other.setDefaultResponse({200, "OK", {}, "elsewhere", 0, 0, false});
        QVERIFY(other.listen());
        ScriptedHttpServer service;
        QVERIFY(service.listen());
        // Location goes out with status 200 too, where it does not redirect. With 302 it points at
        // the other server, so following it would show in that server's connection count.
        service.enqueue({status, "Status", {{"Location", other.url().toString().toUtf8() + "/p.png"}},
                         QByteArray(size, 'p'), 0, 0, false});
        // Rows carry placeholders because the servers' addresses are known only once they listen.
        path.replace(QStringLiteral("SERVICE"), service.url().toString());
        path.replace(QStringLiteral("OTHER"), other.url().toString());

        const QUrl serviceUrl = service.url();
        PreviewNetworkAccess network([serviceUrl] { return serviceUrl; });
        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(path)));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // A refused address must also end in finished(), or the wait runs out after ten seconds.
        QVERIFY(finished.wait(10000));
        // Qt Quick's loader asks for a redirect's target itself: there is none to ask for.
        QVERIFY(!reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid());
        // The status is checked as well, since a redirect that is not followed can finish without
        // a network error.
        const bool gotPicture = reply->error() == QNetworkReply::NoError
                                && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
        QCOMPARE(gotPicture, delivered);
        QCOMPARE(service.requests().size(), serviceRequests);
        QCOMPARE(other.connectionCount(), 0);
        reply->deleteLater();
    }
};

QTEST_GUILESS_MAIN(TestPreviewNetworkAccess)
#include "tst_PreviewNetworkAccess.moc"
