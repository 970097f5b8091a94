// The conversion pool's cores lent to OCR: the pages of one scan are read
// at once on the cores no other conversion uses, never on cores that
// conversions hold; and idle workers give their OCR engines' memory back.

#include "ConversionPool.h"
#include "OcrEngine.h"
#include "OcrWorkers.h"
#include "SanitizerBuild.h"
#include "ScanFixtures.h"

#include <QFile>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace {

/// Pages that each wait, up to a minute, until `together` of them are being read at once.
struct Meeting {
    // Guards the fields below while pages are running. The tests read them without it, but only
    // after the job's future has delivered its result.
    std::mutex mutex;
    std::condition_variable changed;
    // The pages inside attend() at this moment.
    int present = 0;
    // The highest value `present` has reached; it does not go down when pages leave.
    int most = 0;
    // The distinct threads that have read a page, which tells lent cores from the job's own.
    std::set<std::thread::id> threads;

    void attend(int together)
    {
        std::unique_lock lock(mutex);
        threads.insert(std::this_thread::get_id());
        // The page counts itself before the maximum is taken, so a page on its own makes `most` 1.
        most = std::max(most, ++present);
        changed.notify_all();
        // Waits on `most` and not on `present`: once the fourth page arrives, the first to wake
        // may leave and lower `present` to 3, and the others must still see that 4 had met. If
        // they do not meet, the time limit turns a hang into a low `most`.
        changed.wait_for(lock, std::chrono::minutes(1), [&] { return most >= together; });
        // wait_for has taken the lock again by now, met or timed out, so the count is still
        // guarded.
        --present;
    }
};

// A successful outcome for jobs whose result does not matter beyond having run.
ConversionOutcome done()
{
    ConversionOutcome outcome;
    outcome.status = 201;
    return outcome;
}

qint64 residentBytes()
{
    // The second field of statm is the resident size in pages, taken here as 4096 bytes each: 1200
    // pages give 4,915,200 bytes. If the field is absent, value(1) is empty and the result is 0.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * 4096;
}

} // namespace

// A Batch is given no pool, so the tests that use one create it inside a submitted job. Each test
// builds its own pool, so no workers carry over from one test to the next.
class TestOcrWorkers : public QObject {
    Q_OBJECT

private slots:
    void pagesOfOneScanAreReadAtOnce()
    {
        // The job itself occupies one of the 4 threads, so four pages can only meet if its own
        // thread reads one beside three lent ones.
        ConversionPool pool(4, 4);
        Meeting meeting;
        auto job = pool.trySubmit([&meeting] {
            OcrWorkers::Batch batch;
            for (int page = 0; page < 4; ++page)
                batch.add([&meeting] { meeting.attend(4); });
            // finish() returns once the pages are read; until then `batch` and what the pages
            // refer to must stay alive.
            batch.finish();
            return done();
        });
        QVERIFY(job);
        // Getting the result comes before reading meeting.most, as the job may be changing it
        // until then.
        QCOMPARE(job->get().status, 201);
        QCOMPARE(meeting.most, 4);
    }

    void coresHeldByOtherConversionsAreNotLent()
    {
        ConversionPool pool(2, 4);
        std::mutex mutex;
        std::condition_variable changed;
        bool holding = false;
        bool release = false;
        // Takes one of the two threads and keeps it until `release` is set.
        auto other = pool.trySubmit([&] {
            std::unique_lock lock(mutex);
            holding = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
            return done();
        });
        QVERIFY(other);
        {
            std::unique_lock lock(mutex);
            // The scan may be submitted only once the other job is really running; before that its
            // core would still be free to lend.
            changed.wait(lock, [&] { return holding; });
        }
        Meeting meeting;
        std::thread::id own;
        auto scan = pool.trySubmit([&] {
            own = std::this_thread::get_id();
            OcrWorkers::Batch batch;
            // attend(1) returns without waiting, since these pages are expected one after another
            // on a single thread and would otherwise wait for company in vain.
            for (int page = 0; page < 3; ++page)
                batch.add([&meeting] { meeting.attend(1); });
            batch.finish();
            return done();
        });
        QVERIFY(scan);
        QCOMPARE(scan->get().status, 201);
        // Equality with a set of one says two things: the scan's own thread read the pages, and no
        // other thread did.
        QCOMPARE(meeting.threads, std::set<std::thread::id>{own});
        {
            // `release` is set under the mutex so that the waiting job cannot miss the change
            // between testing it and going to sleep.
            std::lock_guard lock(mutex);
            release = true;
        }
        changed.notify_all();
        QCOMPARE(other->get().status, 201);
    }

