#include "ArcFolder.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestArcFolder : public QObject {
    Q_OBJECT

private slots:
    void fileNames_data()
    {
        QTest::addColumn<QString>("documentId");
        QTest::addColumn<QString>("fileName");
        QTest::addRow("plain id") << "abc123" << "abc123.pdf";
        QTest::addRow("dashes, underscores and dots") << "doc_1-v2.final" << "doc_1-v2.final.pdf";
        QTest::addRow("unknown") << "unknown" << "unknown.pdf";
        QTest::addRow("a parent step") << "../../escape" << "%2E%2E%2F%2E%2E%2Fescape.pdf";
        QTest::addRow("a dot alone") << "." << "%2E.pdf";
        QTest::addRow("two dots alone") << ".." << "%2E%2E.pdf";
        QTest::addRow("an absolute path") << "/etc/passwd" << "%2Fetc%2Fpasswd.pdf";
        QTest::addRow("a backslash") << "a\\b" << "a%5Cb.pdf";
        QTest::addRow("a percent sign") << "a%2Fb" << "a%252Fb.pdf";
        QTest::addRow("non-ASCII letters") << QString::fromUtf8("é") << "%C3%A9.pdf";
    }
    void fileNames()
    {
        QFETCH(QString, documentId);
        QFETCH(QString, fileName);
        QCOMPARE(ArcFolder::fileNameFor(documentId), fileName);
    }

    void storeWritesInsideTheArcsFolder_data()
    {
        QTest::addColumn<QString>("documentId");
        QTest::addRow("plain id") << "abc123";
        QTest::addRow("a parent step") << "../outside";
        QTest::addRow("an absolute path") << "/tmp/owned";
    }
    void storeWritesInsideTheArcsFolder()
    {
        QFETCH(QString, documentId);
        QTemporaryDir support;
        const ArcFolder arcs(support.path());
        const std::optional<QString> path = QCoro::waitFor(arcs.store(documentId, "%PDF-1.7 body"));
        QVERIFY(path);
        QCOMPARE(QFileInfo(*path).absolutePath(), QDir(support.path()).filePath(QStringLiteral("arcs")));
        QFile file(*path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("%PDF-1.7 body"));
        QCOMPARE(QDir(support.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"arcs"});
    }

    void storeReplacesAnOlderFile()
    {
        QTemporaryDir support;
        const ArcFolder arcs(support.path());
        QCoro::waitFor(arcs.store(QStringLiteral("doc"), "old, longer content"));
        const std::optional<QString> path = QCoro::waitFor(arcs.store(QStringLiteral("doc"), "new"));
        QFile file(*path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("new"));
    }

    void storeFailsQuietly_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("documentId");
        QTest::addRow("arcs is a file") << "file" << "doc";
        QTest::addRow("arcs is read-only") << "read-only" << "doc";
        QTest::addRow("a name too long for the file system") << "" << QString(300, QLatin1Char('a'));
    }
    void storeFailsQuietly()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, documentId);
        QTemporaryDir support;
        const QString arcsPath = QDir(support.path()).filePath(QStringLiteral("arcs"));
        if (blocker == QLatin1String("file")) {
            QFile file(arcsPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (blocker == QLatin1String("read-only")) {
            QVERIFY(QDir().mkpath(arcsPath));
            QFile::setPermissions(arcsPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            QFile probe(QDir(arcsPath).filePath(QStringLiteral("probe")));
            if (probe.open(QIODevice::WriteOnly))
                QSKIP("running as a user who writes everywhere");
        }
        QCOMPARE(QCoro::waitFor(ArcFolder(support.path()).store(documentId, "pdf")), std::nullopt);
        if (blocker == QLatin1String("read-only"))
            QFile::setPermissions(arcsPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(TestArcFolder)
#include "tst_ArcFolder.moc"
