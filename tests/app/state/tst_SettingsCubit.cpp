/*
 * Tests the life of a settings change from setter to disk. A setter publishes the new state at
 * once and marks it Pending, commit starts a delay, and the write then runs on a worker thread
 * before Saved is reported; close writes without the delay. The tests check both the cubit's
 * status and the settings file itself, using real temporary directories, a full file system and a
 * gate on the worker pool to force failures and timing. Waiting on a QCoro task or a signal spy
 * runs the event loop, which the timer and the results need.
 */
#include "LocalSettingsRepository.h"
#include "MessageBar.h"
#include "SettingsCubit.h"
#include "SmallFilesystem.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <chrono>
#include <optional>

using namespace std::chrono_literals;

namespace {

// Short enough to keep the suite quick, long enough for a test to act inside it.
constexpr auto kDelay = 150ms;
// Milliseconds to listen for a signal that must not come: four times kDelay, so a timer wrongly
// left running would have fired and its write finished.
constexpr int kQuietWait = 600;

// A cubit over a real repository in its own temporary directory. Members are built in declaration
// order and destroyed in reverse, so the cubit goes before the repository it refers to, and the
// directory goes last.
class Fixture {
public:
    Fixture()
        : repository(dir.path())
        , cubit(repository, kDelay)
    {
    }

    [[nodiscard]] QString file() const { return QDir(dir.path()).filePath(QStringLiteral("settings.json")); }

    /// The stored font size, or nothing when settings.json does not exist.
    [[nodiscard]] std::optional<double> storedFontSize() const
    {
        // Opening also fails while a directory stands in the file's place, which gives nothing
        // too. A file without a numeric font_size gives 0, so tests for "not written" check the
        // optional and not the number.
        QFile f(file());
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("font_size")).toDouble();
    }

    void writeFile(const QByteArray& bytes) const
    {
        QFile f(file());
        // QVERIFY returns only from this helper; the failure is recorded but the calling test runs
        // on.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    LocalSettingsRepository repository;
    SettingsCubit cubit;
};


/// Keeps every thread of the shared worker pool busy until opened, so that
/// work handed to the pool waits in its queue.
class WorkerGate {
public:
    // Starts one blocking job per worker. Jobs of equal priority run in order, so even if a worker
    // is still busy, its gate job comes before work handed over later.
    WorkerGate()
        : m_workers(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_workers; ++i)
            QThreadPool::globalInstance()->start([this] { m_gate.acquire(); });
    }
    ~WorkerGate()
    {
        // Also covers a test that leaves early on a failed check, which would otherwise block the
        // shared pool for good.
        open();
        // The held jobs use the semaphore until they return.
        QThreadPool::globalInstance()->waitForDone();
    }

    // Releases one permit per held job. A second call, as from the destructor after a test has
    // opened the gate, releases m_workers - m_workers = 0.
    void open()
    {
        m_gate.release(m_workers - m_released);
        m_released = m_workers;
    }

private:
    QSemaphore m_gate;
    int m_workers;
    int m_released = 0;
};

} // namespace

class TestSettingsCubit : public QObject {
    Q_OBJECT

private slots:
    void startsWithTheDefaults()
    {
        Fixture f;
        QCOMPARE(f.cubit.state(), ReadingSettings::defaults());
        QCOMPARE(f.cubit.saveStatus(), SaveStatus::Idle);
        QVERIFY(!f.cubit.isDirty());
    }

    void loadShowsTheStoredSettings()
    {
        Fixture f;
        f.writeFile(R"({"arc_radius":600.0,"font_size":20.0,"line_spacing":2.0,"page_width":50.0,"reading_font":"serif"})");
        QSignalSpy published(&f.cubit, &SettingsCubit::stateChanged);
        QCoro::waitFor(f.cubit.load());
        // All five fields arrive in one publication, not one per field.
        QCOMPARE(published.count(), 1);
        QCOMPARE(f.cubit.state(), ReadingSettings(600.0, 20.0, 2.0, 50.0, ReadingFont::serif));
        QCOMPARE(f.cubit.savedSettings(), f.cubit.state());
        QCOMPARE(f.cubit.saveStatus(), SaveStatus::Idle);
    }