    void aFailedPageFailsTheBatchAfterTheOthersEnd()
    {
        ConversionPool pool(3, 0);
        std::mutex mutex;
        std::condition_variable changed;
        bool started = false;
        bool thrown = false;
        // The flags force one order: the first page starts, the second throws, and only then may
        // the first one finish.
        bool finished = false;
        auto job = pool.trySubmit([&] {
            OcrWorkers::Batch batch;
            // On a lent core: still being read when the other page fails.
            batch.add([&] {
                std::unique_lock lock(mutex);
                started = true;
                changed.notify_all();
                changed.wait_for(lock, std::chrono::minutes(1), [&] { return thrown; });
                finished = true;
            });
            // Waits for the first page to be under way. The lock is let go only as the exception
            // unwinds, so the first page cannot go on before the throw has happened.
            batch.add([&] {
                std::unique_lock lock(mutex);
                changed.wait_for(lock, std::chrono::minutes(1), [&] { return started; });
                thrown = true;
                changed.notify_all();
                throw std::runtime_error("page 2 is damaged");
            });
            ConversionOutcome outcome = done();
            try {
                // The exception thrown in a page comes out here, in the job's thread, where it can
                // be turned into an outcome.
                batch.finish();
            } catch (const std::runtime_error& error) {
                outcome.status = 422;
                outcome.message = QString::fromLatin1(error.what());
            }
            // The failure is told only once no page is read any more.
            std::lock_guard lock(mutex);
            // If finish() had returned early, this text would replace the page's message and the
            // comparison at the end would name the reason.
            if (!finished)
                outcome.message = QStringLiteral("told while a page was still being read");
            return outcome;
        });
        QVERIFY(job);
        const ConversionOutcome outcome = job->get();
        QCOMPARE(outcome.status, 422);
        QCOMPARE(outcome.message, QStringLiteral("page 2 is damaged"));
    }

    void idleWorkersGiveTheirEnginesMemoryBack()
    {
        if (kSanitized)
            QSKIP("AddressSanitizer holds freed memory in its own quarantine; the release build measures this");
        QStringList lines;
        for (int i = 0; i < 12; ++i)
            lines << QStringLiteral("Memory that OCR took is given back when the service is idle.");
        const QImage page = ScanFixtures::page(lines);
        const QImage russian = ScanFixtures::page({QStringLiteral("Командная строка позволяет пользователю"),
                                                   QStringLiteral("запускать программы и смотреть на экран.")});
        // Taken after the images are made, so that their own memory does not count as OCR's.
        const qint64 before = residentBytes();
        qint64 busy = 0;
        {
            ConversionPool pool(4, 8, 300);
            std::vector<std::future<ConversionOutcome>> jobs;
            for (int i = 0; i < 8; ++i) {
                // The images are captured by reference because they outlive the pool, `i` by value
                // because the loop changes it. Odd jobs read the Russian page and even ones the
                // other, four each.
                auto job = pool.trySubmit([&page, &russian, i] {
                    (void)OcrEngine::forThisThread().read(i % 2 ? russian : page, 0);
                    return done();
                });
                QVERIFY(job);
                jobs.push_back(std::move(*job));
            }
            // Waits for the eight readings, so that the figure taken next includes what the
            // engines used.
            for (auto& job : jobs)
                QCOMPARE(job.get().status, 201);
            busy = residentBytes();
            // Makes sure that there is enough to give back: against a tiny growth the later limit
            // would measure noise. That limit is a third of the growth, so 40 MB before and 340 MB
            // busy would have to fall below 140 MB. Shifting by 20 turns bytes into MB.
            QVERIFY2(busy - before > 50ll * 1024 * 1024,
                     qPrintable(QStringLiteral("OCR took only %1 MB").arg((busy - before) >> 20)));
            // The pool lives on, idle: its workers end and free what their engines held.
            QTRY_VERIFY2_WITH_TIMEOUT(residentBytes() - before < (busy - before) / 3,
                                      qPrintable(QStringLiteral("%1 MB before, %2 MB busy, %3 MB idle")
                                                     .arg(before >> 20)
                                                     .arg(busy >> 20)
                                                     .arg(residentBytes() >> 20)),
                                      60'000);
        }
    }
};

QTEST_MAIN(TestOcrWorkers)
#include "tst_OcrWorkers.moc"
