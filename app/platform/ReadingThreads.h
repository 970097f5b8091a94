#pragma once

#include "WorkerPriority.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

/// @brief The threads that open and read the user's documents.
///
/// Each read in flight has a thread of its own: a file that never finishes
/// reading (a hung network share, a stalled disk) holds only its own thread,
/// never one that every later file waits for. The threads run below the
/// window's priority.
class ReadingThreads {
public:
    /// Starts job on a reading thread of its own.
    template <typename Job>
    static auto start(Job job) -> QFuture<std::invoke_result_t<Job>>
    {
        auto lowered = [job = std::move(job)] {
            WorkerPriority::lowerCurrentThread();
            return job();
        };
        return QtConcurrent::run(&pool(), std::move(lowered));
    }

    /// Runs job on a reading thread; the caller resumes on its own thread with the result.
    template <typename Job>
    static auto run(Job job) -> QCoro::Task<std::invoke_result_t<Job>>
    {
        co_return co_await start(std::move(job));
    }

private:
    static QThreadPool& pool();
};
