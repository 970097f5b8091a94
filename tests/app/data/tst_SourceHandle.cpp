/*
 * Checks how SourceHandle::open classifies what a path names, and that it holds a descriptor just
 * for regular files. initTestCase fills a temporary folder with a file, links, a pipe, a socket
 * and a subfolder, and kinds() opens them by name. Two further tests cover a file without read
 * permission and the descriptor that copies of a handle share.
 */
#include "SourceHandle.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

Q_DECLARE_METATYPE(SourceHandle::Kind)

class TestSourceHandle : public QObject {
    Q_OBJECT

private:
    // Declared before m_socket and so destroyed after it: the server closes while the folder that
    // holds its socket still exists.
    QTemporaryDir m_dir;
    QLocalServer m_socket;

    QString pathOf(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile text(pathOf(QStringLiteral("notes.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        // Exactly 12 characters, the size that kinds_data expects for the file and for the link to
        // it.
        text.write("twelve bytes");
        text.close();
        QVERIFY(QFile::link(pathOf(QStringLiteral("notes.txt")), pathOf(QStringLiteral("link-to-notes.txt"))));
        // The .pdf ending is deliberate: the kind must come from what the link leads to, not from
        // the name.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), pathOf(QStringLiteral("zero.pdf"))));
        // Opening a pipe for reading normally blocks until a writer appears, and none ever does
        // here.
        QCOMPARE(::mkfifo(QFile::encodeName(pathOf(QStringLiteral("pipe.pdf"))).constData(), 0600), 0);
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.pdf")));
        m_socket.setSocketOptions(QLocalServer::UserAccessOption);
        QVERIFY(m_socket.listen(pathOf(QStringLiteral("socket.txt"))));
    }

    void kinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<SourceHandle::Kind>("kind");
        QTest::addColumn<qint64>("size");
        QTest::addRow("a regular file") << "notes.txt" << SourceHandle::Kind::regular << qint64(12);
        QTest::addRow("a link to a regular file") << "link-to-notes.txt" << SourceHandle::Kind::regular << qint64(12);
        QTest::addRow("a pipe nobody writes to") << "pipe.pdf" << SourceHandle::Kind::special << qint64(0);
        QTest::addRow("a link to /dev/zero") << "zero.pdf" << SourceHandle::Kind::special << qint64(0);
        QTest::addRow("a socket") << "socket.txt" << SourceHandle::Kind::special << qint64(0);
        QTest::addRow("a folder") << "folder.pdf" << SourceHandle::Kind::folder << qint64(0);
        QTest::addRow("nothing there") << "gone.pdf" << SourceHandle::Kind::missing << qint64(0);
        // The parent is a file, so the system reports "not a directory" instead of "no such file";
        // both must count as missing.
        QTest::addRow("below a file") << "notes.txt/inner.pdf" << SourceHandle::Kind::missing << qint64(0);
    }
    void kinds()
    {
        QFETCH(QString, name);
        QFETCH(SourceHandle::Kind, kind);
        QFETCH(qint64, size);
        QElapsedTimer clock;
        clock.start();
        const SourceHandle handle = SourceHandle::open(pathOf(name));
        QCOMPARE(handle.kind(), kind);
        QCOMPARE(handle.sizeBytes(), size);
        QCOMPARE(handle.descriptor() >= 0, kind == SourceHandle::Kind::regular);
        // Nothing waits on what the path names.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    }

    void noReadPermission()
    {
        const QString path = pathOf(QStringLiteral("locked.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QFile::setPermissions(path, QFileDevice::Permissions());
        // A user such as root reads the file despite its empty permissions, so the case cannot be
        // set up there and is skipped.
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("running as a user who reads every file");
        QCOMPARE(SourceHandle::open(path).kind(), SourceHandle::Kind::unreadable);
    }

    void theDescriptorClosesWithTheLastCopy()
    {
        int fd = -1;
        {
            const SourceHandle handle = SourceHandle::open(pathOf(QStringLiteral("notes.txt")));
            const SourceHandle copy = handle; // NOLINT(performance-unnecessary-copy-initialization)
            // The bare number outlives both handles, so it can still be examined after the scope
            // has ended.
            fd = copy.descriptor();
            QCOMPARE(handle.descriptor(), fd);
            QVERIFY(::fcntl(fd, F_GETFD) != -1);
        }
        // F_GETFD fails on a closed descriptor. Nothing may open a file between the end of the
        // scope and this check, as the system could hand out the same number again.
        QCOMPARE(::fcntl(fd, F_GETFD), -1);
    }
};

QTEST_GUILESS_MAIN(TestSourceHandle)
#include "tst_SourceHandle.moc"
