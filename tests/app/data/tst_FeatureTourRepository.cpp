/*
 * Tests the flag that records whether the feature tour was seen, from the JSON text on disk to the
 * answer of hasSeen(). Reading is strict and forgiving at once: just an object whose seen member
 * is the JSON value true counts, and anything else, a missing or unreadable file included, means
 * not seen. Writing replaces the whole file and reports failure as false. The last test goes
 * through the shared instance, so it points the data directory to a temporary folder first.
 */
#include "FeatureTourRepository.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestFeatureTourRepository : public QObject {
    Q_OBJECT

    static void write(const QString& path, const QByteArray& content)
    {
        // A failed QVERIFY here marks the test as failed but returns from this helper only.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

private slots:
    void readingRules_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("seen");
        QTest::addRow("seen true") << QByteArray(R"({"seen":true})") << true;
        QTest::addRow("seen true with spaces") << QByteArray("{ \"seen\" : true }\n") << true;
        QTest::addRow("seen true among other members") << QByteArray(R"({"seen":true,"step":3,"x":null})") << true;
        QTest::addRow("seen false") << QByteArray(R"({"seen":false})") << false;
        // No conversion takes place: the text "true" and the number 1 in the next row both count
        // as not seen.
        QTest::addRow("seen as text") << QByteArray(R"({"seen":"true"})") << false;
        QTest::addRow("seen as number") << QByteArray(R"({"seen":1})") << false;
        QTest::addRow("seen null") << QByteArray(R"({"seen":null})") << false;
        QTest::addRow("no seen member") << QByteArray(R"({"done":true})") << false;
        QTest::addRow("empty object") << QByteArray("{}") << false;
        QTest::addRow("empty array") << QByteArray("[]") << false;
        // The flag is looked for in the outermost value only, not inside an array.
        QTest::addRow("array holding the object") << QByteArray(R"([{"seen":true}])") << false;
        QTest::addRow("bare true") << QByteArray("true") << false;
        QTest::addRow("not JSON") << QByteArray("seen") << false;
        QTest::addRow("cut short") << QByteArray(R"({"seen":tr)") << false;
        QTest::addRow("empty file") << QByteArray() << false;
    }
    void readingRules()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, seen);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("feature_tour.json"));
        write(path, content);
        FeatureTourRepository repository(path);
        QCOMPARE(QCoro::waitFor(repository.hasSeen()), seen);
    }

    void missingFileIsNotSeen()
    {
        QTemporaryDir dir;
        FeatureTourRepository repository(dir.filePath(QStringLiteral("feature_tour.json")));
        QCOMPARE(QCoro::waitFor(repository.hasSeen()), false);
    }

    void unreadableFileIsNotSeen()
    {
        // A directory in the file's place cannot be read as a file.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("feature_tour.json"));
        // Unlike removed permissions, a directory in this place stops the read even for a user who
        // may read all files.
        QVERIFY(QDir().mkdir(path));
        FeatureTourRepository repository(path);
        QCOMPARE(QCoro::waitFor(repository.hasSeen()), false);
    }

    void markSeenWritesTheExactFlag()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("feature_tour.json"));
        // The old content holds an extra member, so the exact comparison below shows that
        // markSeen() replaces the file and does not merge into it.
        write(path, R"({"seen":false,"leftover":"from an older version"})");
        FeatureTourRepository repository(path);
        QVERIFY(QCoro::waitFor(repository.markSeen()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray(R"({"seen":true})"));
        QCOMPARE(QCoro::waitFor(repository.hasSeen()), true);
    }

    void failedWriteIsReportedNotThrown()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("feature_tour.json"));
        // The directory blocks the write as well, so markSeen() has to answer false without an
        // exception leaving the task.
        QVERIFY(QDir().mkdir(path));
        FeatureTourRepository repository(path);
        QCOMPARE(QCoro::waitFor(repository.markSeen()), false);
        QCOMPARE(QCoro::waitFor(repository.hasSeen()), false);
    }

    void sharedStoreUsesTheSupportDirectory()
    {
        QTemporaryDir home;
        // The variable and both names make up the path of the data directory, so they are set
        // before the first use of instance() in this program.
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        QCoreApplication::setOrganizationName(QStringLiteral("Larkmoor"));
        QCoreApplication::setApplicationName(QStringLiteral("Zivo"));
        QCOMPARE(QCoro::waitFor(FeatureTourRepository::instance().hasSeen()), false);
        QVERIFY(QCoro::waitFor(FeatureTourRepository::instance().markSeen()));
        QVERIFY(QFile::exists(home.filePath(QStringLiteral("Larkmoor/Zivo/feature_tour.json"))));
        QCOMPARE(QCoro::waitFor(FeatureTourRepository::instance().hasSeen()), true);
    }
};

QTEST_GUILESS_MAIN(TestFeatureTourRepository)
#include "tst_FeatureTourRepository.moc"
