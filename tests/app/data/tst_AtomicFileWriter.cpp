/*
 * Checks that a write either replaces a file completely or leaves its old bytes in place, using a
 * small real file system that is filled up. The first tests call the writer directly; the last one
 * runs three stores through storeWrites and expects the same of each. The full-disk tests depend
 * on their order: old content goes in, the disk is filled, a write fails, the space is released,
 * and the same write succeeds. That last success shows that the missing space was what made the
 * earlier write fail.
 */
#include "AtomicFileWriter.h"
#include "FeatureTourRepository.h"
#include "LocalSettingsRepository.h"
#include "SetupRecord.h"
#include "SmallFilesystem.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened yields a marker text, so a comparison cannot mistake it for an
// empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

/// What each store writes, run through the store itself; true when it says it wrote.
bool storeWrites(const QString& store, const QString& directory)
{
    // save() answers with an Outcome where the other two stores answer with a bool, so it is
    // reduced to one here.
    if (store == QLatin1String("settings.json"))
        return QCoro::waitFor(LocalSettingsRepository(directory).save(ReadingSettings::defaults().copyWith(900.0))) ==
               AtomicFileWriter::Outcome::written;
    if (store == QLatin1String("setup.json"))
        return QCoro::waitFor(SetupRecord(directory).markComplete());
    // Any other name ends up here. This store takes the path of the file, the two above only its
    // directory.
    return QCoro::waitFor(FeatureTourRepository(QDir(directory).filePath(store)).markSeen());
}

} // namespace

class TestAtomicFileWriter : public QObject {
    Q_OBJECT

private slots:
    void replacesTheWholeFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.json"));
        // The old content is 502 bytes and the new one 7, so overwriting in place without
        // truncating would leave a tail behind.
        QVERIFY(writeFile(path, QByteArray(500, ' ') + "{}"));
        QCOMPARE(AtomicFileWriter::write(path, "{\"a\":1}"), AtomicFileWriter::Outcome::written);
        QCOMPARE(readFile(path), QByteArray("{\"a\":1}"));
        // QDir::Hidden lists dot files too, so a leftover temporary file would show up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("data.json")});
    }

    void createsTheMissingFolder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("one/two/data.json"));
        QCOMPARE(AtomicFileWriter::write(path, "{}"), AtomicFileWriter::Outcome::written);
        QCOMPARE(readFile(path), QByteArray("{}"));
    }

    void aFullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addRow("a few bytes, held in Qt's buffer until the flush") << qsizetype(17);
        QTest::addRow("more than Qt's buffer") << qsizetype(64 * 1024);
    }
    void aFullDiskKeepsTheOldFile()
    {
        QFETCH(qsizetype, size);
        SmallFilesystem disk;
        if (!disk.isMounted())
            QSKIP(qPrintable(QStringLiteral("no small file system to fill: ") + disk.reason()));
        const QString path = QDir(disk.path()).filePath(QStringLiteral("data.json"));
        QCOMPARE(AtomicFileWriter::write(path, "{\"old\":true}"), AtomicFileWriter::Outcome::written);
        QVERIFY(disk.fill());

        QCOMPARE(AtomicFileWriter::write(path, QByteArray(size, 'n')), AtomicFileWriter::Outcome::diskFull);
        QCOMPARE(readFile(path), QByteArray("{\"old\":true}"));
        // No temporary file is left to take the space.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral(".filler"), QStringLiteral("data.json")}));

        disk.release();
        QCOMPARE(AtomicFileWriter::write(path, QByteArray(size, 'n')), AtomicFileWriter::Outcome::written);
        QCOMPARE(readFile(path), QByteArray(size, 'n'));
    }

    void everyStoreKeepsItsOldFileOnAFullDisk_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addRow("settings") << QStringLiteral("settings.json");
        QTest::addRow("set-up record") << QStringLiteral("setup.json");
        QTest::addRow("feature tour") << QStringLiteral("feature_tour.json");
    }
    void everyStoreKeepsItsOldFileOnAFullDisk()
    {
        QFETCH(QString, store);
        SmallFilesystem disk;
        if (!disk.isMounted())
            QSKIP(qPrintable(QStringLiteral("no small file system to fill: ") + disk.reason()));
        const QString path = QDir(disk.path()).filePath(store);
        // Written directly, not through the store, so the old bytes differ from what the store
        // produces.
        const QByteArray old = R"({"from":"an earlier run"})";
        QVERIFY(writeFile(path, old));
        QVERIFY(disk.fill());

        QVERIFY2(!storeWrites(store, disk.path()), "a write that ran out of space reports success");
        QCOMPARE(readFile(path), old);

        disk.release();
        QVERIFY(storeWrites(store, disk.path()));
        // Each store has its own format, so the test asks only that the content changed.
        QVERIFY(readFile(path) != old);
    }
};

QTEST_GUILESS_MAIN(TestAtomicFileWriter)
#include "tst_AtomicFileWriter.moc"
