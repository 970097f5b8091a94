/*
 * Admits a limited number of conversion jobs to a thread pool and hands each caller a future for
 * the outcome. m_pending counts jobs waiting or running, while m_live holds their cancellation
 * tokens for cancelAll(); m_mutex guards m_live and m_stopping.
 */
#include "ConversionPool.h"

// With 4 workers and 8 waiting places, 12 jobs are admitted and the 13th is refused.
ConversionPool::ConversionPool(int workers, int maxWaiting, int idleMs)
    : m_ocr(workers, idleMs), m_capacity(workers + maxWaiting)
{
    m_pool.setMaxThreadCount(workers);
    // A busy worker keeps its OCR engines (starting one takes a noticeable
    // moment); an idle one ends and frees them.
    m_pool.setExpiryTimeout(idleMs);
}

ConversionPool::~ConversionPool()
{
    // Cancelling first keeps the wait short. The wait itself is needed because queued tasks use
    // this object's members.
    cancelAll();
    m_pool.waitForDone();
}

std::optional<std::future<ConversionOutcome>> ConversionPool::trySubmit(std::function<ConversionOutcome()> job,
                                                                        std::shared_ptr<Cancellation> cancel)
{
    // Counting first and undoing it on refusal means two callers cannot both take the last place.
    if (m_pending.fetch_add(1) >= m_capacity) {
        m_pending.fetch_sub(1);
        return std::nullopt;
    }
    if (!cancel)
        cancel = std::make_shared<Cancellation>();
    {
        // The check and the insert share one lock with cancelAll(), so a job is either in m_live
        // when that runs or sees m_stopping here.
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            cancel->cancel();
        m_live.insert(cancel);
    }
    // A job given up while it waited ends without doing its work.
    auto guarded = [job = std::move(job), cancel] {
        if (!cancel->cancelled())
            return job();
        ConversionOutcome stopped;
        stopped.status = 503;
        return stopped;
    };
    // A packaged_task can only be moved, but the pool needs a copyable function, hence the shared
    // pointer. It also keeps an exception from job in the future, so the clean-up after it still
    // runs.
    auto task = std::make_shared<std::packaged_task<ConversionOutcome()>>(std::move(guarded));
    auto result = task->get_future();
    m_pool.start([this, task, cancel] {
        {
            const Cancellation::Scope scope(*cancel);
            const OcrWorkers::Scope lending(m_ocr);
            m_ocr.conversionStarted();
            (*task)();
            m_ocr.conversionEnded();
        }
        {
            std::lock_guard lock(m_mutex);
            m_live.erase(cancel);
        }
        // The place is freed after the future is ready, so a caller that submits again at once may
        // still find it taken.
        m_pending.fetch_sub(1);
    });
    return result;
}

void ConversionPool::cancelAll()
{
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    for (const auto& token : m_live)
        token->cancel();
}
