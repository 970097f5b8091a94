/*
 * Checks how a settings record travels between memory, a settings.json file and callers, by
 * driving a repository against temporary folders and comparing both the returned records and the
 * bytes on disk. The asynchronous calls are turned into blocking ones by a small helper, so most
 * tests read as plain steps. Tests about ordering instead stall the first folder lookup on a
 * worker thread, start more work meanwhile, and then let go. The tests share one folder, whose
 * settings file is removed before each of them, so none depends on what an earlier one saved.
 */
#include "LocalSettingsRepository.h"
#include "TestFiles.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr auto kWritten = AtomicFileWriter::Outcome::written;

// A passing test waits this long in full, because the wait ends early only when a write lands too
// soon.
constexpr int kQuietWaitMs = 500;

template <typename T>
T await(QCoro::Task<T> task)
{
    // waitFor runs a nested event loop until the task ends, so results posted back from a worker
    // can still reach this thread. The task is moved in because it cannot be copied.
    return QCoro::waitFor(std::move(task));
}

/// Adds radius to ended once write has written it.
QCoro::Task<void> noteWhenWritten(QCoro::Task<AtomicFileWriter::Outcome> write, double radius, QList<double>& ended)
{
    // An outcome other than written adds nothing, so a failed write shows up as a missing entry.
    // The list is held by reference across the suspension and must outlive the task; the radius is
    // copied into the coroutine.
    if (co_await std::move(write) == kWritten)
        ended << radius;
}

/// A folder lookup whose first call, on a worker, waits until the test
/// releases it: a read or write that stalls on a slow disk.
class HeldLookup {
public:
    explicit HeldLookup(QString directory)
        : m_directory(std::move(directory))
    {
    }
    // Opens the gate even when a failed check leaves the test early, so a held worker is not left
    // blocked.
    ~HeldLookup() { release(); }

    // The returned function captures this object, so the object must outlive the calls made
    // through it. The tests therefore declare it before the repository.
    [[nodiscard]] LocalSettingsRepository::DirectoryLookup function()
    {
        return [this] {
            // The old count is returned: the first caller sees 0 and is held, the second sees 1
            // and passes straight through. Work that wrongly runs beside the held call would thus
            // finish and be noticed.
            if (!m_calls.fetchAndAddOrdered(1)) {
                // Signals arrival before blocking; the other way round, waitUntilHeld would run
                // into its timeout.
                m_held.release();
                m_gate.acquire();
            }
            return m_directory;
        };
    }
    // True means a worker is inside the lookup now, so the read or write has really begun. After
    // five seconds without one it gives false, and the test fails instead of hanging.
    [[nodiscard]] bool waitUntilHeld() { return m_held.tryAcquire(1, 5000); }
    void release()
    {
        // The gate is opened once however often this is called, so an explicit release followed by
        // the destructor adds a single permit.
        if (!m_released.fetchAndStoreOrdered(1))
            m_gate.release();
    }

private:
    QString m_directory;
    QAtomicInt m_calls;
    QAtomicInt m_released;
    QSemaphore m_held;
    QSemaphore m_gate;
};

} // namespace

// Qt Test finds this overload by argument type and prints its text when a comparison fails, so it
// has to stay outside the unnamed namespace. Qt Test frees the result with delete[], hence the
// qstrdup copy of a buffer that is about to go away.
char* toString(const ReadingSettings& settings)
{
    return qstrdup(settings.toJsonBytes().constData());
}