    void loadReplacesAnEarlierChange()
    {
        Fixture f;
        f.writeFile(R"({"font_size":12.0})");
        // Hold every worker so the read cannot finish before the change is made.
        WorkerGate gate;
        // The gate must be up before load is called, or the read could finish first and the order
        // under test would be lost.
        auto loading = f.cubit.load();
        f.cubit.setFontSize(22.0);
        gate.open();
        QCoro::waitFor(std::move(loading));
        QCOMPARE(f.cubit.state().fontSize(), 12.0);
    }

    void releaseWritesAfterTheDelay()
    {
        Fixture f;
        QCoro::waitFor(f.cubit.load());
        f.cubit.setFontSize(20.0);
        QCOMPARE(f.cubit.state().fontSize(), 20.0);
        // The setter alone makes the status Pending; the delay starts with commit.
        QCOMPARE(f.cubit.saveStatus(), SaveStatus::Pending);
        f.cubit.commit();
        // Nothing is on disk right after commit, since the timer can fire only once the event loop
        // runs.
        QVERIFY(!f.storedFontSize());
        QTRY_COMPARE(f.cubit.saveStatus(), SaveStatus::Saved);
        QCOMPARE(f.storedFontSize(), 20.0);
        QCOMPARE(f.cubit.savedSettings().fontSize(), 20.0);
        QVERIFY(!f.cubit.isDirty());
    }

    void newDragPostponesTheWrite()
    {
        Fixture f;
        QCoro::waitFor(f.cubit.load());
        f.cubit.setFontSize(18.0);
        f.cubit.commit();
        // The next drag starts before the delay is over.
        f.cubit.setFontSize(19.0);
        // Created after the setter, so that only a further change, such as Saved from the first
        // commit, would end the wait.
        QSignalSpy status(&f.cubit, &SettingsCubit::saveStatusChanged);
        QVERIFY(!status.wait(kQuietWait));
        QVERIFY(!f.storedFontSize());
        // Without a commit the change to 19 is never written; the file goes straight to 21.
        f.cubit.setFontSize(21.0);
        f.cubit.commit();
        QTRY_COMPARE(f.cubit.saveStatus(), SaveStatus::Saved);
        QCOMPARE(f.storedFontSize(), 21.0);
    }

    void returningToTheSameValueWritesNothingButReportsSaved()
    {
        Fixture f;
        QCoro::waitFor(f.cubit.load());
        f.cubit.setFontSize(20.0);
        // 16 is the default and no file exists, so the state equals the saved settings again.
        // Commit still goes through the delay and reports Saved, but skips the write.
        f.cubit.setFontSize(16.0);
        QVERIFY(!f.cubit.isDirty());
        f.cubit.commit();
        QTRY_COMPARE(f.cubit.saveStatus(), SaveStatus::Saved);
        QVERIFY(!f.storedFontSize());
    }

    void closeWritesAtOnceWithoutReportingSaved()
    {
        Fixture f;
        QCoro::waitFor(f.cubit.load());
        QList<SaveStatus> seen;
        // Records the status as read at each signal, so the order of statuses can be compared, not
        // just their number.
        connect(&f.cubit, &SettingsCubit::saveStatusChanged, this, [&] { seen << f.cubit.saveStatus(); });
        f.cubit.setFontSize(22.0);
        f.cubit.commit();
        QCOMPARE(QCoro::waitFor(f.cubit.close()), true);
        QCOMPARE(f.storedFontSize(), 22.0);
        // The cancelled timer never reports, and a closed holder publishes nothing.
        QSignalSpy published(&f.cubit, &SettingsCubit::stateChanged);
        f.cubit.setFontSize(23.0);
        QVERIFY(!published.wait(kQuietWait));
        // Saved is missing although the write succeeded: close reports through its result instead.
        QCOMPARE(seen, QList<SaveStatus>{SaveStatus::Pending});
        QCOMPARE(f.storedFontSize(), 22.0);
    }

    void closeWithoutChangesWritesNothing()
    {
        Fixture f;
        QCoro::waitFor(f.cubit.load());
        // True means nothing was left unsaved, even though no write took place.
        QCOMPARE(QCoro::waitFor(f.cubit.close()), true);
        QVERIFY(!f.storedFontSize());
        QCOMPARE(f.cubit.saveStatus(), SaveStatus::Idle);
    }

