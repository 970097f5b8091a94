/*
 * Compares a file's size and SHA-256 digest with values computed independently, through both the
 * awaited call and the direct one. Input that gives no content, whether missing, a folder, locked
 * or empty, has to produce size 0 and no digest. The digest belongs to the source that was opened,
 * not to its path, which the last test proves by putting something else under the same name.
 */
#include "FileDigest.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestFileDigest : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole run and is not emptied between tests, so each file gets its own
    // name.
    QTemporaryDir m_dir;

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(m_dir.path()).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

private slots:
    void digests_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("three letters") << QByteArray("abc");
        // Larger than one read chunk, and not a multiple of it.
        QByteArray big(9 * 1024 * 1024 + 17, Qt::Uninitialized);
        // The pattern repeats every 251 bytes, and 251 is an odd prime. Neighbouring chunks of a
        // power-of-two size therefore begin at different points of it, so a repeated or swapped
        // chunk changes the digest.
        for (qsizetype i = 0; i < big.size(); ++i)
            big[i] = static_cast<char>((i * 131) % 251);
        QTest::addRow("several chunks") << big;
    }
    void digests()
    {
        QFETCH(QByteArray, bytes);
        const QString path = write(QStringLiteral("file.bin"), bytes);
        const FileDigest digest = QCoro::waitFor(FileDigest::of(SourceHandle::open(path)));
        QCOMPARE(digest.sizeBytes, bytes.size());
        QCOMPARE(digest.sha256, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    }

    void knownDigest()
    {
        const FileDigest digest = FileDigest::compute(SourceHandle::open(write(QStringLiteral("abc.txt"), "abc")));
        QCOMPARE(digest.sha256, QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    }

    void unreadable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addRow("missing file") << QDir(m_dir.path()).filePath(QStringLiteral("gone.pdf"));
        QTest::addRow("a folder") << m_dir.path();
        // An empty file counts as unreadable: it gets no digest, although SHA-256 is defined for
        // zero bytes.
        QTest::addRow("empty file") << write(QStringLiteral("empty.txt"), QByteArray());
    }
    void unreadable()
    {
        QFETCH(QString, path);
        QCOMPARE(QCoro::waitFor(FileDigest::of(SourceHandle::open(path))), (FileDigest{0, std::nullopt}));
    }

    void unreadableByPermission()
    {
        const QString path = write(QStringLiteral("locked.pdf"), "secret");
        QFile::setPermissions(path, QFileDevice::Permissions());
        // Clearing the permission bits does not stop root, so a trial open decides whether the
        // test means anything here.
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("running as a user who reads every file");
        QCOMPARE(FileDigest::compute(SourceHandle::open(path)), (FileDigest{0, std::nullopt}));
    }

    void readsWhatWasOpenedEvenIfThePathChangesAfterwards()
    {
        const QString path = write(QStringLiteral("swapped.txt"), "abc");
        const SourceHandle source = SourceHandle::open(path);
        // The name now leads to a pipe nobody writes to; the opened file is still read.
        QVERIFY(QFile::remove(path));
        // Opening such a pipe for reading blocks until a writer comes, so code that went back to
        // the path would hang here.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QCOMPARE(QCoro::waitFor(FileDigest::of(source)).sha256,
                 QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    }
};

QTEST_GUILESS_MAIN(TestFileDigest)
#include "tst_FileDigest.moc"
