#pragma once

#include "Cancellation.h"
#include "DocumentConverter.h"
#include "OcrWorkers.h"

#include <QThreadPool>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

/// @brief Runs conversions on a fixed number of workers (one per core by
/// default) with a bounded wait list; HTTP workers only wait here.
///
/// Each job may carry a Cancellation: a job cancelled while it waits never
/// starts, a running one sees it through Cancellation::requested(). Cores
/// that no job uses are lent to the OCR of the running ones (OcrWorkers).
/// A worker idle for idleMs ends, and the OCR engines it held (hundreds of
/// megabytes after a few scans) go back to the system.
class ConversionPool {
public:
    static constexpr int kIdleMs = 30'000;

    ConversionPool(int workers, int maxWaiting, int idleMs = kIdleMs);
    ~ConversionPool();

    /// Starts job, or gives none when every worker is busy and the wait list is full.
    [[nodiscard]] std::optional<std::future<ConversionOutcome>> trySubmit(std::function<ConversionOutcome()> job,
                                                                          std::shared_ptr<Cancellation> cancel = {});
    [[nodiscard]] int workers() const { return m_pool.maxThreadCount(); }

    /// Cancels every job, waiting or running, and each one submitted after.
    void cancelAll();

private:
    OcrWorkers m_ocr;
    QThreadPool m_pool;
    int m_capacity;
    std::atomic<int> m_pending{0};
    std::mutex m_mutex;
    std::set<std::shared_ptr<Cancellation>> m_live;
    bool m_stopping = false;
};
