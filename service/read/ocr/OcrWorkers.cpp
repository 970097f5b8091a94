#include "OcrWorkers.h"

#include "Cancellation.h"

#include <optional>
#include <utility>

namespace {
thread_local OcrWorkers* t_current = nullptr;
}

OcrWorkers::OcrWorkers(int cores, int idleMs) : m_free(cores)
{
    m_helpers.setMaxThreadCount(cores);
    m_helpers.setExpiryTimeout(idleMs);
}

OcrWorkers::~OcrWorkers()
{
    m_helpers.waitForDone();
}

OcrWorkers* OcrWorkers::current()
{
    return t_current;
}

bool OcrWorkers::tryTakeCore()
{
    int free = m_free.load();
    while (free > 0) {
        if (m_free.compare_exchange_weak(free, free - 1))
            return true;
    }
    return false;
}

OcrWorkers::Scope::Scope(OcrWorkers& workers) : m_previous(t_current)
{
    t_current = &workers;
}

OcrWorkers::Scope::~Scope()
{
    t_current = m_previous;
}

OcrWorkers::Batch::Batch() : m_workers(OcrWorkers::current()), m_cancel(Cancellation::current()) {}

OcrWorkers::Batch::~Batch()
{
    wait();
}

void OcrWorkers::Batch::run(const std::function<void()>& task)
{
    if (m_failed.load())
        return;
    try {
        task();
    } catch (...) {
        std::lock_guard lock(m_mutex);
        if (!m_failure)
            m_failure = std::current_exception();
        m_failed.store(true);
    }
}

void OcrWorkers::Batch::add(std::function<void()> task)
{
    // The latest page waits here for the next one: the last page of a
    // document, or its only one, is read by the calling thread itself rather
    // than by a helper while it waits (which would hold a second set of OCR
    // engines for nothing).
    std::swap(task, m_pending);
    if (task)
        dispatch(std::move(task));
}

void OcrWorkers::Batch::dispatch(std::function<void()> task)
{
    if (m_failed.load())
        return;
    if (!m_workers || !m_workers->tryTakeCore()) {
        run(task);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        ++m_lent;
    }
    m_workers->m_helpers.start([this, task = std::move(task)] {
        {
            std::optional<Cancellation::Scope> scope;
            if (m_cancel)
                scope.emplace(*m_cancel);
            run(task);
        }
        m_workers->m_free.fetch_add(1);
        std::lock_guard lock(m_mutex);
        --m_lent;
        m_done.notify_all();
    });
}

void OcrWorkers::Batch::wait()
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_lent == 0; });
}

void OcrWorkers::Batch::finish()
{
    if (m_pending)
        run(std::exchange(m_pending, {}));
    wait();
    if (m_failure)
        std::rethrow_exception(m_failure);
}
