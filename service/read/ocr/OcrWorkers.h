#pragma once

#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

class Cancellation;

/// @brief Lends the cores that no conversion is using to the page OCR of
/// the conversions that run, so that one long scan is read on several cores
/// at once, and gives them back page by page, so that it never keeps a
/// conversion that arrives later from starting.
///
/// The service has as many cores as conversion workers. Each running
/// conversion holds one; a page is read on a lent core only while one is
/// free, else on the conversion's own thread. Helper threads that stay idle
/// end, and the OCR engines they held are freed with them.
class OcrWorkers {
public:
    OcrWorkers(int cores, int idleMs);
    ~OcrWorkers();
    OcrWorkers(const OcrWorkers&) = delete;
    OcrWorkers& operator=(const OcrWorkers&) = delete;

    /// A conversion starts or ends on a worker: it holds one core meanwhile.
    void conversionStarted() { m_free.fetch_sub(1); }
    void conversionEnded() { m_free.fetch_add(1); }

    /// The workers of the conversion on the calling thread, or nullptr.
    [[nodiscard]] static OcrWorkers* current();

    /// Makes workers the calling thread's until the scope ends.
    class Scope {
    public:
        explicit Scope(OcrWorkers& workers);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        OcrWorkers* m_previous;
    };

    /// @brief The pages of one document: each one is read on a lent core
    /// when one is free, else at once on the calling thread. The calling
    /// conversion's cancellation reaches the lent cores too.
    class Batch {
    public:
        /// Lends from the calling thread's workers (none: every page is read here).
        Batch();
        /// Waits for the pages still being read.
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        /// Runs task on a lent core or here, the last one here. After a task
        /// has failed, the rest are skipped.
        void add(std::function<void()> task);
        /// Waits for every task; rethrows the first failure.
        void finish();

    private:
        void dispatch(std::function<void()> task);
        void run(const std::function<void()>& task);
        void wait();

        OcrWorkers* m_workers;
        const Cancellation* m_cancel;
        std::function<void()> m_pending;
        std::mutex m_mutex;
        std::condition_variable m_done;
        int m_lent = 0;
        std::exception_ptr m_failure;
        std::atomic<bool> m_failed{false};
    };

private:
    bool tryTakeCore();

    std::atomic<int> m_free;
    QThreadPool m_helpers;
};
