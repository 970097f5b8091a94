/*
 * Checks the mode bits of the app's data folder and of the files its stores write there, under
 * several umasks and over files that already exist with wider modes. The tests work in temporary
 * folders, call SupportDirectory and read the result back through modeOf and octal, so a mismatch
 * shows as text such as 0644 against 0600. The umask belongs to the whole process, so UmaskScope
 * holds it for one test and has to be in place before the code under test creates anything.
 */
#include "Conversion.h"
#include "FakeNativeServices.h"
#include "FeatureTourRepository.h"
#include "LibraryRepository.h"
#include "LocalSettingsRepository.h"
#include "SetupRecord.h"
#include "SupportDirectory.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

/// The permission bits of path, as in ls -l: 0700, 0600.
int modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type that st_mode also carries: a private folder's 040700 becomes
    // 0700. A failed stat gives -1, which no real mode equals.
    return static_cast<int>(info.st_mode & 07777);
}

QString octal(int mode)
{
    // Base 8 with a zero in front: the int 448 becomes 0700.
    return QStringLiteral("0%1").arg(mode, 0, 8);
}

Conversion anEntry()
{
    return Conversion{QStringLiteral("doc-1"), QStringLiteral("digest"), QStringLiteral("a.pdf"), SourceType::pdf, 1,
                      QDateTime::currentDateTime(), ConversionStatus::ready, QStringLiteral("1 KB"),
                      QStringLiteral("a.pdf"), {}, std::nullopt, std::nullopt, std::nullopt};
}

/// Sets the process's umask for one test and puts the old one back.
class UmaskScope {
public:
    // umask() sets the new mask and returns the previous one in the same call, so nothing has to
    // be read first.
    explicit UmaskScope(mode_t mask)
        : m_old(::umask(mask))
    {
    }
    ~UmaskScope() { ::umask(m_old); }
    // A copy would put the old mask back a second time, when its own life ends.
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t m_old;
};

} // namespace

class TestSupportDirectory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { NativeServices::install(std::make_shared<FakeNativeServices>()); }

    void everyFileIsPrivateWhateverTheUmask_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addColumn<bool>("leftOpenBefore");
        // The umask takes bits away from the mode a file is created with: the usual 0666 stays
        // 0666 under 0, becomes 0644 under 022 and 0600 under 077.
        QTest::addRow("umask 0") << 0 << false;
        QTest::addRow("umask 022") << 022 << false;
        QTest::addRow("umask 077") << 077 << false;
        QTest::addRow("files an earlier version left open") << 022 << true;
    }
    void everyFileIsPrivateWhateverTheUmask()
    {
        QFETCH(int, umask);
        QFETCH(bool, leftOpenBefore);
        QTemporaryDir home;
        // On Linux QStandardPaths takes the data folder from this variable, so it is set before
        // writableLocation is asked.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        const QString expected = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        const UmaskScope scope(static_cast<mode_t>(umask));
        const QStringList names{QStringLiteral("settings.json"), QStringLiteral("setup.json"),
                                QStringLiteral("feature_tour.json"), QStringLiteral("library.db")};
        if (leftOpenBefore) {
            QVERIFY(QDir().mkpath(expected));
            // Qt's permissions have one hex digit each for owner, user, group and others: 0x7755
            // is 0755 on disk, and 0x6644 below is 0644.
            QVERIFY(QFile::setPermissions(expected, QFileDevice::Permissions(0x7755)));
            for (const QString& name : names) {
                QFile file(QDir(expected).filePath(name));
                QVERIFY(file.open(QIODevice::WriteOnly));
                QVERIFY(file.setPermissions(QFileDevice::Permissions(0x6644)));
            }
            // Makes sure the folder really starts out open, or the 0700 below would prove nothing
            // for this row.
            QCOMPARE(octal(modeOf(expected)), QStringLiteral("0755"));
        }

        const QString support = SupportDirectory::path();
        QCOMPARE(support, expected);
        QCOMPARE(octal(modeOf(support)), QStringLiteral("0700"));

        QCOMPARE(QCoro::waitFor(LocalSettingsRepository(support).save(ReadingSettings::defaults())),
                 AtomicFileWriter::Outcome::written);
        QVERIFY(QCoro::waitFor(SetupRecord(support).markComplete()));
        // This store is given its file, not the folder: names.at(2) is feature_tour.json.
        QVERIFY(QCoro::waitFor(FeatureTourRepository(QDir(support).filePath(names.at(2))).markSeen()));
        {
            // The repository is destroyed at the end of this block, before the modes are read and
            // the folder is listed.
            LibraryRepository library(support);
            QCoro::waitFor(library.add(anEntry()));
            QCOMPARE(library.find(QStringLiteral("doc-1"))->sourceHash, QStringLiteral("digest"));
        }
        for (const QString& name : names) {
            const QString file = QDir(support).filePath(name);
            QVERIFY2(QFile::exists(file), qPrintable(name));
            // The name stands on both sides so that a failure tells which file has the wrong mode.
            QCOMPARE(name + QLatin1Char(' ') + octal(modeOf(file)), name + QStringLiteral(" 0600"));
        }
        // Nothing else was left in the folder (no temporary file, no journal).
        QStringList left = QDir(support).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // The names were listed in another order than the folder gives, so both lists are sorted
        // before they are compared.
        left.sort();
        QStringList all = names;
        all.sort();
        QCOMPARE(left, all);
    }

    void aFolderMadeForTheStoresIsPrivate_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addRow("umask 0") << 0;
        QTest::addRow("umask 022") << 022;
    }
    void aFolderMadeForTheStoresIsPrivate()
    {
        QFETCH(int, umask);
        const UmaskScope scope(static_cast<mode_t>(umask));
        QTemporaryDir dir;
        // Neither level exists yet, so the parent has to be made as well.
        const QString folder = dir.filePath(QStringLiteral("nested/arcs"));
        QVERIFY(SupportDirectory::makePrivateFolder(folder));
        QCOMPARE(octal(modeOf(folder)), QStringLiteral("0700"));
        // Made again, it stays as it is.
        QVERIFY(SupportDirectory::makePrivateFolder(folder));
        QCOMPARE(octal(modeOf(folder)), QStringLiteral("0700"));

        const QString file = QDir(folder).filePath(QStringLiteral("doc.pdf"));
        // A file that isn't there is a failure and isn't created; the same call succeeds once the
        // file exists.
        QVERIFY(!SupportDirectory::makePrivateFile(file));
        QFile made(file);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.close();
        QVERIFY(SupportDirectory::makePrivateFile(file));
        QCOMPARE(octal(modeOf(file)), QStringLiteral("0600"));
    }

    void aFileInTheFolderPlaceIsRefused()
    {
        QTemporaryDir dir;
        const QString blocker = dir.filePath(QStringLiteral("support"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!SupportDirectory::makePrivateFolder(blocker));
        // A folder can't be made below a plain file either.
        QVERIFY(!SupportDirectory::makePrivateFolder(QDir(blocker).filePath(QStringLiteral("arcs"))));
    }
};

QTEST_GUILESS_MAIN(TestSupportDirectory)
#include "tst_SupportDirectory.moc"
