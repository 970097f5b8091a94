#include "DataDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

void write(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("part of an upload");
}

} // namespace

/// Services sharing one data folder keep each other's uploads; what a dead one left goes.
class TestDataDirectory : public QObject {
    Q_OBJECT

private slots:
    void uploadsOfARunningServiceSurviveAnotherServicesStart()
    {
        QTemporaryDir root;
        auto first = std::make_unique<DataDirectory>(root.path());
        QVERIFY(first->prepare());
        const QString upload = first->uploadPath(DataDirectory::newId());
        const QString result = first->resultPath(DataDirectory::newId());
        write(upload);
        write(result);

        DataDirectory second(root.path());
        QVERIFY(second.prepare());
        QCOMPARE(second.removeUploads(), 0);
        QVERIFY(QFile::exists(upload));
        QVERIFY(QFile::exists(result));

        // The first service ends (its lock goes with it, as with a kill):
        // what it left is now nobody's.
        first.reset();
        QCOMPARE(second.removeUploads(), 2);
        QVERIFY(!QFile::exists(upload));
        QVERIFY(!QFile::exists(result));
    }

    void uploadsWithoutALivingOwnerAreRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("from a version without owners") << QStringLiteral("0123456789abcdef0123456789abcdef.upload");
        QTest::addRow("from an owner without a lock file") << QStringLiteral("aaaaaaaaaaaa-0123.upload");
    }
    void uploadsWithoutALivingOwnerAreRemoved()
    {
        QFETCH(QString, name);
        QTemporaryDir root;
        DataDirectory service(root.path());
        QVERIFY(service.prepare());
        const QString left = root.filePath(QStringLiteral("uploads/") + name);
        write(left);
        const QString own = service.uploadPath(DataDirectory::newId());
        write(own);
        QCOMPARE(service.removeUploads(), 1);
        QVERIFY(!QFile::exists(left));
        QVERIFY(QFile::exists(own));
    }
};

QTEST_GUILESS_MAIN(TestDataDirectory)
#include "tst_DataDirectory.moc"