class TestLocalSettingsRepository : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The shared repository's folder is under XDG_DATA_HOME/<organisation>/<application>.
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
        // The application name is not set, so Qt falls back to the executable's name, which is the
        // last folder in the path checked for the shared instance.
        QCoreApplication::setOrganizationName(QStringLiteral("larkmoor-test"));
    }

    void init()
    {
        QVERIFY(m_dir.isValid());
        // Runs before each test and each data row, so a test starts without a settings file unless
        // it writes one.
        QFile::remove(settingsPath());
    }

    void missingFileGivesDefaults()
    {
        LocalSettingsRepository repository(m_dir.path());
        QCOMPARE(await(repository.load()), ReadingSettings::defaults());
        QVERIFY(!QFile::exists(settingsPath()));
    }

    void loadsWhatTheFileHolds_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<ReadingSettings>("expected");
        const ReadingSettings& d = ReadingSettings::defaults();
        QTest::addRow("a saved record")
            << QByteArray(R"({"arc_radius":512.3478260869565,"font_size":20.0,"line_spacing":2.5,)"
                          R"("page_width":60.0,"reading_font":"serif"})")
            << ReadingSettings(512.3478260869565, 20.0, 2.5, 60.0, ReadingFont::serif);
        // An out-of-range number is clamped, not rejected: 2000 becomes the upper bound 1200. In
        // copyWith an empty argument keeps the current value.
        QTest::addRow("arc radius above range") << QByteArray(R"({"arc_radius":2000})") << d.copyWith(1200.0);
        QTest::addRow("integer font size") << QByteArray(R"({"font_size":18})") << d.copyWith({}, 18.0);
        // One value of the wrong type discards the whole record: the valid radius 800 and the
        // serif font are dropped along with the text "18".
        QTest::addRow("text where a number belongs")
            << QByteArray(R"({"arc_radius":800,"font_size":"18","reading_font":"serif"})") << d;
        QTest::addRow("number where the font belongs") << QByteArray(R"({"page_width":50,"reading_font":2})") << d;
        QTest::addRow("empty file") << QByteArray() << d;
        QTest::addRow("an array") << QByteArray("[]") << d;
        QTest::addRow("a bare number") << QByteArray("425") << d;
        QTest::addRow("truncated object") << QByteArray("{\"arc_radius\":800,\"font_si") << d;
        QTest::addRow("not UTF-8") << QByteArray("{\"reading_font\":\"s\xff\xfe\"}") << d;
        // Keys left out take their defaults, here 425.0, 1.6 and 75.0, while the two that are
        // present are kept.
        QTest::addRow("with whitespace and line breaks")
            << QByteArray("{\n  \"font_size\": 11.5,\n  \"reading_font\": \"serif\"\n}\n")
            << ReadingSettings(425.0, 11.5, 1.6, 75.0, ReadingFont::serif);
    }
    void loadsWhatTheFileHolds()
    {
        QFETCH(QByteArray, content);
        QFETCH(ReadingSettings, expected);
        QVERIFY(writeFile(settingsPath(), content));
        LocalSettingsRepository repository(m_dir.path());
        QCOMPARE(await(repository.load()), expected);
        // A bad file is left as it is until the next save.
        QCOMPARE(readFile(settingsPath()), content);
    }

    void savesTheExactText()
    {
        LocalSettingsRepository repository(m_dir.path());
        QCOMPARE(await(repository.save(ReadingSettings::defaults())), kWritten);
        // The comparison is byte for byte: keys in alphabetical order, no spaces, and whole
        // numbers written with ".0".
        QCOMPARE(readFile(settingsPath()),
                 QByteArray(R"({"arc_radius":425.0,"font_size":16.0,"line_spacing":1.6,"page_width":75.0,)"
                            R"("reading_font":"sans"})"));
    }

    void savedRecordReadsBackEqual_data()
    {
        QTest::addColumn<ReadingSettings>("settings");
        QTest::addRow("defaults") << ReadingSettings::defaults();
        QTest::addRow("slider values") << ReadingSettings(512.3478260869565, 13.333333333333334, 2.0999999999999996,
                                                          88.88888888888889, ReadingFont::serif);
        // This value differs from the default line spacing only in its last bit, so writing too
        // few digits would turn it back into 1.6.
        QTest::addRow("next double after 1.6") << ReadingSettings::defaults().copyWith({}, {}, 1.6000000000000003);
        QTest::addRow("lower bounds") << ReadingSettings(400.0, 10.0, 1.0, 40.0, ReadingFont::sans);
        QTest::addRow("upper bounds") << ReadingSettings(1200.0, 24.0, 3.0, 90.0, ReadingFont::serif);
    }
    void savedRecordReadsBackEqual()
    {
        QFETCH(ReadingSettings, settings);
        LocalSettingsRepository repository(m_dir.path());
        // Over an earlier, longer file: the whole content is replaced.
        QVERIFY(writeFile(settingsPath(), QByteArray(300, ' ') + "{}"));
        QCOMPARE(await(repository.save(settings)), kWritten);
        const ReadingSettings loaded = await(repository.load());
        QCOMPARE(loaded, settings);
        // Shows that equality is exact. If it allowed a tolerance, the comparison above would pass
        // even with the last digit lost.
        if (settings.lineSpacing() == 1.6000000000000003)
            QVERIFY(loaded != ReadingSettings::defaults());
    }

    void createsAMissingDirectory()
    {
        // Two levels are missing here, so the save has to create the parent folder as well.
        const QString directory = m_dir.filePath(QStringLiteral("nested/support"));
        LocalSettingsRepository repository(directory);
        const ReadingSettings settings = ReadingSettings::defaults().copyWith(900.0);
        QCOMPARE(await(repository.save(settings)), kWritten);
        QVERIFY(QFile::exists(QDir(directory).filePath(QStringLiteral("settings.json"))));
        QCOMPARE(await(repository.load()), settings);
    }

    void failedSaveReportsFalse_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addRow("the directory is a file") << QStringLiteral("file");
        QTest::addRow("settings.json is a folder") << QStringLiteral("folder");
    }
    void failedSaveReportsFalse()
    {
        QFETCH(QString, blocker);
        QTemporaryDir dir;
        QString directory = dir.path();
        if (blocker == QLatin1String("file")) {
            directory = dir.filePath(QStringLiteral("support"));
            QVERIFY(writeFile(directory, "not a folder"));
        } else {
            QVERIFY(QDir(directory).mkdir(QStringLiteral("settings.json")));
        }
        LocalSettingsRepository repository(directory);
        QCOMPARE(await(repository.save(ReadingSettings::defaults().copyWith(700.0))), AtomicFileWriter::Outcome::failed);
        // The radius 700 must not show up after the failed save; with nothing readable at the
        // path, the load falls back to defaults.
        QCOMPARE(await(repository.load()), ReadingSettings::defaults());
        if (blocker == QLatin1String("file"))
            QCOMPARE(readFile(directory), QByteArray("not a folder"));
        // No stray temporary file is left beside the old content.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    }

    void eachCallSeesTheLatestFile()
    {
        LocalSettingsRepository writer(m_dir.path());
        // A second repository shares no memory with the writer, so the values it returns must come
        // from the file on each load.
        LocalSettingsRepository reader(m_dir.path());
        QCOMPARE(await(writer.save(ReadingSettings::defaults().copyWith(600.0))), kWritten);
        QCOMPARE(await(reader.load()).arcRadius(), 600.0);
        QCOMPARE(await(writer.save(ReadingSettings::defaults().copyWith(650.0))), kWritten);
        QCOMPARE(await(reader.load()).arcRadius(), 650.0);
        QFile::remove(settingsPath());
        QCOMPARE(await(reader.load()), ReadingSettings::defaults());
    }

    void theRecordInUseIsReadOnceIntoMemory()
    {
        QVERIFY(writeFile(settingsPath(), R"({"font_size":18.0})"));
        LocalSettingsRepository repository(m_dir.path());
        QVERIFY(!repository.isLoaded());
        QCOMPARE(await(repository.current()).fontSize(), 18.0);
        QVERIFY(repository.isLoaded());
        QCOMPARE(repository.stored().fontSize(), 18.0);
        // Later changes of the file by another hand are not read again.
        QVERIFY(writeFile(settingsPath(), R"({"font_size":12.0})"));
        // With a record already in memory, preload starts no new read, so 18.0 stays in use
        // although the file now says 12.0.
        repository.preload();
        QCOMPARE(await(repository.current()).fontSize(), 18.0);
    }

    void aChangeIsInUseAtOnceAndTheFileWaitsForSave()
    {
        LocalSettingsRepository repository(m_dir.path());
        QCOMPARE(await(repository.current()), ReadingSettings::defaults());
        const ReadingSettings larger = ReadingSettings::defaults().copyWith({}, 22.0);
        repository.change(larger);
        QCOMPARE(await(repository.current()), larger);
        QVERIFY(!QFile::exists(settingsPath()));
        // stored() follows the file's side and current() the record in use, so a change without a
        // save moves only the latter.
        QCOMPARE(repository.stored(), ReadingSettings::defaults());

        // A write of an older record ending after a newer change leaves the change in use.
        const ReadingSettings largest = larger.copyWith({}, 24.0);
        // The task starts running when save is called, so this write of 22.0 is asked for before
        // the change to 24.0. Afterwards 24.0 is in use and 22.0 is what counts as stored.
        auto writing = repository.save(larger);
        repository.change(largest);
        QCOMPARE(await(std::move(writing)), kWritten);
        QCOMPARE(await(repository.current()), largest);
        QCOMPARE(repository.stored(), larger);
    }

    void aReadUnderWayReplacesAnEarlierChange()
    {
        QVERIFY(writeFile(settingsPath(), R"({"arc_radius":800.0})"));
        HeldLookup lookup(m_dir.path());
        LocalSettingsRepository repository(lookup.function());
        repository.preload();
        QVERIFY(lookup.waitUntilHeld());
        // The change arrives while the read is held. Once released, the read puts the file's 800
        // in place of the changed 900.
        repository.change(ReadingSettings::defaults().copyWith(900.0));
        lookup.release();
        QCOMPARE(await(repository.current()).arcRadius(), 800.0);
    }

    void writesLandInTheOrderAsked()
    {
        HeldLookup lookup(m_dir.path());
        LocalSettingsRepository repository(lookup.function());
        QList<double> ended;
        const auto write = [&](double radius) {
            return noteWhenWritten(repository.save(ReadingSettings::defaults().copyWith(radius)), radius, ended);
        };
        // The first write stalls on its folder, as on a slow disk.
        auto first = write(600.0);
        QVERIFY(lookup.waitUntilHeld());
        auto second = write(700.0);
        auto third = write(800.0);
        // The later writes wait for it instead of landing under it.
        QVERIFY(!QTest::qWaitFor([&ended] { return !ended.isEmpty(); }, kQuietWaitMs));
        QVERIFY(!QFile::exists(settingsPath()));
        lookup.release();
        // Keeps the event loop running while it retries, which lets the three writes finish. The
        // list records the order in which they ended, and the load after it confirms that the last
        // one asked for is on disk.
        QTRY_COMPARE(ended, QList<double>({600.0, 700.0, 800.0}));
        QCOMPARE(await(repository.load()).arcRadius(), 800.0);
        QCOMPARE(repository.stored().arcRadius(), 800.0);
    }

    void aReadNeverOvertakesAnEarlierWrite()
    {
        HeldLookup lookup(m_dir.path());
        LocalSettingsRepository repository(lookup.function());
        auto writing = repository.save(ReadingSettings::defaults().copyWith({}, 20.0));
        QVERIFY(lookup.waitUntilHeld());
        // No file exists yet and this read's own lookup would not be held. A read that ran ahead
        // of the write would therefore return the default font size 16.0 instead of 20.0.
        auto reading = repository.load();
        lookup.release();
        QCOMPARE(await(std::move(reading)).fontSize(), 20.0);
        QCOMPARE(await(std::move(writing)), kWritten);
    }

    void anotherFolderIsReadAnew()
    {
        QTemporaryDir other;
        QVERIFY(writeFile(settingsPath(), R"({"font_size":18.0})"));
        QVERIFY(writeFile(QDir(other.path()).filePath(QStringLiteral("settings.json")), R"({"font_size":12.0})"));
        LocalSettingsRepository repository(m_dir.path());
        repository.useDirectory(m_dir.path());
        QCOMPARE(await(repository.current()).fontSize(), 18.0);
        const ReadingSettings changed = ReadingSettings::defaults().copyWith({}, 20.0);
        repository.change(changed);
        // The same folder again keeps what is in use.
        repository.useDirectory(m_dir.path());
        QCOMPARE(await(repository.current()), changed);
        // A different folder drops the record in memory, including the unsaved change to 20.0, so
        // the next use reads 12.0 from the new folder.
        repository.useDirectory(other.path());
        QVERIFY(!repository.isLoaded());
        QCOMPARE(await(repository.current()).fontSize(), 12.0);
        QCOMPARE(await(repository.save(changed)), kWritten);
        // The save went to the new folder, so the first folder's file still holds its original
        // text.
        QCOMPARE(readFile(settingsPath()), QByteArray(R"({"font_size":18.0})"));
    }

    void sharedInstanceUsesTheSupportDirectory()
    {
        LocalSettingsRepository& repository = LocalSettingsRepository::instance();
        QCOMPARE(&LocalSettingsRepository::instance(), &repository);
        const ReadingSettings settings = ReadingSettings::defaults().copyWith({}, 21.0);
        QCOMPARE(await(repository.save(settings)), kWritten);
        const QString file = QDir(m_home.path())
                                 .filePath(QStringLiteral("larkmoor-test/tst_LocalSettingsRepository/settings.json"));
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QCOMPARE(await(repository.load()), settings);
    }

private:
    [[nodiscard]] QString settingsPath() const { return m_dir.filePath(QStringLiteral("settings.json")); }

    QTemporaryDir m_dir;
    QTemporaryDir m_home;
};

// Supplies a QCoreApplication without a GUI; the event loops used for waiting depend on it.
QTEST_GUILESS_MAIN(TestLocalSettingsRepository)
#include "tst_LocalSettingsRepository.moc"
