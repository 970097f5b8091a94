/*
 * Checks which picture addresses are accepted for a given service address. Rows pair a service
 * with a candidate address and the expected verdict, and allowed() hands both to
 * PreviewAddress::allowed. In the accepted rows scheme, host and effective port agree with the
 * service, while path and query are free. An accepted address comes back as a QUrl, a refused one
 * as an empty optional.
 */
#include "PreviewAddress.h"

#include <QTest>

class TestPreviewAddress : public QObject {
    Q_OBJECT

private slots:
    void allowed_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        const QString service = QStringLiteral("http://127.0.0.1:8787");
        QTest::addRow("the service's own picture") << service << "http://127.0.0.1:8787/api/v1/previews/a/arced" << true;
        QTest::addRow("with a query") << service << "http://127.0.0.1:8787/p.png?size=2" << true;
        QTest::addRow("host in capitals") << "http://Service.Example" << "http://service.example/p.png" << true;
        // 443 is the default port of https, so spelling it out still names the same service as an
        // address without a port.
        QTest::addRow("default port spelt out") << "https://svc.example" << "https://svc.example:443/p.png" << true;
        QTest::addRow("a local file") << service << "file:///etc/passwd" << false;
        QTest::addRow("a local file on the service's host") << service << "file://127.0.0.1/etc/passwd" << false;
        QTest::addRow("a resource of the app") << service << "qrc:/assets/images/logo_open_book.png" << false;
        QTest::addRow("an image provider") << service << "image://provider/x" << false;
        QTest::addRow("another port") << service << "http://127.0.0.1:8788/p.png" << false;
        QTest::addRow("no port means 80") << service << "http://127.0.0.1/p.png" << false;
        QTest::addRow("another host") << service << "http://192.168.1.9:8787/p.png" << false;
        // Hosts are compared by name, with no lookup: localhost is refused even where it resolves
        // to 127.0.0.1.
        QTest::addRow("localhost is another name") << service << "http://localhost:8787/p.png" << false;
        QTest::addRow("https against an http service") << service << "https://127.0.0.1:8787/p.png" << false;
        QTest::addRow("credentials") << service << "http://user:pw@127.0.0.1:8787/p.png" << false;
        QTest::addRow("a path only") << service << "/api/v1/previews/a/arced" << false;
        QTest::addRow("empty") << service << "" << false;
        QTest::addRow("spaces") << service << "   " << false;
        QTest::addRow("not an address") << service << "http://[::1" << false;
        QTest::addRow("a script") << service << "javascript:alert(1)" << false;
        // Scheme, host and port all agree here, so agreement with the service is not enough: ftp
        // itself is refused.
        QTest::addRow("ftp on the same host") << "ftp://127.0.0.1:8787" << "ftp://127.0.0.1:8787/p.png" << false;
    }
    void allowed()
    {
        QFETCH(QString, service);
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        const std::optional<QUrl> url = PreviewAddress::allowed(address, QUrl(service));
        // QCOMPARE returns from the test on a mismatch, so the dereference below is not reached
        // with an empty optional.
        QCOMPARE(url.has_value(), allowed);
        if (allowed)
            QCOMPARE(*url, QUrl(address));
    }
};

QTEST_GUILESS_MAIN(TestPreviewAddress)
#include "tst_PreviewAddress.moc"