    void failedWriteStaysPendingAndIsRetried()
    {
        Fixture f;
        QCoro::waitFor(f.cubit.load());
        // A directory where the file should be makes every write fail.
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("settings.json")));
        f.cubit.setFontSize(20.0);
        f.cubit.commit();
        QSignalSpy status(&f.cubit, &SettingsCubit::saveStatusChanged);
        QVERIFY(!status.wait(kQuietWait));
        QCOMPARE(f.cubit.saveStatus(), SaveStatus::Pending);
        QVERIFY(f.cubit.isDirty());
        // The saved settings move only on a successful write, which is what keeps the cubit dirty
        // and the change available for a retry.
        QCOMPARE(f.cubit.savedSettings().fontSize(), 16.0);

        QVERIFY(QDir(f.dir.path()).rmdir(QStringLiteral("settings.json")));
        // The test retries with a new commit; no setter call is needed, since the change is still
        // held. The rmdir before it succeeds only on an empty directory, so the failed write must
        // have left nothing inside.
        f.cubit.commit();
        QTRY_COMPARE(f.cubit.saveStatus(), SaveStatus::Saved);
        QCOMPARE(f.storedFontSize(), 20.0);
    }

    void failedWriteOnCloseIsReported()
    {
        Fixture f;
        QCoro::waitFor(f.cubit.load());
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("settings.json")));
        f.cubit.setFontSize(20.0);
        // No commit came before: close writes a change that was still being dragged as well.
        QCOMPARE(QCoro::waitFor(f.cubit.close()), false);
        QCOMPARE(MessageBar::instance().message(),
                 QStringLiteral("Setting not saved: the settings file could not be written."));
    }

    // Runs the same full-disk case along both ways to a write: the timer after commit, and close.
    void aFullDiskNeverReportsSavedAndKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("leave");
        QTest::addRow("timed write") << false;
        QTest::addRow("write on leaving the screen") << true;
    }
    void aFullDiskNeverReportsSavedAndKeepsTheOldFile()
    {
        QFETCH(bool, leave);
        SmallFilesystem disk;
        // The test needs a small mounted file system; where none can be made it is skipped with
        // the reason rather than failed.
        if (!disk.isMounted())
            QSKIP(qPrintable(QStringLiteral("no small file system to fill: ") + disk.reason()));
        const QByteArray old = R"({"arc_radius":600.0,"font_size":18.0,"line_spacing":2.0,"page_width":50.0,)"
                               R"("reading_font":"serif"})";
        const QString file = QDir(disk.path()).filePath(QStringLiteral("settings.json"));
        {
            // The inner scope closes the file, which flushes its buffer to the disk before the
            // remaining space is filled.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(old), old.size());
        }
        QVERIFY(disk.fill());
        LocalSettingsRepository repository(disk.path());
        SettingsCubit cubit(repository, kDelay);
        QCoro::waitFor(cubit.load());
        const MessageBar& bar = MessageBar::instance();

        cubit.setFontSize(20.0);
        if (leave) {
            QCOMPARE(QCoro::waitFor(cubit.close()), false);
        } else {
            cubit.commit();
        }
        // With the timed write the message comes only after the delay, so it is polled for; after
        // close the wait ends at once.
        QTRY_COMPARE(bar.message(), QStringLiteral("Setting not saved: the disk is full."));
        if (!leave) {
            QCOMPARE(cubit.saveStatus(), SaveStatus::Pending);
            QVERIFY(cubit.isDirty());
        }
        QVERIFY(cubit.saveStatus() != SaveStatus::Saved);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compared byte by byte: a write that truncated the old file before running out of space
        // would fail here.
        QCOMPARE(f.readAll(), old);
        if (leave)
            return;

        // Once there is room again, the next commit writes the change.
        disk.release();
        cubit.commit();
        QTRY_COMPARE(cubit.saveStatus(), SaveStatus::Saved);
        QCOMPARE(QCoro::waitFor(repository.load()).fontSize(), 20.0);
    }

    void changeDuringAWriteIsKeptAndNotReportedSaved()
    {
        Fixture f;
        QCoro::waitFor(f.cubit.load());
        // Hold every worker so the timed write waits in the queue.
        WorkerGate gate;
        // Finds the delay timer as a child object of the cubit, so the test depends on that
        // parentage.
        auto* timer = f.cubit.findChild<QTimer*>();
        QVERIFY(timer);
        QSignalSpy fired(timer, &QTimer::timeout);

        f.cubit.setFontSize(20.0);
        f.cubit.commit();
        // Once the timer has fired, the write of 20 has been handed over but cannot run. The
        // change to 21 therefore falls between the start and the end of that write.
        QVERIFY(fired.wait());
        f.cubit.setFontSize(21.0);
        gate.open();

        // The file gets 20, the value taken when the timer fired, not the newer 21. Finishing that
        // write must not report Saved, because the state has moved on.
        QTRY_COMPARE(f.storedFontSize(), 20.0);
        QSignalSpy status(&f.cubit, &SettingsCubit::saveStatusChanged);
        QVERIFY(!status.wait(kQuietWait));
        QCOMPARE(f.cubit.saveStatus(), SaveStatus::Pending);
        QVERIFY(f.cubit.isDirty());

        f.cubit.commit();
        QTRY_COMPARE(f.cubit.saveStatus(), SaveStatus::Saved);
        QCOMPARE(f.storedFontSize(), 21.0);
    }

    void aChangeIsInUseBeforeItIsWritten()
    {
        Fixture f;
        QCoro::waitFor(f.cubit.load());
        f.cubit.setFontSize(22.0);
        // The next conversion takes the new size while the file still waits for its write.
        QCOMPARE(QCoro::waitFor(f.repository.current()).fontSize(), 22.0);
        QVERIFY(!f.storedFontSize());
        f.cubit.commit();
        QTRY_COMPARE(f.cubit.saveStatus(), SaveStatus::Saved);
        QCOMPARE(f.storedFontSize(), 22.0);
        QCOMPARE(QCoro::waitFor(f.repository.current()).fontSize(), 22.0);
    }

    void aChangeLeftUnwrittenIsWrittenByTheNextScreen()
    {
        Fixture f;
        QCoro::waitFor(f.cubit.load());
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("settings.json")));
        f.cubit.setFontSize(20.0);
        QCOMPARE(QCoro::waitFor(f.cubit.close()), false);

        QVERIFY(QDir(f.dir.path()).rmdir(QStringLiteral("settings.json")));
        // A second cubit over the same repository: the repository, not the closed cubit, carries
        // the unwritten 20 across.
        SettingsCubit next(f.repository, kDelay);
        QCoro::waitFor(next.load());
        QCOMPARE(next.state().fontSize(), 20.0);
        // Loading the held value must not pass it off as saved, or close would find nothing to
        // write.
        QVERIFY(next.isDirty());
        QCOMPARE(QCoro::waitFor(next.close()), true);
        QCOMPARE(f.storedFontSize(), 20.0);
    }

    void dirtyComparesExactly_data()
    {
        QTest::addColumn<double>("lineSpacing");
        QTest::addColumn<bool>("dirty");
        // The literal is the next double above 1.6, about 2.2e-16 away. A fuzzy comparison would
        // call them equal and lose the change; the literal in the next row rounds to the same
        // double as 1.6.
        QTest::addRow("one unit in the last place above 1.6") << 1.6000000000000003 << true;
        QTest::addRow("the same double as 1.6") << 1.6000000000000001 << false;
        QTest::addRow("exactly 1.6") << 1.6 << false;
        QTest::addRow("1.7") << 1.7 << true;
    }
    void dirtyComparesExactly()
    {
        QFETCH(double, lineSpacing);
        QFETCH(bool, dirty);
        Fixture f;
        QCoro::waitFor(f.cubit.load());
        f.cubit.setLineSpacing(lineSpacing);
        QCOMPARE(f.cubit.isDirty(), dirty);
    }

    void settersChangeOneFieldAndKeepTheFont()
    {
        Fixture f;
        // Only the font is stored, so the other fields start from their defaults. Four setters in
        // a row show that each keeps what the earlier ones set.
        f.writeFile(R"({"reading_font":"serif"})");
        QCoro::waitFor(f.cubit.load());
        f.cubit.setArcRadius(512.3478260869565);
        f.cubit.setFontSize(11.5);
        f.cubit.setLineSpacing(2.25);
        f.cubit.setPageWidth(41.0);
        QCOMPARE(f.cubit.state(), ReadingSettings(512.3478260869565, 11.5, 2.25, 41.0, ReadingFont::serif));
    }
};

QTEST_GUILESS_MAIN(TestSettingsCubit)
#include "tst_SettingsCubit.moc"
