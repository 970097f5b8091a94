#include "WorkerPriority.h"

#include <QThread>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {
// Ten steps of niceness: the window's thread gets about ten times the CPU
// share of one worker when both want it.
constexpr int kNiceSteps = 10;
} // namespace

void WorkerPriority::lowerCurrentThread()
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
#ifdef Q_OS_LINUX
    // On Linux niceness is per thread when addressed by the thread's id.
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, tid);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, tid, nice + kNiceSteps);
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}
