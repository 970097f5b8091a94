/*
 * Pins down the texts a queued file offers: its size label, its type label and the names of its
 * states. The size rows sit on the borders where unit, decimals or rounding change, and
 * sizeLabel() checks that the static function and the member agree.
 */
#include "QueuedFile.h"

#include <QTest>

class TestQueuedFile : public QObject {
    Q_OBJECT

private slots:
    void sizeLabel_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("label");
        QTest::addRow("empty file") << qint64(0) << "0 B";
        QTest::addRow("largest byte count") << qint64(1023) << "1023 B";
        QTest::addRow("one kilobyte") << qint64(1024) << "1.0 KB";
        QTest::addRow("exact half kilobyte rounds away from zero") << qint64(1536) << "1.5 KB";
        // 1280 / 1024 is exactly 1.25, a tie at one decimal; rounding half to even would give 1.2.
        QTest::addRow("1.25 KB rounds up to 1.3") << qint64(1280) << "1.3 KB";
        QTest::addRow("1.75 KB rounds up to 1.8") << qint64(1792) << "1.8 KB";
        // 10239 / 1024 is about 9.999. The decimal is chosen before rounding, so it stays and the
        // label reads 10.0, not 10.
        QTest::addRow("just under ten kilobytes") << qint64(10239) << "10.0 KB";
        QTest::addRow("ten kilobytes lose the decimal") << qint64(10240) << "10 KB";
        QTest::addRow("10.5 KB rounds up to 11") << qint64(10752) << "11 KB";
        // The unit also follows the unrounded size: 1048575 bytes are about 1023.999 KB, which
        // rounds to 1024 KB instead of turning into 1.0 MB.
        QTest::addRow("just under a megabyte") << qint64(1048575) << "1024 KB";
        QTest::addRow("one megabyte") << qint64(1048576) << "1.0 MB";
        QTest::addRow("2.25 MB rounds up to 2.3") << qint64(2359296) << "2.3 MB";
        // Megabytes keep their decimal above ten, unlike kilobytes, and there is no step up to
        // gigabytes.
        QTest::addRow("one gigabyte in megabytes") << qint64(1073741824) << "1024.0 MB";
    }
    void sizeLabel()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, label);
        QCOMPARE(QueuedFile::sizeLabelFor(bytes), label);
        QueuedFile file;
        file.sizeBytes = bytes;
        QCOMPARE(file.sizeLabel(), label);
    }

    void typeLabel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addRow("two dots, capital extension") << "report.final.PDF" << "PDF";
        QTest::addRow("jpeg") << "scan.jpeg" << "JPEG";
        QTest::addRow("lower-case markdown") << "notes.md" << "MD";
        QTest::addRow("no dot") << "README" << "FILE";
        // A dot with nothing after it gives an empty label; FILE is for names without a dot.
        QTest::addRow("ends in a dot") << "draft." << "";
    }
    void typeLabel()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QueuedFile file;
        file.name = name;
        QCOMPARE(file.typeLabel(), label);
    }

    void statusNames()
    {
        QCOMPARE(statusName(QueuedFileStatus::processing), QStringLiteral("processing"));
        QCOMPARE(statusName(QueuedFileStatus::done), QStringLiteral("done"));
        QCOMPARE(statusName(QueuedFileStatus::failed), QStringLiteral("failed"));
    }
};

QTEST_GUILESS_MAIN(TestQueuedFile)
#include "tst_QueuedFile.moc"
